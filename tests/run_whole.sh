#!/usr/bin/env bash
# Runs every test program whole, in one process and a shuffled order, beside
# ctest's one process per test: a test that leaves the process changed for the
# tests after it fails here even when each test passes alone. The seed of each
# order is in the program's log, for `--gtest_shuffle --gtest_random_seed=N`.
# Usage: run_whole.sh <folder of the test programs>
set -u
here=$(cd "$(dirname "$0")" && pwd)
cd "$1" || exit 1
programs=(./*_tests)
declare -A pid
for p in "${programs[@]}"; do
  "$here/gui/own_display.sh" "$p" --gtest_shuffle >"$p.whole.log" 2>&1 &
  pid[$p]=$!
done
failed=0
messages=""  # the first failures' own words, printed last where a log's tail shows them
for p in "${programs[@]}"; do
  if wait "${pid[$p]}"; then
    echo "whole and shuffled: ${p#./} passed"
  else
    failed=$((failed + 1))
    echo "whole and shuffled: ${p#./} FAILED ($(grep -m1 'Randomizing tests' "$p.whole.log"))"
    grep -E '^\[  FAILED  \]|^\[  LEAK    \]|ERROR: (Address|Leak)Sanitizer' "$p.whole.log" | sort -u | head -n 40
    messages+=$(grep -E -A 3 ': Failure$' "$p.whole.log" | head -n 12)$'\n'
    echo "  (whole log: $PWD/${p#./}.whole.log)"
  fi
done
[ -n "$messages" ] && printf 'first failures:\n%s' "$messages"
echo "whole and shuffled: $(( ${#programs[@]} - failed )) of ${#programs[@]} test programs passed"
exit $(( failed > 0 ))
