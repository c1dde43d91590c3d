#!/usr/bin/env bash
# The program in a real window under a virtual X server, driven by
# synthesised X input as a user would: orbit, zoom, open the colour wheel on
# a body panel, pick a swatch, both buttons, F11, a resize and the close
# cross. Checks the program's log and the pictures it takes.
#   bash tests/window/smoke.sh [build/app/carshow]
# Exits 77 (skipped) only when the virtual X server cannot start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
carshow=$(realpath "${1:-$here/../../build/app/carshow}")
probe="python3 $here/png_probe.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/carshow-window.XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window smoke: FAIL: $*"
  echo "--- program log ---"
  cat "$work/carshow.log" 2>/dev/null || true
  exit 1
}

for tool in xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
if ! command -v Xvfb >/dev/null; then
  echo "window smoke: skipped: no virtual X server (Xvfb) installed"
  exit 77
fi
# -displayfd: the server picks a free display and writes its number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "window smoke: skipped: the virtual X server (Xvfb) cannot start: $(tail -1 "$work/xvfb.log")"
  exit 77
fi
export DISPLAY=":$(head -1 "$work/display")"

# The close cross opens the store page: a stand-in opener records the address
# instead of starting a browser.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# Pictures at fixed frames; each step waits for one picture, then acts, and
# the next picture shows the result. A body tap and each button press lock
# the controls for 4 s, so the next press waits more than 240 frames (the
# window holds at most 60 frames a second).
frames=(60 120 300 360 420 640 700 900 960 1020 1080 1140 1200 1260 1320 1500 1700 1900 2100 2400)
shots=""
for f in "${frames[@]}"; do shots+="${shots:+,}$f:$work/shot$f.png"; done
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$carshow" --width 1280 --height 720 --frames 5000 --screenshot "$shots" \
  >"$work/carshow.log" 2>&1 &
app_pid=$!

shot() { echo "$work/shot$1.png"; }
wait_shot() {  # frame
  for _ in $(seq 1200); do
    [ -s "$(shot "$1")" ] && sleep 0.1 && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before frame $1"
    sleep 0.05
  done
  fail "no picture of frame $1 within 60 s"
}
# Pixels from the window's top-left corner.
at() { xdotool mousemove --window "$wid" "$1" "$2"; }
click() { at "$1" "$2"; sleep 0.05; xdotool click 1; }
drag() {  # x0 y0 x1 y1
  at "$1" "$2"; xdotool mousedown 1
  for i in $(seq 1 12); do
    at $(($1 + ($3 - $1) * i / 12)) $(($2 + ($4 - $2) * i / 12)); sleep 0.05
  done
  xdotool mouseup 1
}
differs() {  # a b x0 y0 x1 y1 min what
  local d; d=$($probe diff "$(shot "$1")" "$(shot "$2")" "$3" "$4" "$5" "$6")
  python3 -c "import sys; sys.exit(0 if $d >= $7 else 1)" || fail "$8 (mean difference $d, wanted >= $7)"
  echo "window smoke: ok: $8 (difference $d)"
}
logged() { grep -qF "$1" "$work/carshow.log" || fail "the log lacks \"$1\""; }
# A key reaches the program a few frames after it is sent; give it 10 s.
logged_soon() {
  for _ in $(seq 100); do grep -qF "$1" "$work/carshow.log" && return 0; sleep 0.1; done
  fail "the log lacks \"$1\""
}

wait_shot 60
logged "(x11)"
wid=$(timeout 20 xdotool search --sync --pid "$app_pid" --name carshow | head -1 || true)
[ -n "$wid" ] || fail "no window"
read -r w h < <($probe size "$(shot 60)")
[ "$w $h" = "1280 720" ] || fail "first picture is ${w}x${h}, not 1280x720"

# The front wing (as in the README's wave picture): the colour wheel opens.
click 520 395
wait_shot 120
differs 60 120 440 300 620 470 8 "the colour wheel opened at the tapped panel"
# Swatch 4, up and right of the tap: the wave repaints the body blue.
click 566 458
wait_shot 300
read -r r _ b < <($probe mean "$(shot 300)" 600 380 800 420)
[ "$b" -gt "$r" ] || fail "the body is not repainted blue (mean red $r, blue $b)"
echo "window smoke: ok: the paint wave repainted the body (red $r, blue $b)"
# HEADLIGHTS, then, once the 4 s lock is over, EXPLODED VIEW: each label and ring change.
wait_shot 360
click 1092 633
wait_shot 420
differs 360 420 1060 675 1125 697 6 "the headlight button switched on"
wait_shot 640
click 1199 633
wait_shot 700
differs 640 700 1167 675 1232 697 6 "the exploded-view button switched on"
# Once that lock is over too: drag to orbit, then the wheel zooms out (each
# step is a share of the distance the camera has then, so the steps are spaced).
wait_shot 900
drag 150 250 1100 250
wait_shot 960
differs 900 960 0 100 1280 600 3 "dragging orbited the camera"
for _ in $(seq 10); do xdotool click 5; sleep 0.25; done  # away from the car
wait_shot 1020
differs 960 1020 0 100 1280 600 1.5 "the wheel zoomed"

# F11: granted or not (there is no window manager here), the layout keeps to
# the window's real size, so the title and the close cross stay in view.
xdotool key --window "$wid" F11
logged_soon "fullscreen on requested"
wait_shot 1080
real=$(xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w" "h}')
read -r w h < <($probe size "$(shot 1080)")
[ "$w $h" = "$real" ] || fail "after F11 the picture is ${w}x${h} but the window is $real"
echo "window smoke: ok: after F11 the layout matches the window ($real)"
# A resize: the next picture has the new size.
# Checked on the first picture written once the program has seen the new size.
xdotool windowsize "$wid" 960 540
for _ in $(seq 600); do grep -qF "window now 960x540 pixels" "$work/carshow.log" && break; sleep 0.05; done
logged "window now 960x540 pixels"
after=""
for f in "${frames[@]}"; do [ -s "$(shot "$f")" ] || { after=$f; break; }; done
[ -n "$after" ] || fail "every picture was taken before the program saw the resize"
wait_shot "$after"
read -r w h < <($probe size "$(shot "$after")")
[ "$w $h" = "960 540" ] || fail "after the resize the picture is ${w}x${h}, not 960x540"
echo "window smoke: ok: the layout follows a resize to 960x540"

# The close cross, top right, scaled with the layout, once every picture is
# taken (a picture still due would fail the run): the store page is opened
# and the program ends by itself.
wait_shot "${frames[-1]}"
click 923 36
for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "the close cross did not end the program"
code=0
wait "$app_pid" || code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "the program exited with $code"
grep -q '^https://' "$work/opened" 2>/dev/null || fail "the close cross opened no store page"
echo "window smoke: ok: the close cross opened $(head -1 "$work/opened") and ended the program"
logged "ran "
[ "$(grep -c "screen capture written" "$work/carshow.log")" -eq "${#frames[@]}" ] || fail "not one line per picture"
if grep -q "ALSA lib" "$work/carshow.log"; then fail "the sound library's own lines reached the log"; fi
echo "window smoke: passed"
