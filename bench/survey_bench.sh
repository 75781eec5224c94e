#!/usr/bin/env bash
# Big surveys through the program users run, every figure a fresh process beside its
# baseline doing the same work in the same run (best of RUNS, default 3),
# with each process's wall and processor time and peak memory (GNU time):
#   import of a 1,000,000-row CSV (two logs) into one empty borehole  pandas read_csv(dtype=str)
#   import of the same readings as LAS                                 the CSV import
#   import of 100 CSV files of 10,000 rows into 100 empty boreholes    pugixml load + save of the result
#   dump of the 1,000,000-row borehole's project                       pugixml load + print
#   render of that borehole                                            its dump
#   the window opened on a project of WINDOW_BOREHOLES (1000) boreholes  its dump
#     (first paint and the borehole list shown, from the process's start)
#   cmake --preset bench && cmake --build --preset bench && bash bench/survey_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --bench >/dev/null
host=build/bench/bin/borehole-host
project_bench=build/bench/bin/project_bench
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# CSV in the import's layout, UTF-8 with a byte-order mark and CR LF: two logs of ROWS
# readings every centimetre, values that vary like a log.
csv() {
  awk -v rows="$1" 'BEGIN {
    srand(7); printf "\357\273\277ショート,,ロング\r\n"
    for (i = 0; i < rows; i++) {
      d = sprintf("%.2f", i / 100)
      printf "%s,%.1f,%s,%.1f\r\n", d, 20 + 80 * rand(), d, 50 + 150 * rand()
    }
  }' >"$2"
}

# The same readings as LAS 2.0 (srand(7) draws the same values).
las() {
  awk -v rows="$1" 'BEGIN {
    srand(7)
    print "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :"
    printf "~WELL INFORMATION\n STRT.M 0.00 :\n STOP.M %.2f :\n STEP.M 0.01 :\n NULL. -999.25 :\n WELL. B :\n", (rows - 1) / 100
    print "~CURVE INFORMATION\n DEPT.M :\n SN.OHMM :\n LN.OHMM :\n~A"
    for (i = 0; i < rows; i++) printf "%.2f %.1f %.1f\n", i / 100, 20 + 80 * rand(), 50 + 150 * rand()
  }' >"$2"
}

empty_project() {  # BOREHOLES FILE
  { echo '<?xml version="1.0" encoding="UTF-8"?>'; echo '<project>'
    for i in $(seq "$1"); do echo "  <boring name=\"No.$i\"/>"; done
    echo '</project>'; } >"$2"
}

# Runs a command RUNS times; prints the best wall time and the best processor time (user
# and system, s) and the highest peak (kB). A prepare command runs untimed before each run.
best() {
  local prepare=$1; shift
  : >"$work/times"
  for _ in $(seq "$runs"); do
    eval "$prepare"
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" "$work/time" >&2; exit 1; }
    cat "$work/time" >>"$work/times"
  done
  awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 } $4 > m { m = $4 } END { print w, c, m }' "$work/times"
}

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1048576 }'; }

row() {  # MEASURED WALL CPU PEAK BASELINE WALL CPU PEAK FILE-MB
  awk -v a="$1" -v wa="$2" -v ca="$3" -v ma="$4" -v b="$5" -v wb="$6" -v cb="$7" -v mb_="$8" -v f="$9" 'BEGIN {
    printf "| %s | %.2f s (%.2f s) | %.0f MB | %s | %.2f s (%.2f s) | %.0f MB | %.2f (%.2f) | %.1f |\n",
      a, wa, ca, ma / 1024, b, wb, cb, mb_ / 1024, wa / wb, ca / cb, ma / 1024 / f }'
}

echo "generating the files in $work" >&2
csv 1000000 "$work/big.csv"
las 1000000 "$work/big.las"
empty_project 1 "$work/empty1.xml"
sed -i 's/No.1/B/' "$work/empty1.xml"
empty_project 100 "$work/empty100.xml"
pairs=()
for i in $(seq 100); do csv 10000 "$work/small$i.csv"; pairs+=("No.$i=$work/small$i.csv"); done

