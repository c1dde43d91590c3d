#!/usr/bin/env bash
# Sets up, builds and runs the program (the showroom). Flags pass through to
# carshow; see `scripts/run.sh --help`. Without a display the program runs its
# headless tour and writes pictures to build/pictures/ (it prints the path).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target carshow
exec ./build/app/carshow --pictures "$PWD/build/pictures" "$@"
