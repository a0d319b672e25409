#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; when clang is present the
# fuzz targets first run for a short, bounded time over their seed corpora; no single allocation may exceed
# 80 MB (the largest frame is 64 MiB). Last, the test of ambassadors on several threads runs again under
# ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
jobs=$(nproc)

if command -v clang++ >/dev/null 2>&1 && compgen -G "$root/fuzz/*.cc" >/dev/null; then
  fuzz_build="$root/build-fuzz"
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_FUZZ=ON
  cmake --build "$fuzz_build" -j "$jobs"
  for target in "$fuzz_build"/fuzz/fuzz_*; do
    name=$(basename "$target"); name=${name#fuzz_}
    work="$fuzz_build/corpus-work/$name"
    mkdir -p "$work"
    if [ -d "$root/fuzz/corpus/$name" ]; then cp -r "$root/fuzz/corpus/$name/." "$work/"; fi
    echo "== fuzzing $name for ${FUZZ_SECONDS:-10} s =="
    if ! "$target" -max_total_time="${FUZZ_SECONDS:-10}" -rss_limit_mb=2048 -malloc_limit_mb=80 "$work" >"$work.log" 2>&1; then
      tail -n 60 "$work.log"
      echo "fuzz target $name failed"
      exit 1
    fi
    tail -n 1 "$work.log"
  done
fi

build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure

# Ambassadors ticked by several threads at once, under ThreadSanitizer: that one test only, in a build of its own.
tsan_build="$root/build-tsan"
tsan=-fsanitize=thread
cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRA_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$tsan" -DCMAKE_CXX_FLAGS="$tsan" -DCMAKE_EXE_LINKER_FLAGS="$tsan" -DCMAKE_SHARED_LINKER_FLAGS="$tsan"
cmake --build "$tsan_build" -j "$jobs" --target api_threads_test
TSAN_OPTIONS=halt_on_error=1 "$tsan_build/tests/api_threads/api_threads_test"
