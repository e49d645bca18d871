#!/usr/bin/env bash
# Browsing as a new user would, with the real program under a virtual X server and a fresh
# home: browse a few pictures and a movie from the command line into a new browser, make the
# thumbnails bigger and show the names, save the browser as a catalog, quit, and open the
# catalog again. The catalog must hold the items in their order, and the reopened window must
# come back with its size, place, thumbnail size, display mode and scroll position.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" browse-save-reopen.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
cd "$home"

geometry() { xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
# A value of the browser's window state, as the catalog's extended attribute keeps it.
state() {
  python3 - "$home/Trip.brsr" "$1" <<'PY'
import os, plistlib, sys
state = plistlib.loads(os.getxattr(sys.argv[1], "user.com.tessellaray.Tessellaray.BrowserState"))
print(state.get(sys.argv[2], ""))
PY
}
# The catalog's items as other programs see them: their names (the store lists them for the
# file manager's previews), their kinds in the browser's own order, and how many thumbnails the
# thumbnail services made for them.
catalog_items() {
  python3 - "$home/Trip.brsr" <<'PY'
import plistlib, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
names = [plistlib.loads(value) for key, value in db.execute("SELECT key, value FROM metadata")
         if key == "com_tessellaray_Tessellaray_ItemNames"]
thumbnails = db.execute("SELECT count(*) FROM ThumbnailData").fetchone()[0]
kinds = ["movie" if "mp4" in row[0] or "mpeg" in row[0] else "picture"
         for row in db.execute('SELECT type FROM BrowserItem ORDER BY "index"')]
print(" ".join(sorted(names[0]) if names else []), "|", " ".join(kinds), "|", thumbnails, "thumbnails")
PY
}
quit() {
  press "$1" ctrl+q 2>/dev/null || true
  timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
  wait "$pid" || fail "the program exited with $?"
  pid=
}
saved() { [ -s "$home/Trip.brsr" ]; }
same_geometry() { [ "$(geometry "$1")" = "$before" ]; }
items="blue.jpg clip.mp4 green.jpg red.jpg | picture picture picture movie | 4 thumbnails"
has_state() { [ -n "$(state thsz 2>/dev/null)" ]; }

step "Make a folder of three pictures and a movie"
mkdir -p "$home/pictures"
for colour in red green blue; do
  ffmpeg -loglevel error -f lavfi -i "color=$colour:size=320x240" -frames:v 1 "$home/pictures/$colour.jpg"
done
ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=160x120:rate=10 -pix_fmt yuv420p "$home/pictures/clip.mp4"

step "Browse them"
"$program" --browse "$home"/pictures/{red,green,blue}.jpg "$home/pictures/clip.mp4" 2>"$home/program.log" &
pid=$!
window=$(await_window '^Untitled' 60) || fail "no browser window appeared"

step "Bigger thumbnails, with names"
# The browser starts at the size that fits two rows on the screen; Smaller steps down to a
# multiple of 64, Bigger back up.
press "$window" ctrl+minus
press "$window" ctrl+minus
press "$window" ctrl+equal
press "$window" ctrl+alt+2

step "Save As a catalog"
# Saving waits until the thumbnails are in.
open_save_panel() {
  press "$window" ctrl+shift+s
  wait_for 2 window_shows '^Save'
}
wait_for 60 open_save_panel || fail "no save panel appeared"
panel=$(await_window '^Save' 10) || fail "no window matching ^Save showed"
press "$panel" ctrl+a
xdotool type --delay 20 Trip
xdotool key Return
wait_for 30 saved || fail "no catalog was written: $(ls "$home")"
window=$(await_window '^Trip' 20) || fail "the window does not show the catalog's name"
before=$(geometry "$window")

step "Close the window and quit"
# Closing a browser writes its window state into the catalog's attributes.
press "$window" ctrl+w
wait_for 20 has_state || fail "closing the window did not write its state into the catalog's attributes"
size_before=$(state thsz)
# Smaller, Smaller, Bigger from the ideal size ends on a multiple of 64 below it.
[ $((size_before % 64)) -eq 0 ] && [ "$size_before" -lt 384 ] || fail "the thumbnail size did not change: $size_before"
scroll_before=$(state scrp)
[ "$(state brdm)" = 2 ] || fail "the display mode was not kept: $(state brdm)"
[ "$(state scrt)" = 2 ] || fail "the order by path was not kept: $(state scrt)"
[ "$(catalog_items)" = "$items" ] || fail "the catalog does not hold the items: $(catalog_items)"
wait_for 20 window_shows '^Tessellaray$' || fail "no main-menu window after the browser closed"
quit "$(find_window '^Tessellaray$')"

step "Open the catalog again"
"$program" "$home/Trip.brsr" 2>>"$home/program.log" &
pid=$!
window=$(await_window '^Trip' 60) || fail "the catalog's window did not appear"
# The window manager keeps the place the program asks for: the frame comes back exactly.
wait_for 10 same_geometry "$window" || fail "the window came back at $(geometry "$window"), not $before"
quit "$window"

step "Start again: the window comes back as it was left"
"$program" 2>>"$home/program.log" &
pid=$!
window=$(await_window '^Trip' 60) || fail "the catalog's window was not restored"
wait_for 10 same_geometry "$window" || fail "the window was restored at $(geometry "$window"), not $before"
press "$window" ctrl+w
wait_for 20 window_shows '^Tessellaray$' || fail "the browser window did not close"
[ "$(state thsz)" = "$size_before" ] || fail "the thumbnail size came back as $(state thsz), not $size_before"
[ "$(state brdm)" = 2 ] || fail "the display mode came back as $(state brdm)"
[ "$(state scrt)" = 2 ] || fail "the order came back as $(state scrt)"
[ "$(state scrp)" = "$scroll_before" ] || fail "the scroll position came back as $(state scrp)"
[ "$(catalog_items)" = "$items" ] || fail "the items changed: $(catalog_items)"
quit "$(find_window '^Tessellaray$')"
echo "browse, save and reopen: ok"
