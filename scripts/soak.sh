#!/usr/bin/env bash
# Soak: builds the program and runs every scene of content/scenes/index.json
# without drawing under seeded random pointer, wheel, touch and key input for
# an hour of game time in all (carshow --soak). Prints resident memory after
# the warm-up, at the middle and at the end; fails on growth after the
# warm-up or on an error line the content does not expect.
#   scripts/soak.sh [carshow flags, e.g. --soak 600 --seed 7 --allow-error TEXT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target carshow
exec ./build/app/carshow --soak 3600 --seed 1 "$@"
