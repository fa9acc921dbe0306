#!/usr/bin/env bash
# Compiles every benchmark in the sanitized test build (the target
# bench_compile_check, bench/CMakeLists.txt), so that a change that breaks a
# benchmark fails `make test` rather than a later `make bench`. `make test`
# runs this beside the tests, whose window tests mostly wait. The build's
# words are kept in a log and shown only when it fails.
# Usage: compile_benchmarks.sh <test build folder> <jobs>
set -u
build=$1
jobs=$2
if cmake --build "$build" -j "$jobs" --target bench_compile_check >"$build/bench_compile_check.log" 2>&1; then
  echo "benchmarks: every one compiled"
else
  grep -E -m 20 'error' "$build/bench_compile_check.log"
  tail -n 40 "$build/bench_compile_check.log"
  echo "benchmarks: the compiling FAILED (whole log: $build/bench_compile_check.log)"
  exit 1
fi
