#!/usr/bin/env bash
# Builds the Debian package build/package/borehole-host_VERSION_ARCH.deb from a Release
# build of only what the package holds (no tests, benchmarks or fuzz targets).
#
#   scripts/package.sh        then, as root: apt install ./build/package/borehole-host_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build/package/borehole-host_*.deb
cpack --preset package
ls build/package/borehole-host_*.deb
