#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; when clang is present the
# fuzz targets first run for a short, bounded time over their seed corpora, each with the input length its
# fuzz/<name>.options allows; no single allocation may exceed 80 MB (the largest frame is 64 MiB), and undefined
# behaviour stops a run. An optimised build of everything but the tests follows, for the warnings only optimising
# shows. Last, the test of ambassadors on several threads runs again under ThreadSanitizer.
# Every build here treats a warning as an error. The last line says what ran.
# FUZZ_SECONDS sets each target's time (10 s); CMAKE_BUILD_PARALLEL_LEVEL the jobs (one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-10}
ran=()

if command -v clang++ >/dev/null 2>&1 && compgen -G "$root/fuzz/*.cc" >/dev/null; then
  fuzz_build="$root/build-fuzz"
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_FUZZ=ON \
    -DVELTRA_WERROR=ON
  cmake --build "$fuzz_build" -j "$jobs"
  targets=0
  for source in "$root"/fuzz/*.cc; do
    name=$(basename "$source" .cc)
    target="$fuzz_build/fuzz/fuzz_$name"
    # The longest input the target reads; libFuzzer's own default (4 KiB) would cut many short.
    options="$root/fuzz/$name.options"
    max_len=$(sed -n 's/^max_len *= *\([0-9][0-9]*\) *$/\1/p' "$options" 2>/dev/null || true)
    if [ -z "$max_len" ]; then
      echo "fuzz target $name: $options must give its max_len"
      exit 1
    fi
    work="$fuzz_build/corpus-work/$name"
    mkdir -p "$work" "$fuzz_build/crashes"
    if [ -d "$root/fuzz/corpus/$name" ]; then cp -r "$root/fuzz/corpus/$name/." "$work/"; fi
    echo "== fuzzing $name for $fuzz_seconds s, inputs up to $max_len bytes =="
    if ! "$target" -max_total_time="$fuzz_seconds" -max_len="$max_len" -rss_limit_mb=2048 -malloc_limit_mb=80 \
        -artifact_prefix="$fuzz_build/crashes/$name-" "$work" >"$work.log" 2>&1; then
      tail -n 60 "$work.log"
      echo "fuzz target $name failed (log: $work.log; input: $fuzz_build/crashes/$name-*)"
      exit 1
    fi
    tail -n 1 "$work.log"
    targets=$((targets + 1))
  done
  ran+=("$targets fuzz targets × $fuzz_seconds s")
else
  ran+=("no fuzzing (no clang)")
fi

# Some warnings show only when the compiler optimises: the libraries, programs and benchmarks as a user's first
# build makes them, compiled once more with warnings as errors (the suites follow, under the sanitizers).
opt_build="$root/build-opt"
cmake -S "$root" -B "$opt_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRA_BUILD_TESTS=OFF -DVELTRA_WERROR=ON
cmake --build "$opt_build" -j "$jobs"
ran+=("an optimised build")

build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRA_SANITIZE=ON -DVELTRA_WERROR=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
suites=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
ran+=("$suites test suites under ASan+UBSan")

# Ambassadors ticked by several threads at once, under ThreadSanitizer: that one test only, in a build of its own.
tsan_build="$root/build-tsan"
tsan=-fsanitize=thread
cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRA_BUILD_BENCH=OFF -DVELTRA_WERROR=ON \
  -DCMAKE_C_FLAGS="$tsan" -DCMAKE_CXX_FLAGS="$tsan" -DCMAKE_EXE_LINKER_FLAGS="$tsan" -DCMAKE_SHARED_LINKER_FLAGS="$tsan"
cmake --build "$tsan_build" -j "$jobs" --target api_threads_test
TSAN_OPTIONS=halt_on_error=1 "$tsan_build/tests/api_threads/api_threads_test" | tee "$tsan_build/api_threads_test.log"
cases=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$tsan_build/api_threads_test.log")
if [ "$cases" = 1 ]; then cases="1 case"; else cases="$cases cases"; fi
ran+=("the threads test under TSan ($cases)")

summary=$(printf '%s, ' "${ran[@]}")
echo "All passed: ${summary%, }; every build free of warnings (-Werror)"
