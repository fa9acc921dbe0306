#!/usr/bin/env bash
# The open reads the queue file, reads the item file ahead, decodes a large one
# in two parts, readies the item records' pages and builds the item look-ups on
# helper threads, and an export syncs its file on one: the engine and its tests
# are built again with ThreadSanitizer and the tests of those run. `make test`
# runs this beside the whole run, whose window tests mostly wait, so the two
# end together rather than one after the other. The build's and the tests'
# words are kept in logs and shown only when they fail.
# Usage: run_tsan.sh <build folder> <jobs>
set -u
build=$1
jobs=$2
cmake -S "$(dirname "$0")/.." -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTESSAVORAN_TSAN=ON >/dev/null || exit 1
if ! cmake --build "$build" -j "$jobs" --target engine_tests >"$build/engine_tests.build.log" 2>&1; then
  tail -n 60 "$build/engine_tests.build.log"
  echo "under ThreadSanitizer: the build FAILED (whole log: $build/engine_tests.build.log)"
  exit 1
fi
cd "$build/tests" || exit 1
if ./engine_tests --gtest_filter='DbFolder.*:TaggedTextTest.*:HeapAheadTest.*:BinFormatTest.*:IndexesAheadTest.*:ExportWriter.*:WholeFile.*:HelperThread.*' \
     >engine_tests.tsan.log 2>&1; then
  echo "under ThreadSanitizer: the open, the queue file, the item file read ahead and in two parts, the item look-ups built ahead and the export's sync passed"
else
  tail -n 60 engine_tests.tsan.log
  echo "under ThreadSanitizer: FAILED (whole log: $PWD/engine_tests.tsan.log)"
  exit 1
fi
