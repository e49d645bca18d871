#!/usr/bin/env bash
# Remakes the screenshots of docs/screenshots/ with the program itself: a browser window of a few
# generated pictures and a movie, and one of the pictures in an image window. Runs under a virtual
# X server with openbox and a fresh, empty home, so that nothing of the caller's preferences or
# windows shows. Needs a built program (bash scripts/run.sh builds one
# in build/); the build folder may be given:
#
#     bash docs/make-screenshots.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${1:-build}")
program=$build_dir/Tessellaray/tessellaray
if [ ! -x "$program" ]; then
  echo "make-screenshots: no program at $program: build it first" >&2
  exit 1
fi
if [ -z "${TL_SCREENSHOT_DISPLAY:-}" ]; then
  exec env TL_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build_dir"
fi

out=$PWD/docs/screenshots
mkdir -p "$out"
source tests/Tessellaray/EndToEnd/fresh-home.sh
pictures=$home/Pictures
mkdir -p "$pictures"

# The pictures: generated here, so that the screenshots show nothing that is not ours to show.
ffmpeg_picture() { ffmpeg -loglevel error -y -f lavfi -i "$1" -frames:v 1 "${@:3}" "$pictures/$2"; }
ffmpeg_picture "mandelbrot=s=1600x1200:maxiter=600" "Mandelbrot.jpg" -q:v 3
ffmpeg_picture "mandelbrot=s=1600x1200:start_scale=0.02:start_x=-0.743643887:start_y=0.131825904:maxiter=1500" \
  "Seahorse Valley.jpg" -q:v 3
ffmpeg_picture "gradients=s=1600x1200:c0=0x1d3557:c1=0xe63946:c2=0xf1faee:c3=0x457b9d:nb_colors=4:seed=7" \
  "Dusk.jpg" -q:v 3
ffmpeg_picture "gradients=s=1200x1600:c0=0x264653:c1=0x2a9d8f:c2=0xe9c46a:c3=0xf4a261:c4=0xe76f51:nb_colors=5:seed=3" \
  "Dunes.png"
ffmpeg_picture "smptehdbars=s=1600x900" "Bars.png"
vips perlin "$home/noise.v" 1600 1200 --cell-size 160 --seed 5
vips linear "$home/noise.v" "$home/noise8.v" 255 0 --uchar
vips falsecolour "$home/noise8.v" "$pictures/Heat Map.jpg"
ffmpeg -loglevel error -y -f lavfi -i "testsrc2=s=1280x720:d=5:r=25" -f lavfi -i "sine=f=440:d=5" \
  -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$pictures/Test Pattern.mp4"

openbox >/dev/null 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null || true; if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$home"' EXIT

# A digest of the whole screen.
screen_picture() {
  ffmpeg -loglevel error -f x11grab -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 -f rawvideo - | md5sum
}

# Waits until the screen has stayed the same for two seconds (thumbnails and decodes arrive in
# the background), for up to a minute.
wait_until_still() {
  local before now end=$((SECONDS + 60)) still=0
  before=$(screen_picture)
  while [ "$SECONDS" -lt "$end" ] && [ "$still" -lt 4 ]; do
    sleep 0.5
    now=$(screen_picture)
    if [ "$now" = "$before" ]; then still=$((still + 1)); else still=0; fi
    before=$now
  done
}

# The window with its frame, as a small PNG in docs/screenshots/.
shoot() {
  local window=$1 name=$2 left right top bottom X Y WIDTH HEIGHT
  xdotool mousemove 1279 1023
  wait_until_still
  # xwininfo's absolute corner, not xdotool's, which a reparenting window manager offsets.
  X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $NF }')
  Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $NF }')
  WIDTH=$(xwininfo -id "$window" | awk '/Width:/ { print $NF }')
  HEIGHT=$(xwininfo -id "$window" | awk '/Height:/ { print $NF }')
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  ffmpeg -loglevel error -y -f x11grab -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 \
    -vf "crop=$((WIDTH + left + right)):$((HEIGHT + top + bottom)):$((X - left)):$((Y - top))" \
    "$home/$name"
  vips pngsave "$home/$name" "$out/$name" --palette --compression 9
  echo "$out/$name: $(stat -c %s "$out/$name") bytes"
}

cd "$pictures"
"$program" --browse *.jpg *.png "Test Pattern.mp4" 2>"$home/program.log" &
pid=$!
browser=$(wait_for_window "^Untitled") || { cat "$home/program.log" >&2; exit 1; }
xdotool windowsize "$browser" 960 680 windowmove "$browser" 40 40
xdotool windowactivate --sync "$browser" key ctrl+alt+2 key ctrl+minus key ctrl+minus key ctrl+minus
shoot "$browser" browser.png

# A second start hands the file to the program already running.
"$program" "Mandelbrot.jpg" 2>>"$home/program.log"
image=$(wait_for_window "^Mandelbrot") || { cat "$home/program.log" >&2; exit 1; }
# At half size in a window a little larger than the picture.
xdotool windowactivate --sync "$image" key ctrl+minus
xdotool windowsize "$image" 880 720 windowmove "$image" 40 40
shoot "$image" image-window.png
