#!/usr/bin/env bash
# Runs one window test on an X server of its own. Tests run in parallel; on a
# shared display a modal box of one test takes the keyboard focus, or a window
# mapped by another lies under a real click, of the others. Listing the tests
# needs no display.
set -u
for arg in "$@"; do
  case "$arg" in --gtest_list_tests) exec "$@" ;; esac
done
tmp=$(mktemp -d)
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset 4>"$tmp/display" 2>"$tmp/xvfb.log" &
server=$!
for _ in $(seq 1 1200); do  # up to a minute on a busy machine
  [ -s "$tmp/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$tmp"
exit $status
