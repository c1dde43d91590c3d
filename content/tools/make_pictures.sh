#!/bin/sh
# Renders the README pictures of the showroom, the showcase and the garage with
# the program, headless:
#   sh content/tools/make_pictures.sh [build/app/carshow]
# Each run replays one input timeline of content/tools/pictures/ and saves one
# frame into docs/pictures/.
set -e
cd "$(dirname "$0")/../.."
carshow=${1:-build/app/carshow}
shoot() {  # timeline, frame, picture[, scene]
  "$carshow" --headless --width 1280 --height 720 --frames $(($2 + 1)) --scene "${4:-showroom}" \
    --input "content/tools/pictures/$1.json" --screenshot "$2:docs/pictures/$3.png" > /dev/null
  echo "docs/pictures/$3.png"
}
shoot showroom_wave 108 showroom_wave
shoot exploded_view 190 exploded_view
shoot light_show 170 light_show
shoot left_flank 180 left_flank
shoot showcase 270 showcase showcase
shoot garage 70 garage garage
python3 content/tools/shrink_png.py docs/pictures/showroom_wave.png docs/pictures/exploded_view.png \
  docs/pictures/light_show.png docs/pictures/left_flank.png docs/pictures/showcase.png docs/pictures/garage.png
