#!/usr/bin/env bash
# Builds everything (optimised, assertions kept) and runs the demonstration programs.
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