window_boreholes=${WINDOW_BOREHOLES:-1000}
"$project_bench" generate "$window_boreholes" "$work/window.xml"

pandas=(/usr/bin/python3 -c 'import sys, pandas; pandas.read_csv(sys.argv[1], dtype=str, encoding="utf-8-sig")' "$work/big.csv")
import_csv=("$host" import "$work/p.xml" "B=$work/big.csv" -o "$work/big.xml")
import_las=("$host" import "$work/p.xml" "B=$work/big.las" -o "$work/las.xml")
import_many=("$host" import "$work/p100.xml" "${pairs[@]}" -o "$work/many.xml")

read -r t1 c1 m1 < <(best "cp $work/empty1.xml $work/p.xml" "${import_csv[@]}")
read -r t2 c2 m2 < <(best : "${pandas[@]}")
read -r t3 c3 m3 < <(best "cp $work/empty1.xml $work/p.xml" "${import_las[@]}")
read -r t4 c4 m4 < <(best "cp $work/empty100.xml $work/p100.xml" "${import_many[@]}")
read -r t5 c5 m5 < <(best : "$project_bench" pugixml-roundtrip "$work/many.xml" "$work/pugi.xml")
read -r t6 c6 m6 < <(best : "$host" dump "$work/big.xml")
read -r t7 c7 m7 < <(best : "$project_bench" pugixml-print "$work/big.xml")
read -r t8 c8 m8 < <(best "rm -rf $work/pictures" "$host" render "$work/big.xml" --scale 10000 --out "$work/pictures")

# The window as the program starts it with a big project named: glibc's heap on huge pages.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
: >"$work/window"
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  GLIBC_TUNABLES=glibc.malloc.hugetlb=1 build/bench/bin/window_bench "$work/window.xml" "$work/addons.json" 2>/dev/null |
    awk -v s="$start" '{ print $1 - s, $2 - s, $3, $4 }' >>"$work/window"
done
read -r paint listed rows wpeak < <(awk 'NR == 1 || $1 < p { p = $1 } NR == 1 || $2 < l { l = $2 } $4 > m { m = $4 } END { print p, l, $3, m }' "$work/window")
read -r t9 c9 m9 < <(best : "$host" dump "$work/window.xml")

echo "CSV $(mb "$work/big.csv") MB, LAS $(mb "$work/big.las") MB, imported project $(mb "$work/big.xml") MB, 100 boreholes $(mb "$work/many.xml") MB; best of $runs"
echo
echo "| measured | wall (processor) | peak | baseline | wall (processor) | peak | ratio, wall (processor) | peak / project file |"
echo "|---|---|---|---|---|---|---|---|"
row "import 1,000,000-row CSV" "$t1" "$c1" "$m1" "pandas read_csv" "$t2" "$c2" "$m2" "$(mb "$work/big.xml")"
row "import the same as LAS" "$t3" "$c3" "$m3" "CSV import" "$t1" "$c1" "$m1" "$(mb "$work/las.xml")"
row "import 100 CSV files of 10,000 rows" "$t4" "$c4" "$m4" "pugixml load + save" "$t5" "$c5" "$m5" "$(mb "$work/many.xml")"
row "dump of the 1,000,000-row borehole" "$t6" "$c6" "$m6" "pugixml load + print" "$t7" "$c7" "$m7" "$(mb "$work/big.xml")"
row "render of it (PNG at 1:10,000)" "$t8" "$c8" "$m8" "its dump" "$t6" "$c6" "$m6" "$(mb "$work/big.xml")"
echo
awk -v p="$paint" -v l="$listed" -v r="$rows" -v m="$wpeak" -v t="$t9" -v dm="$m9" -v f="$(mb "$work/window.xml")" 'BEGIN {
  printf "window on %d boreholes (%d MB): first paint %.2f s, list shown %.2f s (its dump %.2f s: %.2f), peak %.0f MB (dump %.0f MB), %.1f times the file\n",
    r, f, p, l, t, l / t, m / 1024, dm / 1024, m / 1024 / f }'
