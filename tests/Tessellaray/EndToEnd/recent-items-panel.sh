#!/usr/bin/env bash
# A picture opened and closed goes into the recent items; after a relaunch, File > Open Recent >
# Show All Recent Items, chosen with the mouse and keys, opens the Recent Items panel.
# Run as: xvfb-run -a recent-items-panel.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

for name in first second; do
  ffmpeg -v error -y -f lavfi -i color=c=teal:s=320x240 -frames:v 1 "$home/$name.png"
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
window=$(find_window '^second\.png')
xdotool windowfocus --sync "$window" 2>/dev/null || true
# File is the menu bar's second menu; Open Recent its fourth enabled item. In the submenu the
# recent picture comes first, Show All after it.
xdotool mousemove --window "$window" 100 10 click 1
sleep 1
xdotool key Down Down Down Down Right
sleep 0.5
xdotool key Down Return
wait_for 20 window_shows '^Recent Items$' || fail "Show All Recent Items opened no panel"
echo "the Recent Items panel opened"
