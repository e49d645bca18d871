#!/usr/bin/env bash
# An image window under a real window manager (openbox), which resizes the window by its frame:
# Copy Metadata by its key puts the picture's Exif on the clipboard, not only the file's name;
# Show Info by its key opens the info popover; a Shift-drag of the frame's corner scales the
# picture with the window, and a plain drag leaves the zoom alone.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" image-window-commands.sh <program>
set -euo pipefail
program=$1
for tool in exiftool xclip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
cd "$home"

trap 'xdotool keyup shift 2>/dev/null || true; leave_fresh_home' EXIT

step "make a photo with a camera's Exif"
ffmpeg -y -v error -f lavfi -i "testsrc=size=800x600" -frames:v 1 photo.jpg
exiftool -q -overwrite_original -Make=Acme -Model="Acme Z9" -FNumber=2.8 -ISO=400 photo.jpg

step "open it"
"$program" "$home/photo.jpg" 2>"$home/program.log" &
pid=$!
window=$(await_window '^photo\.jpg' 60) || fail "no window for the photo appeared"
title() { xdotool getwindowname "$window" 2>/dev/null || true; }
# The zoom the title shows: "photo.jpg (50%)" is 50, a title without one is 100.
zoom() {
  local shown
  shown=$(title)
  if [[ $shown =~ \(([0-9]+)%\)$ ]]; then echo "${BASH_REMATCH[1]}"; else echo 100; fi
}

step "Copy Metadata by its key"
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
holds_metadata() {
  local text
  text=$(clipboard)
  [ "$(head -n 1 <<<"$text")" = "photo.jpg" ] && grep -q 'Acme Z9' <<<"$text" && grep -q '400' <<<"$text"
}
press "$window" ctrl+alt+c
wait_for 10 holds_metadata || fail "the clipboard holds \"$(clipboard)\", not the photo's metadata"

step "Show Info by its key"
# The popover is a window of the program's own that the window manager does not frame.
others() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$id" = "$window" ] || echo "$id"
  done
}
press "$window" ctrl+i
wait_for 10 eval '[ -n "$(others)" ]' || fail "Show Info opened no popover"
press "$window" Escape
wait_for 10 eval '[ -z "$(others)" ]' || fail "the info popover did not close"

# The grip at the bottom-right corner of the frame, as openbox draws it.
grip() {
  local x y width height bottom
  read -r x y width height < <(xwininfo -id "$window" |
    sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs)
  read -r _ _ _ bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
  echo "$((x + width - 5)) $((y + height + ${bottom:-0} / 2))"
}
# Drags the grip by (dx, dy) in small steps, as a hand does; with "shift" as $3 Shift goes down
# once the button is: openbox starts a resize only for the plain button.
drag_corner() {
  local x y i
  read -r x y < <(grip)
  xdotool mousemove --sync "$x" "$y"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  if [ "${3:-}" = shift ]; then xdotool keydown shift; fi
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove "$((x + $1 * i / 10))" "$((y + $2 * i / 10))"
    sleep 0.05
  done
  xdotool mouseup 1
}
size_of() { xwininfo -id "$window" | sed -n 's/^ *\(Width\|Height\): *//p' | xargs; }
zoom_settles() {
  local first
  first=$(zoom)
  sleep 0.6
  [ "$first" = "$(zoom)" ]
}

step "a plain drag of the frame keeps the zoom"
wait_for 10 zoom_settles || true
before=$(zoom)
size=$(size_of)
echo "zoom before: $before% ($(title)), window $size"
drag_corner -60 -45
wait_for 10 zoom_settles || true
[ "$(size_of)" != "$size" ] || fail "the drag did not resize the window"
[ "$(zoom)" = "$before" ] || fail "a plain drag changed the zoom from $before% to $(zoom)%"

step "a Shift-drag of the frame scales the picture with the window"
drag_corner -200 -150 shift
# (Up only once the program has had the last resize: it asks for Shift when a resize begins.)
wait_for 10 zoom_settles || true
xdotool keyup shift
smaller() { [ "$(zoom)" -lt "$before" ]; }
wait_for 10 smaller || fail "a Shift-drag left the zoom at $(zoom)% (title: $(title))"
wait_for 10 zoom_settles || true
echo "zoom after: $(zoom)% ($(title))"

xdotool key --window "$window" ctrl+q 2>/dev/null || true
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program exited with $status"
echo "image window commands: ok"
