#!/usr/bin/env bash
# Runs the windowed smoke test up to three times. Synthesised X input races
# the program when the machine is heavily loaded (a key sent before the
# window has focus is lost), so one failed attempt is retried; a fault of the
# program fails every attempt. Exit 77 (no X server) skips at once.
set -u
for attempt in 1 2 3; do
  bash "$(dirname "$0")/smoke.sh" "$@"
  code=$?
  [ "$code" -eq 0 ] && exit 0
  [ "$code" -eq 77 ] && exit 77
  echo "window smoke: attempt $attempt of 3 failed"
done
exit 1
