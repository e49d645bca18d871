#!/usr/bin/env bash
# A picture opened and closed goes into the recent items; after a relaunch, File > Open Recent >
# Show All Recent Items, chosen with the mouse and keys, opens the Recent Items panel: centred
# on the screen the first time, its grid showing the picture's thumbnail, and where it was left
# the next time.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" recent-items-panel.sh <program> <e2e-image-check>
set -euo pipefail
program=$1
check=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

# Teal, with each channel in the middle of the colour check's bins of 16 (a thumbnail made on
# the way may come out a level or two off).
for name in first second; do
  ffmpeg -v error -y -f lavfi -i color=c=0x0A8C8C:s=320x240 -frames:v 1 "$home/$name.png"
done
gone() { ! kill -0 "$pid" 2>/dev/null; }

step "open a picture, close it and quit"
"$program" "$home/first.png" >"$home/program.log" 2>&1 &
pid=$!
wait_for 60 window_shows '^first\.png' || fail "the picture's window did not appear"
sleep 1
press "$(find_window '^first\.png')" ctrl+w
wait_for 20 window_shows '^Tessellaray$' || fail "closing the picture did not bring the main-menu window"
sleep 1
press "$(find_window '^Tessellaray$')" ctrl+q 2>/dev/null || true
wait_for 60 gone || fail "the program did not quit"

step "relaunch and choose Show All Recent Items"
"$program" "$home/second.png" >>"$home/program.log" 2>&1 &
pid=$!
wait_for 60 window_shows '^second\.png' || fail "the second picture's window did not appear"
sleep 1
window=$(await_window '^second\.png' 10) || fail "no window matching ^second\.png showed"
xdotool windowfocus --sync "$window" 2>/dev/null || true
# File is the menu bar's second menu; Open Recent its fourth enabled item. In the submenu the
# recent picture comes first, Show All after it.
# Each menu is waited for: on a loaded machine a key sent before its menu shows is lost.
show_all_recent_items() {
  local shown
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  shown=$(window_count)
  xdotool mousemove --window "$window" 100 10 click 1
  wait_for 20 more_windows_than "$shown" || fail "clicking the menu bar opened no File menu"
  shown=$(window_count)
  xdotool key Down Down Down Down Right
  wait_for 20 more_windows_than "$shown" || fail "the File menu's fourth item opened no Open Recent submenu"
  xdotool key Down Return
  wait_for 20 window_shows '^Recent Items$' || fail "Show All Recent Items opened no panel"
}
# The panel's frame as "x y width height".
panel_frame() {
  eval "$(xdotool getwindowgeometry --shell "$(find_window '^Recent Items$')")"
  echo "$X $Y $WIDTH $HEIGHT"
}
show_all_recent_items
echo "the Recent Items panel opened"

step "the panel is centred and its grid shows the picture"
sleep 1
read -r x y width height <<<"$(panel_frame)"
centre_x=$((x + width / 2))
centre_y=$((y + height / 2))
[ "$centre_x" -ge 600 ] && [ "$centre_x" -le 680 ] && [ "$centre_y" -ge 400 ] && [ "$centre_y" -le 620 ] ||
  fail "the panel is not centred on the 1280x1024 screen: $width x $height at $x,$y"
panel=$(await_window '^Recent Items$' 10) || fail "no window matching ^Recent Items$ showed"
# The pictures are teal: their thumbnails are most of what is coloured in the panel.
shows_teal() { [ "$("$check" dominant "$panel" 2>/dev/null)" = "8 136 136" ]; }
wait_for 20 shows_teal || fail "the grid shows no thumbnail: the panel's main colour is $("$check" dominant "$panel")"

step "moved and reopened, the panel comes back where it was left"
xdotool windowmove --sync "$panel" 100 120 2>/dev/null || xdotool windowmove "$panel" 100 120
sleep 1
read -r moved_x moved_y _ _ <<<"$(panel_frame)"
press "$panel" Escape
wait_for 20 window_gone '^Recent Items$' || fail "Escape did not close the panel"
show_all_recent_items
sleep 1
read -r x y _ _ <<<"$(panel_frame)"
[ "$((x - moved_x))" -ge -2 ] && [ "$((x - moved_x))" -le 2 ] && [ "$((y - moved_y))" -ge -2 ] && [ "$((y - moved_y))" -le 2 ] ||
  fail "the panel left at $moved_x,$moved_y came back at $x,$y"
echo "recent-items-panel: ok"
