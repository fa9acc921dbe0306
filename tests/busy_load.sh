#!/usr/bin/env bash
# Runs a command beside busy processes, as on a shared machine that other
# work keeps busy: the tests must wait for the states they need, however
# slowly the machine gets there. Prints the command's time and the one-minute
# load average seen while it ran (lowest, highest, at the end); exits with
# the command's status.
# Usage: busy_load.sh [-n BUSY] command [args...]   (BUSY: 2 x processors)
set -u
busy=$(( 2 * $(nproc) ))
if [ "${1:-}" = "-n" ]; then
  busy=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [-n BUSY] command [args...]" >&2
  exit 2
fi
loops=()
command_pid=""
stop_loops() {
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${loops[@]}"; do wait "$p" 2>/dev/null; done
  loops=()
}
# Stopped from outside: the loops go, and so does the command.
trap 'stop_loops; [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null; rm -f "${samples:-}"; exit 130' INT TERM
for (( i = 0; i < busy; i++ )); do
  ( trap - INT TERM; while :; do :; done ) &
  loops+=($!)
done
echo "busy_load: $busy busy processes beside: $*"
samples=$(mktemp)
( trap - INT TERM; while :; do cut -d' ' -f1 /proc/loadavg >>"$samples"; sleep 10; done ) &
loops+=($!)
start=$(date +%s)
# In the background, so that a signal to this script is handled at once.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
end=$(date +%s)
stop_loops
echo "busy_load: load average while it ran: lowest $(sort -g "$samples" | head -n1)," \
  "highest $(sort -g "$samples" | tail -n1), at the end $(cut -d' ' -f1 /proc/loadavg)"
rm -f "$samples"
echo "busy_load: the command took $(( (end - start) / 60 )) min $(( (end - start) % 60 )) s and exited with $status"
exit $status
