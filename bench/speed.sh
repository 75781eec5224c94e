#!/usr/bin/env bash
# The program users run, every figure beside a reference doing the same work, in the same
# run: fresh processes, the two commands alternating, best of RUNS (default 3), each with
# its wall and processor time and peak memory (GNU time). Every save goes to a new file,
# on both sides. It generates its inputs itself:
#
#   import of a 1,000,000-row CSV (3 logs + potential)   pandas read_csv(dtype=str)
#   import of the same readings as LAS                   the CSV import
#   import of 100 CSV files of 10,000 rows               pugixml load + save (+ fsync) of the result
#   load + save of 100 and of 1,000 boreholes            pugixml load + save (+ fsync)
#   dump of 10 and 100 boreholes, and of the 1,000,000   pugixml load + print
#     readings of the CSV import
#   render of the 1,000,000 readings (PNG at 1:10,000)   its dump
#   section of 50 boreholes with their logs (PDF)        print of the same boreholes
#   the window on 1,000 boreholes (first paint, list)    its dump
#
#   cmake --preset bench && cmake --build --preset bench && bash bench/speed.sh
# BOREHOLES=100 leaves out the 1,000-borehole project (1.2 GB), RUNS sets the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --bench >/dev/null
host=build/bench/bin/borehole-host
project_bench=build/bench/bin/project_bench
runs=${RUNS:-3}
largest=${BOREHOLES:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

. bench/inputs.sh

# Runs command A and command B in turn, RUNS times each (A B A B ...), each run after its
# untimed preparation, and prints for each the best wall time, the best processor time
# (user and system, s) and the highest peak (kB): "wa ca ma wb cb mb".
pair() {  # PREPARE-A PREPARE-B -- A... -- B...
  local prepare_a=$1 prepare_b=$2; shift 3
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  : >"$work/a" && : >"$work/b"
  for _ in $(seq "$runs"); do
    for side in a b; do
      if [ $side = a ]; then eval "$prepare_a"; cmd=("${a[@]}"); else eval "$prepare_b"; cmd=("${b[@]}"); fi
      /usr/bin/time -f '%e %U %S %M' -o "$work/time" "${cmd[@]}" >/dev/null 2>"$work/err" ||
        { echo "failed: ${cmd[*]}" >&2; cat "$work/err" "$work/time" >&2; exit 1; }
      cat "$work/time" >>"$work/$side"
    done
  done
  for side in a b; do
    awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 } $4 > m { m = $4 } END { printf "%s %s %s ", w, c, m }' "$work/$side"
  done
  echo
}

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1048576 }'; }

row() {  # WHAT BASELINE FILE wa ca ma wb cb mb
  awk -v a="$1" -v b="$2" -v f="$(mb "$3")" -v wa="$4" -v ca="$5" -v ma="$6" -v wb="$7" -v cb="$8" -v mb_="$9" 'BEGIN {
    printf "| %s | %.2f s (%.2f s) | %.0f MB | %s | %.2f s (%.2f s) | %.0f MB | %.2f (%.2f) | %.1f |\n",
      a, wa, ca, ma / 1024, b, wb, cb, mb_ / 1024, wa / wb, ca / cb, ma / 1024 / (f > 0 ? f : 1) }'
}

echo "generating the files in $work" >&2
csv 1000000 "$work/big.csv"
las 1000000 "$work/big.las"
empty_project 1 "$work/empty1.xml"
sed -i 's/No.1/B/' "$work/empty1.xml"
empty_project 100 "$work/empty100.xml"
pairs=()
for i in $(seq 100); do csv 10000 "$work/small$i.csv"; pairs+=("No.$i=$work/small$i.csv"); done
sizes=(10 100)
[ "$largest" -ge 1000 ] && sizes+=(1000)
for n in "${sizes[@]}"; do "$project_bench" generate "$n" "$work/p$n.xml"; done
"$host" import "$work/empty1.xml" "B=$work/big.csv" -o "$work/big.xml" >/dev/null 2>&1
"$host" import "$work/empty100.xml" "${pairs[@]}" -o "$work/many.xml" >/dev/null 2>&1

