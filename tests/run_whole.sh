#!/usr/bin/env bash
# Runs every test program whole, in one process and a shuffled order: a test
# that leaves the process changed for the tests after it fails here, and one
# that passes only after another fails in some order. Each process has an X
# server of its own. A program of many tests runs as a few such processes side
# by side, each a shuffled share of its tests (they mostly wait on their
# windows, so the shares cost little more processor time than one run, and
# the whole run ends sooner). The seed of each order is in its log, for
# `--gtest_shuffle --gtest_random_seed=N` (with GTEST_TOTAL_SHARDS and
# GTEST_SHARD_INDEX as the log's name gives them). A share that hangs is
# stopped after half an hour and counts as failed.
# Usage: run_whole.sh <folder of the test programs>
set -u
here=$(cd "$(dirname "$0")" && pwd)
cd "$1" || exit 1
testsPerShare=80  # about a minute and a half of window tests
runs=()           # one entry per process: "program share shares"
for p in ./*_tests; do
  count=$("$p" --gtest_list_tests | grep -c '^  ')
  shares=$(( (count + testsPerShare - 1) / testsPerShare ))
  [ "$shares" -ge 1 ] || shares=1
  for (( i = 0; i < shares; i++ )); do runs+=("$p $i $shares"); done
done
declare -A pid log
for run in "${runs[@]}"; do
  read -r p i n <<<"$run"
  log[$run]="$p.whole.log"
  [ "$n" -gt 1 ] && log[$run]="$p.whole-$i-of-$n.log"
  GTEST_TOTAL_SHARDS=$n GTEST_SHARD_INDEX=$i timeout 1800 "$here/gui/own_display.sh" "$p" --gtest_shuffle >"${log[$run]}" 2>&1 &
  pid[$run]=$!
done
failed=0
messages=""  # the first failures' own words, printed last where a log's tail shows them
for run in "${runs[@]}"; do
  read -r p i n <<<"$run"
  name="${p#./}"
  [ "$n" -gt 1 ] && name="$name (share $((i + 1)) of $n)"
  if wait "${pid[$run]}"; then
    echo "whole and shuffled: $name passed"
  else
    failed=$((failed + 1))
    echo "whole and shuffled: $name FAILED ($(grep -m1 'Randomizing tests' "${log[$run]}"))"
    grep -E '^\[  FAILED  \]|^\[  LEAK    \]|ERROR: (Address|Leak)Sanitizer' "${log[$run]}" | sort -u | head -n 40
    messages+=$(grep -E -A 3 ': Failure$' "${log[$run]}" | head -n 12)$'\n'
    echo "  (whole log: $PWD/${log[$run]#./})"
  fi
done
[ -n "$messages" ] && printf 'first failures:\n%s' "$messages"
echo "whole and shuffled: $(( ${#runs[@]} - failed )) of ${#runs[@]} runs passed"
exit $(( failed > 0 ))
