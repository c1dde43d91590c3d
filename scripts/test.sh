#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh             optimised build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build (clang) in build-asan/
#   JOBS=N scripts/test.sh      build and test with N parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$jobs" in '' | *[!0-9]* | 0) echo "test.sh: JOBS must be a whole number above 0, not \"$jobs\"" >&2; exit 2 ;; esac
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  bash scripts/sanitizer_build.sh "$jobs"
  # intercept_tls_get_addr=0: Mesa's dlopen'ed driver leaves a stale dynamic-TLS
  # entry that LeakSanitizer's exit scan follows and crashes on ("Tracer caught
  # signal 11"), depending only on memory layout. Leaks are still reported.
  export ASAN_OPTIONS=abort_on_error=1:intercept_tls_get_addr=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" -j "$jobs"
fi
ctest --test-dir "$dir" -j "$jobs" --output-on-failure