pandas=(/usr/bin/python3 -c 'import sys, pandas; pandas.read_csv(sys.argv[1], dtype=str, encoding="utf-8-sig")' "$work/big.csv")
new="rm -f $work/out.xml"
rows=()
read -r -a r < <(pair "$new" : -- "$host" import "$work/empty1.xml" "B=$work/big.csv" -o "$work/out.xml" -- "${pandas[@]}")
rows+=("$(row "import of a 1,000,000-row CSV (3 logs + potential)" "pandas read_csv(dtype=str)" "$work/big.xml" "${r[@]}")")
read -r -a r < <(pair "$new" "$new" -- "$host" import "$work/empty1.xml" "B=$work/big.las" -o "$work/out.xml" \
                                   -- "$host" import "$work/empty1.xml" "B=$work/big.csv" -o "$work/out.xml")
rows+=("$(row "import of the same readings as LAS" "the CSV import" "$work/big.xml" "${r[@]}")")
read -r -a r < <(pair "$new" "$new" -- "$host" import "$work/empty100.xml" "${pairs[@]}" -o "$work/out.xml" \
                                   -- "$project_bench" pugixml-roundtrip "$work/many.xml" "$work/out.xml")
rows+=("$(row "import of 100 CSV files of 10,000 rows" "pugixml load + save of the result" "$work/many.xml" "${r[@]}")")
for n in "${sizes[@]}"; do
  [ "$n" -lt 100 ] && continue
  read -r -a r < <(pair "$new" "$new" -- "$host" import "$work/p$n.xml" -o "$work/out.xml" \
                                     -- "$project_bench" pugixml-roundtrip "$work/p$n.xml" "$work/out.xml")
  rows+=("$(row "load + save of $n boreholes" "pugixml load + save" "$work/p$n.xml" "${r[@]}")")
done
for n in 10 100; do
  read -r -a r < <(pair : : -- "$host" dump "$work/p$n.xml" -- "$project_bench" pugixml-print "$work/p$n.xml")
  rows+=("$(row "dump of $n boreholes" "pugixml load + print" "$work/p$n.xml" "${r[@]}")")
done
read -r -a r < <(pair : : -- "$host" dump "$work/big.xml" -- "$project_bench" pugixml-print "$work/big.xml")
rows+=("$(row "dump of the 1,000,000-row borehole" "pugixml load + print" "$work/big.xml" "${r[@]}")")
read -r -a r < <(pair "rm -rf $work/pictures" : -- "$host" render "$work/big.xml" --scale 10000 --out "$work/pictures" \
                                             -- "$host" dump "$work/big.xml")
rows+=("$(row "render of it (PNG at 1:10,000)" "its dump" "$work/big.xml" "${r[@]}")")
fifty=()
for i in $(seq 50); do fifty+=(--boring "No.$i"); done
read -r -a r < <(pair "rm -f $work/section.pdf" "rm -f $work/print.pdf" \
  -- "$host" section "$work/p100.xml" "${fifty[@]}" --logs both --paper A1 --landscape --spacing 50 -o "$work/section.pdf" \
  -- "$host" print "$work/p100.xml" "${fifty[@]}" -o "$work/print.pdf")
rows+=("$(row "section of 50 of the 100 boreholes with both logs (PDF, A1, 1:100)" "print of the same 50 (PDF, A4, 1:100)" "$work/p100.xml" "${r[@]}")")

echo "$(date -u +%Y-%m-%d), $(nproc) processors, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo);" \
  "CSV $(mb "$work/big.csv") MB, imported project $(mb "$work/big.xml") MB, 100 files' project $(mb "$work/many.xml") MB;" \
  "best of $runs, alternating"
echo
echo "| measured | wall (processor) | peak | reference | wall (processor) | peak | ratio, wall (processor) | peak / project file |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"

# The window as a user starts it with a big project named.
window=$work/p${sizes[-1]}.xml
: >"$work/window"
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  build/bench/bin/window_bench "$window" "$work/addons.json" 2>/dev/null |
    awk -v s="$start" '{ print $1 - s, $2 - s, $3, $4 }' >>"$work/window"
done
read -r paint listed count wpeak < <(awk 'NR == 1 || $1 < p { p = $1 } NR == 1 || $2 < l { l = $2 } $4 > m { m = $4 } END { print p, l, $3, m }' "$work/window")
read -r -a r < <(pair : : -- "$host" dump "$window" -- "$host" dump "$window")
echo
awk -v p="$paint" -v l="$listed" -v n="$count" -v m="$wpeak" -v t="${r[0]}" -v f="$(mb "$window")" 'BEGIN {
  printf "window on %d boreholes (%d MB): first paint %.2f s, list shown %.2f s (its dump %.2f s: %.2f), peak %.0f MB, %.1f times the file\n",
    n, f, p, l, t, l / t, m / 1024, m / 1024 / f }'
