#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a while.
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [TARGET...]
# Targets: scene_file template input_timeline preferences gltf (default: all).
# Each runs SECONDS (default 600) with AddressSanitizer and
# UndefinedBehaviorSanitizer; N targets run side by side (default 1, at most 4).
# Corpora grow in build-asan/corpus/TARGET (seeded from content/, the tests'
# data and fuzz/seeds/); a failing input lands in build-asan/artifacts/TARGET.
# Exits non-zero when any target finds a crash, a leak or a broken promise.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=(scene_file template input_timeline preferences gltf)
[ "$jobs" -gt 4 ] && jobs=4

bash scripts/setup.sh
dir=build-asan  # the sanitizer build, which the tests share
bash scripts/sanitizer_build.sh "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target fuzz

# Seeds: the real files each reader meets, and a few made by hand.
seed() {
  local target=$1; shift
  mkdir -p "$dir/corpus/$target"
  for f in "$@"; do
    [ -f "$f" ] && cp -n "$f" "$dir/corpus/$target/$(echo "$f" | tr '/' '_')"
  done
  return 0
}
seed scene_file content/scenes/*.json tests/data/content/scenes/*.json tests/data/app_content/scenes/*.json
seed template content/templates/*.json tests/data/content/templates/*.json fuzz/seeds/template/*
seed input_timeline tests/data/input/*.json content/tools/pictures/*.json fuzz/seeds/input_timeline/*
seed preferences fuzz/seeds/preferences/*
seed gltf content/models/ui_shapes.gltf tests/data/render/*.gltf fuzz/seeds/gltf/*

# intercept_tls_get_addr=0: as in scripts/test.sh, LeakSanitizer's exit scan
# trips over the GL driver's stale thread-local entries otherwise.
export ASAN_OPTIONS=intercept_tls_get_addr=0:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run() {
  local target=$1 log="$dir/logs/$1.log" tmp code=0
  mkdir -p "$dir/artifacts/$target" "$dir/logs"
  tmp=$(mktemp -d)  # the target's scratch files go here
  TMPDIR="$tmp" "$dir/fuzz/fuzz_$target" "$dir/corpus/$target" -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target/" \
    >"$log" 2>&1 || code=$?
  rm -rf "$tmp"
  if [ $code -eq 0 ]; then
    echo "fuzz $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo 'done'), no crash"
  else
    echo "fuzz $target: FAILED (log: $log)"; grep -E 'ERROR|broken promise|SUMMARY|Test unit written' "$log" | head -5
    return 1
  fi
}

status=0
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
