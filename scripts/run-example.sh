#!/usr/bin/env bash
# Sets everything up, builds, and runs the main job on the bundled example: the host
# loads ResistraData.so, shows what it read from the example project, and saves the
# project again through the add-on.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default

host=build/default/bin/borehole-host
out=build/example
mkdir -p "$out"
"$host" dump examples/small-project.xml
"$host" import examples/small-project.xml -o "$out/small-project.xml"
echo "Saved the project as read and written by the add-on: $out/small-project.xml"
