#!/usr/bin/env bash
# Sets up, builds and runs the program (the showroom). Flags pass through to
# carshow; see `scripts/run.sh --help`. Without a display the program runs its
# headless tour and writes pictures to build/pictures/ (it prints the path).
#   JOBS=N scripts/run.sh   build with N parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$jobs" in '' | *[!0-9]* | 0) echo "run.sh: JOBS must be a whole number above 0, not \"$jobs\"" >&2; exit 2 ;; esac
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target carshow
exec ./build/app/carshow --pictures "$PWD/build/pictures" "$@"
