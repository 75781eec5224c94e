#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the examples need.
# Idempotent; run as root on Debian 12. Installs nothing that is already there.
#   bash scripts/setup.sh           what the build, the tests and the examples need
#   bash scripts/setup.sh --bench   that and the benchmarks' references as well
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  ccache  # rebuilds of the presets and of other checkouts reuse objects
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev  # the baseline of the project-file benchmark
  binutils
  # UI stand-in and host: Qt 6 Widgets (pulls in the GL headers its CMake package asks
  # for) and SVG, and a Japanese font for the texts; IPA Gothic is a fraction of Noto
  # CJK's size.
  qt6-base-dev qt6-svg-dev fonts-ipafont-gothic
  # The program's heap, shared with the add-ons (host/Heap.h).
  libmimalloc-dev
  # Qt's own dialogs and buttons in the user's language (Japanese by default).
  qt6-translations-l10n
  # Fuzzing: Debian's clang and its compiler runtime, which holds libFuzzer
  # (libclang_rt.fuzzer) and the sanitizer runtimes.
  clang libclang-rt-14-dev
  libxml2-dev  # the reference the XML scanner's differential fuzz target compares with
  libzip-dev  # boring exchange data delivered as zip files
  # The section: positions from latitude and longitude to metres, the Tokyo datum to
  # JGD2011 (PROJ), and the section as a CAD drawing (dxflib); the tests read the DXF
  # back with ezdxf.
  libproj-dev libdxflib-dev python3-ezdxf
  # The drawing tests: SVG rendered by another program (rsvg-convert) to compare with
  # the PNG, and printed PDFs read back (pdfinfo, pdftotext, pdftoppm); rsvg-convert
  # also makes the PNG icons from the SVG one at build time.
  librsvg2-bin poppler-utils
  # The Debian package and its checks: dpkg-shlibdeps works out the dependencies, the
  # validators check the desktop entry, the MIME type, the AppStream metadata, the manual
  # pages and the package as a whole.
  dpkg-dev fakeroot file lintian desktop-file-utils appstream shared-mime-info man-db
  libglib2.0-bin  # gio, which tells a file's type as a file manager does
)
if [ "${1:-}" = --bench ]; then
  # pandas' read_csv is the benchmarks' reference for reading CSV (Debian's python3);
  # GNU time reports each process's peak memory; jemalloc is one of the heaps heaps.sh
  # compares.
  packages+=(python3-pandas time libjemalloc2)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Wait for another apt to finish rather than fail.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
