#!/usr/bin/env bash
# Quitting with unsaved work in the two window kinds a movie does not cover, as a user meets it,
# under a virtual X server with a window manager and a fresh home. A picture pasted from the
# clipboard (New Image from Clipboard) is turned a quarter right through its context menu:
# Ctrl+Q asks, Cancel keeps the window as it shows the turned picture, and Save from the
# question writes the turned picture through the save panel and quits. An opened picture turned
# the same way is no unsaved change: Ctrl+Q quits at once and the next launch shows it turned.
# A saved catalog loses an item (Delete): Ctrl+Q asks, Cancel keeps the change, and Save from
# the question writes it into the catalog, which opens again without the item and unedited.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" quit-with-unsaved-picture-and-browser.sh <program>
set -euo pipefail
program=$1
here=$(dirname "$0")
for tool in xclip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
source "$here/fresh-home.sh"
source "$here/session-steps.sh"

clipboard=
trap 'if [ -n "$clipboard" ]; then kill "$clipboard" 2>/dev/null || true; fi; leave_fresh_home' EXIT
cd "$home"

# New Image from Clipboard has no shortcut of its own: the person gives it one, as the Keyboard
# Shortcuts panel would (Ctrl+Shift+J).
mkdir -p "$XDG_DATA_HOME/tessellaray"
python3 - "$XDG_DATA_HOME/tessellaray/Keyboard Shortcuts.plist" <<'PY'
import plistlib, sys
command, shift = 0x100000, 0x20000
entry = {"action": "newImageDocument:", "tag": 0, "key": "j", "modifiers": command | shift, "alternate": False}
with open(sys.argv[1], "wb") as handle:
    plistlib.dump({"Shortcuts": [entry]}, handle)
PY

