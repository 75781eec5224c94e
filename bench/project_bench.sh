#!/usr/bin/env bash
# Project load + save and dump beside pugixml, on generated projects of 10 and 100
# boreholes (add 1000 as an argument: about 1.2 GB): median of RUNS (5) runs each,
# peak memory of each process, and the ratios.
#   cmake --preset bench && cmake --build --preset bench && bash bench/project_bench.sh [SIZES...]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bench/bin/project_bench
sizes=("${@:-10 100}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-5}

# median seconds and peak kB of one mode over the runs
measure() {
  local out="$work/times"
  : >"$out"
  for _ in $(seq $runs); do "$@" >/dev/null 2>>"$out" || { cat "$out" >&2; exit 1; }; done
  sort -k2 -g "$out" | awk -v n=$runs 'NR == int((n + 1) / 2) { t = $2 } { if ($3 > m) m = $3 } END { printf "%s %d\n", t, m }'
}

printf '%-9s %-8s %-26s %-28s %-6s %-6s\n' boreholes file measured baseline time memory
for n in ${sizes[@]}; do
  file="$work/p$n.xml"
  $bin generate "$n" "$file"
  mb=$(du -m "$file" | cut -f1)
  for pair in "host-roundtrip pugixml-roundtrip" "host-rewrite pugixml-roundtrip" "host-dump pugixml-print"; do
    set -- $pair
    if [ "$1" = host-dump ]; then
      read -r t1 m1 < <(measure $bin "$1" "$file")
      read -r t2 m2 < <(measure $bin "$2" "$file")
    else
      read -r t1 m1 < <(measure $bin "$1" "$file" "$work/out.xml")
      read -r t2 m2 < <(measure $bin "$2" "$file" "$work/out.xml")
    fi
    awk -v n="$n" -v mb="$mb" -v a="$1" -v b="$2" -v t1="$t1" -v t2="$t2" -v m1="$m1" -v m2="$m2" \
      'BEGIN { printf "%-9s %-8s %-26s %-28s %-6.2f %-6.2f\n", n, mb " MB", a " " t1 "s", b " " t2 "s", t1 / t2, m1 / m2 }'
  done
done
