#!/bin/sh
# Renders the garage's track preview pictures with the program, headless:
#   sh content/tools/make_track_previews.sh [build/app/carshow]
# Each track scene is drawn a few frames after it opens, with no stored choice
# (a fresh preferences folder), so the coupe stands at the start line.
set -e
cd "$(dirname "$0")/../.."
carshow=${1:-build/app/carshow}
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
for track in track1 track2; do
  CARSHOW_CONFIG_DIR="$prefs" "$carshow" --headless --scene "$track" --width 480 --height 270 --frames 4 \
    --screenshot "3:content/textures/${track}_preview.png" > /dev/null
  echo "content/textures/${track}_preview.png"
done
python3 content/tools/shrink_png.py content/textures/track1_preview.png content/textures/track2_preview.png
