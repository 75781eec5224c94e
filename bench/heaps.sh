#!/usr/bin/env bash
# The program's heap, glibc's (also with its heap on transparent huge pages, which takes an
# environment variable before the start) against the allocators Debian offers, on the
# heaviest work of speed.sh: one program built without mimalloc, each other heap loaded before it with
# LD_PRELOAD (the add-ons are loaded into the program, so they allocate from it too).
# Fresh processes, the heaps taking turns within each run, best of RUNS (default 3), wall,
# user and system time and peak memory from GNU time; every save to a new file.
#
#   cmake -S . -B build/heaps -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESISTRA_TESTS=OFF -DRESISTRA_MIMALLOC=OFF
#   cmake --build build/heaps --target borehole-host
#   cmake --preset bench && cmake --build --preset bench   # for its project generator
#   bash bench/heaps.sh build/heaps/bin/borehole-host
set -euo pipefail
cd "$(dirname "$0")/.."
host=${1:?the program built with -DRESISTRA_MIMALLOC=OFF}
bash scripts/setup.sh --bench >/dev/null
project_bench=build/bench/bin/project_bench
runs=${RUNS:-3}
lib=/usr/lib/x86_64-linux-gnu
if ldd "$host" | grep -q mimalloc; then echo "$host is linked with mimalloc" >&2; exit 2; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

. bench/inputs.sh

echo "generating the files in $work" >&2
csv 1000000 "$work/big.csv"
empty_project 1 "$work/empty1.xml"
sed -i 's/No.1/B/' "$work/empty1.xml"
"$project_bench" generate 100 "$work/p100.xml"
"$host" import "$work/empty1.xml" "B=$work/big.csv" -o "$work/big.xml" >/dev/null 2>&1

heaps=(glibc "glibc, huge pages" jemalloc mimalloc "mimalloc, large pages")
environment() {  # HEAP
  case $1 in
    glibc) echo ;;
    "glibc, huge pages") echo "GLIBC_TUNABLES=glibc.malloc.hugetlb=1" ;;
    jemalloc) echo "LD_PRELOAD=$lib/libjemalloc.so.2" ;;
    mimalloc) echo "LD_PRELOAD=$lib/libmimalloc.so.2" ;;
    *) echo "LD_PRELOAD=$lib/libmimalloc.so.2 MIMALLOC_LARGE_OS_PAGES=1" ;;
  esac
}

# WHAT, then the command: each heap in turn, RUNS times; one table row a heap.
measure() {
  local what=$1; shift
  for h in "${!heaps[@]}"; do : >"$work/t$h"; done
  for _ in $(seq "$runs"); do
    for h in "${!heaps[@]}"; do
      rm -f "$work/out.xml"
      # shellcheck disable=SC2046
      env $(environment "${heaps[$h]}") /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
        { echo "failed: ${heaps[$h]} $*" >&2; cat "$work/err" >&2; exit 1; }
      cat "$work/time" >>"$work/t$h"
    done
  done
  for h in "${!heaps[@]}"; do
    awk -v w="$what" -v h="${heaps[$h]}" 'NR == 1 || $1 < e { e = $1 } NR == 1 || $2 < u { u = $2 } NR == 1 || $3 < s { s = $3 }
      $4 > m { m = $4 } END { printf "| %s | %s | %.2f s | %.2f s | %.2f s | %.0f MB |\n", w, h, e, u, s, m / 1024 }' "$work/t$h"
  done
}

echo "$(date -u +%Y-%m-%d), $(nproc) processors, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)," \
  "transparent huge pages $(sed 's/.*\[\(.*\)\].*/\1/' /sys/kernel/mm/transparent_hugepage/enabled); best of $runs, heaps in turn"
echo
echo "| work | heap | wall | user | system | peak |"
echo "|---|---|---|---|---|---|"
measure "import of a 1,000,000-row CSV" "$host" import "$work/empty1.xml" "B=$work/big.csv" -o "$work/out.xml"
measure "load + save of 100 boreholes" "$host" import "$work/p100.xml" -o "$work/out.xml"
measure "dump of the 1,000,000-row borehole" "$host" dump "$work/big.xml"
measure "dump of 100 boreholes" "$host" dump "$work/p100.xml"
