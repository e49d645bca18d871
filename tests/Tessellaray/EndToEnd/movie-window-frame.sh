#!/usr/bin/env bash
# Movie windows under a real window manager (openbox), which frames windows with
# a title bar and borders, gives them back late after full screen and draws no window alpha:
# a movie zoomed to 200 % goes full screen and back, by the program's key and by the window
# manager's own command, and must have its frame and zoom again; a movie and a picture larger
# than the screen must open with their whole frame on the screen; the bezel a rating shows must
# leave the screen by itself.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" movie-window-frame.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
cd "$home"

title() { xdotool getwindowname "$1" 2>/dev/null || true; }
# The window's frame on the screen, decorations included: x y width height.
# (xwininfo's place of the window itself: xdotool's counts the decorations twice.)
frame_of() {
  local x y width height left right top bottom
  read -r x y width height < <(xwininfo -id "$1" |
    sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs)
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
  echo "$((x - ${left:-0})) $((y - ${top:-0})) $((width + ${left:-0} + ${right:-0})) $((height + ${top:-0} + ${bottom:-0}))"
}
read -r screen_width screen_height < <(xdotool getdisplaygeometry)

step "make the movies"
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=10" -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p small.mp4
ffmpeg -y -v error -f lavfi -i "testsrc=size=1920x1440:rate=25:duration=2" -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p large.mp4
ffmpeg -y -v error -f lavfi -i "testsrc=size=3000x2400" -frames:v 1 large.jpg

step "open a movie and zoom it to 200 %"
"$program" "$home/small.mp4" 2>"$home/program.log" &
pid=$!
# (Polled: a search that waits trips over windows the window manager makes and drops meanwhile.)
window=$(await_window '^small\.mp4' 60) || fail "no window for the movie appeared"
title_is() { [ "$(title "$window")" = "$1" ]; }
frame_settles() {
  local first
  first=$(frame_of "$window")
  sleep 0.5
  [ "$first" = "$(frame_of "$window")" ]
}
press "$window" ctrl+equal
wait_for 20 title_is "small.mp4 (200%)" || fail "Zoom In did not zoom to 200 % (title: $(title "$window"))"
wait_for 10 frame_settles || true
before=$(frame_of "$window")
echo "frame at 200 %: $before"

step "full screen and back"
fills_screen() { [ "$(frame_of "$window" | cut -d' ' -f3,4)" = "$screen_width $screen_height" ]; }
# The View menu's Enter Full Screen key.
press "$window" ctrl+super+f
wait_for 20 fills_screen || fail "the window did not fill the screen ($(frame_of "$window"))"
sleep 1
press "$window" ctrl+super+f
back() { [ "$(frame_of "$window")" = "$before" ] && title_is "small.mp4 (200%)"; }
# Anything that moves the window after the window manager gave it back comes within a second.
wait_for 20 back && sleep 1.5 && back ||
  fail "left full screen at $(frame_of "$window") titled \"$(title "$window")\", not at $before titled \"small.mp4 (200%)\""

step "the window manager's own full screen and back"
# The program hears of it only once the window manager has changed the window.
wmctrl -i -r "$window" -b add,fullscreen
wait_for 20 fills_screen || fail "the window manager did not take the window full screen ($(frame_of "$window"))"
sleep 1
wmctrl -i -r "$window" -b remove,fullscreen
wait_for 20 back && sleep 1.5 && back ||
  fail "came back from the window manager's full screen at $(frame_of "$window") titled \"$(title "$window")\", not at $before"

step "a rating's bezel leaves the screen"
# The program's windows the window manager does not frame: the bezel, and menus while open.
unframed() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$id" = "$window" ] || echo "$id"
  done
}
no_unframed() { [ -z "$(unframed)" ]; }
read -r _ _ width height < <(frame_of "$window")
xdotool mousemove --window "$window" $((width / 2)) $((height / 3)) click 3
wait_for 10 eval '[ -n "$(unframed)" ]' || fail "no context menu appeared"
# From the bottom: Show in File Manager, then the Rating submenu and its first rating.
xdotool key --delay 150 Up Up Right Down Return
bezel_shown() { [ -n "$(unframed)" ]; }
wait_for 5 bezel_shown || fail "no bezel showed the rating"
echo "bezel window: $(unframed)"
wait_for 5 no_unframed || fail "the bezel is still on the screen: $(for id in $(unframed); do xwininfo -id "$id" | grep -E 'Width|Height|Map'; done)"

step "a movie and a picture larger than the screen open with their whole frame on the screen"
for name in large.mp4 large.jpg; do
  "$program" "$home/$name" 2>>"$home/program.log" &
  window=$(await_window "^${name//./\\.}" 60) || fail "no window for $name appeared"
  wait_for 10 frame_settles || true
  read -r x y width height < <(frame_of "$window")
  echo "$name's frame: $x $y $width $height on a $screen_width x $screen_height screen"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] &&
    [ $((y + height)) -le "$screen_height" ] ||
    fail "the frame of $name, $x $y $width $height, leaves the $screen_width x $screen_height screen"
done

xdotool key --window "$window" ctrl+q 2>/dev/null || true
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program exited with $status"
echo "movie window frame: ok"
