#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for a bounded time, each on a copy of
# its seed corpus (the repository is not written). Fails when a target finds a crash, a
# sanitizer report, a broken property, a hang or a leak; the input that did it is kept
# in build/fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]     default: 30 s each, every target
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(Resistivitycsv_fuzz Lasfile_fuzz Logdataxml_fuzz Resistrasettingdata_fuzz Boriohelper_fuzz Lxdrawif_fuzz Project_fuzz
    Bedfile_fuzz Xmlscanner_libxml2_fuzz)
fi

bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers

findings=build/fuzz/findings
mkdir -p "$findings"
# The working corpora and the targets' scratch files go to memory where there is a
# tmpfs (several times the runs), inside one folder that goes at the end, also when a
# target died before it could clean up.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp"

failed=()
for target in "${targets[@]}"; do
  echo "== $target: ${seconds} s"
  mkdir -p "$work/$target"
  cp -r "fuzz/corpus/$target/." "$work/$target/"
  # A target may bring a dictionary of the tokens its input is made of.
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  # The settings loader and the dialogs' library need no display.
  if ! QT_QPA_PLATFORM=offscreen "build/fuzz/bin/$target" "$work/$target" "${dict[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 \
      >"$work/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "$work/$target.log"
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)|^Done' "$work/$target.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}; inputs in $findings/" >&2
  exit 1
fi