active_name() { xdotool getwindowname "$(xdotool getactivewindow 2>/dev/null)" 2>/dev/null || true; }
# A question of the program: a dialog in front, named after the program.
question_shows() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null) || return 1
  [ "$(xdotool getwindowname "$active" 2>/dev/null)" = Tessellaray ] \
    && xprop -id "$active" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG
}
no_question() { ! question_shows; }
save_panel_shows() { [ "$(active_name)" = "Save As" ]; }
running() { kill -0 "$pid" 2>/dev/null; }
keys() { xdotool key --delay 120 "$@" 2>/dev/null || true; }
front() {
  local window
  window=$(find_window "$1")
  [ -n "$window" ] || fail "no window \"$1\""
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
}
launch() {
  "$program" "$@" 2>>"$home/program.log" &
  pid=$!
}
# Ctrl+Q in the window until a question shows (a key pressed while the window was still taking
# the focus is lost).
ask_to_quit() {
  local tries=0
  front "$1"
  keys ctrl+q
  until wait_for 5 question_shows; do
    running || fail "the program quit without asking about the unsaved changes"
    tries=$((tries + 1))
    [ "$tries" -lt 3 ] || fail "Ctrl+Q showed no question"
    front "$1"
    keys ctrl+q
  done
}
# Escape is the question's Cancel; Return its first button, Save.
answer_cancel() { keys Escape; wait_for 10 no_question || fail "the question stayed after Cancel"; }
quit_ends() {
  timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with $status"
}
# What the window shows, with the pointer out of the way.
shown() { xdotool mousemove 0 0; window_picture "$(find_window "$1")"; }
# The colour at (x, y) of a picture file, as "r g b".
colour_at() {
  ffmpeg -v error -i "$1" -vf "format=rgb24,crop=1:1:$2:$3" -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | xargs
}
reddish() { read -r r g b <<<"$1"; [ "$r" -gt 200 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
bluish() { read -r r g b <<<"$1"; [ "$b" -gt 200 ] && [ "$r" -lt 60 ] && [ "$g" -lt 60 ]; }

step "a pasted picture, turned: Ctrl+Q asks, Cancel keeps it as it shows"
# 320 × 200, red on the left, blue on the right: turned right, red comes to the top.
ffmpeg -v error -f lavfi -i color=red:size=160x200 -f lavfi -i color=blue:size=160x200 \
  -filter_complex hstack -frames:v 1 "$home/halves.png"
xclip -quiet -selection clipboard -t image/png -i "$home/halves.png" >/dev/null 2>&1 &
clipboard=$!
launch
wait_for 60 window_shows '^Tessellaray$' || fail "the program showed no window"
front '^Tessellaray$'
keys ctrl+shift+j
picture=$(await_window '^Untitled\*$' 20) || fail "New Image from Clipboard made no edited picture"
before=$(shown '^Untitled\*$')
# The context menu's last command is Rotate Right.
front '^Untitled\*$'
xdotool mousemove --window "$picture" 160 150 click 3
sleep 1
keys Up Return
turned_shows() { [ "$(shown '^Untitled\*$')" != "$before" ]; }
wait_for 10 turned_shows || fail "Rotate Right did not turn the picture"
turned=$(shown '^Untitled\*$')
ask_to_quit '^Untitled\*$'
answer_cancel
running || fail "Cancel quit the program"
window_shows '^Untitled\*$' || fail "the picture was lost after Cancel"
[ "$(shown '^Untitled\*$')" = "$turned" ] || fail "the picture is no longer turned after Cancel"

step "Save from the question writes the turned picture and quits"
ask_to_quit '^Untitled\*$'
keys Return
wait_for 10 save_panel_shows || fail "no save panel for the picture"
sleep 0.5
keys ctrl+a
xdotool type --delay 30 "$home/turned"
keys Return
quit_ends
saved=$(ls "$home"/turned.* 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "the picture was not saved: $(ls "$home")"
size=$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$saved")
[ "$size" = "200,320" ] || fail "the saved picture is $size, not turned to 200,320"
reddish "$(colour_at "$saved" 100 40)" || fail "the top of the saved picture is not red: $(colour_at "$saved" 100 40)"
bluish "$(colour_at "$saved" 100 280)" || fail "the bottom of the saved picture is not blue"

step "an opened picture, turned: the turn is how its window shows it, kept with the window"
# A file's picture is never written over by a plain Save: turning it changes its window, not
# the document, so Ctrl+Q quits without a question and the next launch shows it turned again.
launch "$home/halves.png"
picture=$(await_window '^halves\.png$' 60) || fail "no window for halves.png"
before=$(shown '^halves\.png$')
# Below Rotate Right the menu of a file has Label, Rating and Show in File Manager.
front '^halves\.png$'
xdotool mousemove --window "$picture" 160 150 click 3
sleep 1
keys Up Up Up Up Return
turned_shows() { [ "$(shown '^halves\.png$')" != "$before" ]; }
wait_for 10 turned_shows || fail "Rotate Right did not turn the opened picture"
turned=$(shown '^halves\.png$')
window_shows '^halves\.png\*$' && fail "turning an opened picture marked it edited"
front '^halves\.png$'
keys ctrl+q
quit_ends
launch
wait_for 60 window_shows '^halves\.png$' || fail "the picture's window did not come back"
shows_turned() { [ "$(shown '^halves\.png$')" = "$turned" ]; }
wait_for 10 shows_turned || fail "the picture came back unturned"
front '^halves\.png$'
keys ctrl+q
quit_ends

step "a saved catalog that lost an item: Ctrl+Q asks, Cancel keeps the change"
mkdir -p "$home/pictures"
for colour in red green blue; do
  ffmpeg -v error -f lavfi -i "color=$colour:size=320x240" -frames:v 1 "$home/pictures/$colour.jpg"
done
catalog_count() {
  python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM BrowserItem").fetchone()[0])' \
    "$home/Trip.brsr"
}
launch --browse "$home"/pictures/{red,green,blue}.jpg
wait_for 60 window_shows '^Untitled' || fail "no browser window appeared"
# Saving waits until the thumbnails are in.
open_save_panel() {
  front '^Untitled'
  keys ctrl+shift+s
  wait_for 2 save_panel_shows
}
wait_for 60 open_save_panel || fail "no save panel for the browser"
keys ctrl+a
xdotool type --delay 30 "$home/Trip"
keys Return
wait_for 20 window_shows '^Trip\.brsr$|^Trip$' || fail "the browser was not saved: $(ls "$home")"
[ "$(catalog_count)" = 3 ] || fail "the catalog holds $(catalog_count) items, not 3"
name=$(xdotool getwindowname "$(find_window '^Trip')")
front "^${name//./\\.}\$"
# The first item (blue, in the order by path), clicked and deleted, leaves the browser.
xdotool mousemove --window "$(find_window "^${name//./\\.}\$")" 200 250 click 1
keys Delete
wait_for 10 window_shows "^${name//./\\.}\\*\$" || fail "deleting an item did not mark the browser edited"
ask_to_quit "^${name//./\\.}\\*\$"
answer_cancel
running || fail "Cancel quit the program"
window_shows "^${name//./\\.}\\*\$" || fail "the change was lost after Cancel"
[ "$(catalog_count)" = 3 ] || fail "Cancel wrote the catalog"

step "Save from the question writes the catalog; it opens again without the item"
ask_to_quit "^${name//./\\.}\\*\$"
keys Return
quit_ends
[ "$(catalog_count)" = 2 ] || fail "the catalog holds $(catalog_count) items after Save, not 2"
python3 - "$home/Trip.brsr" <<'PY' || fail "the deleted item is still in the catalog"
import plistlib, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
names = [plistlib.loads(value) for key, value in db.execute("SELECT key, value FROM metadata")
         if key == "com_tessellaray_Tessellaray_ItemNames"]
sys.exit(not names or sorted(names[0]) != ["green.jpg", "red.jpg"])
PY
launch "$home/Trip.brsr"
wait_for 60 window_shows "^${name//./\\.}\$" || fail "the catalog did not open again unedited"
front "^${name//./\\.}\$"
keys ctrl+q
quit_ends
echo "quit with an unsaved picture and browser: ok"
