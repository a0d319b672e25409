#!/usr/bin/env bash
# Builds everything (optimised, assertions kept) and runs the demonstration programs: the two buffer self-checks
# and a scripted two-process exchange over shared memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

echo "== bufcheck =="
"$build/rurUDU/bufcheck"
echo "== bufcheck_c =="
"$build/rurUDU/bufcheck_c"

# Both sides of the shared-memory demonstration, driven by a scripted operator: after ENTER each side connects,
# "Win32" picks the shared-memory socket, and the sides play 999 rounds of ping-pong with a record.
echo "== shmsock_demo: sides A and B exchange records over the shared-memory socket =="
logs="$build/shmsock_demo"
mkdir -p "$logs"
operator() { sleep 1; printf '\nWin32\n\n'; }
operator | timeout 120 "$build/programs/shmsock_demo" >"$logs/side_a.log" &
side_a=$!
operator | timeout 120 "$build/programs/shmsock_demo_b" >"$logs/side_b.log" &
side_b=$!
status=0
wait "$side_a" || status=$?
wait "$side_b" || status=$?
echo "-- side A, last lines (whole transcript in $logs/side_a.log):"
tail -n 10 "$logs/side_a.log"
echo "-- side B, last lines (whole transcript in $logs/side_b.log):"
tail -n 10 "$logs/side_b.log"
exit "$status"
