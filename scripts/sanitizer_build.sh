#!/usr/bin/env bash
# Configures and builds build-asan/: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests and the libFuzzer targets of fuzz/.
# One build serves both scripts/test.sh --sanitize and scripts/fuzz.sh.
#   scripts/sanitizer_build.sh JOBS [cmake --build arguments, e.g. --target fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$1
shift
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCARSHOW_SANITIZE=ON -DCARSHOW_FUZZ=ON >/dev/null
cmake --build build-asan -j "$jobs" "$@"
