#!/usr/bin/env bash
# Quitting with unsaved work, as a user meets it, under a virtual X server with a window manager
# and a fresh home. A movie is cut (marks in and out, Ctrl+X) and Ctrl+Q asks about it: Cancel
# keeps the program and the cut, Don't Save quits and leaves the file as it was. Then the cut is
# saved from the question (its save panel). Then a contact sheet of the movie, an untitled
# picture, is made beside a cut: Ctrl+Q asks once about both documents; Cancel keeps both,
# Review Changes asks about each, front window first: the picture is saved through its panel,
# the movie's changes are given up, and the program quits. Last, a log-out through a session
# manager asks the same: Cancel cancels the log-out, Don't Save lets the session end the program.
# Every quit keeps the windows for the next launch and ends without a queue left to the
# process's end.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" quit-with-unsaved-changes.sh <program> \
#           <e2e-session-manager>
set -euo pipefail
program=$1
session_manager=$2
here=$(dirname "$0")
source "$here/fresh-home.sh"
source "$here/session-steps.sh"

cd "$home"

movie=s4.mp4
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=8" -f lavfi \
  -i "sine=frequency=440:duration=8" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$home/$movie"
duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }
original=$(duration "$home/$movie")

# The contact sheet has no shortcut of its own: the person gives it one, as the Keyboard
# Shortcuts panel would (Ctrl+Shift+K).
mkdir -p "$XDG_DATA_HOME/tessellaray"
python3 - "$XDG_DATA_HOME/tessellaray/Keyboard Shortcuts.plist" <<'PY'
import plistlib, sys
command, shift = 0x100000, 0x20000
entry = {"action": "createContactSheet:", "tag": 0, "key": "k", "modifiers": command | shift, "alternate": False}
with open(sys.argv[1], "wb") as handle:
    plistlib.dump({"Shortcuts": [entry]}, handle)
PY

active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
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
# Keys go to the window in front, as a person's do.
keys() { xdotool key --delay 120 "$@" 2>/dev/null || true; }
front() {
  local window
  window=$(find_window "$1")
  [ -n "$window" ] || fail "no window \"$1\""
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
}
# Through the command before the program, when one is given (the session manager); its input is
# the script's own.
launch() {
  "$@" "$program" "$home/$movie" <&0 2>>"$home/program.log" &
  pid=$!
  wait_for 60 window_shows "^${movie//./\\.}\$" || fail "no window for $movie appeared"
  sleep 1
}
cut_movie() {
  front "^${movie//./\\.}"
  # From the start, ten frames marked and cut.
  keys i Right Right Right Right Right Right Right Right Right Right o
  sleep 0.3
  keys ctrl+x
  wait_for 10 window_shows "^${movie//./\\.}\\*\$" || fail "the cut did not mark the movie edited"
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
# The question's buttons: Return takes the first (Save, Review Changes…), Escape Cancel, and two
# Tabs from the first reach the third (Don't Save, Discard Changes).
answer_cancel() { keys Escape; wait_for 10 no_question || fail "the question stayed after Cancel"; }
answer_third() { keys Tab Tab space; }
save_in_panel() {
  wait_for 10 save_panel_shows || fail "no save panel for $1"
  sleep 0.5
  # The panel proposes a name in its folder (this home): the typed name replaces it.
  keys ctrl+a
  xdotool type --delay 30 "$1"
  keys Return
}
quit_ends() {
  timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with $status"
  # Quitting still keeps the windows for the next launch.
  python3 - "$XDG_STATE_HOME/tessellaray/Windows.plist" "$1" <<'PY' || fail "the windows were not kept at quit"
import plistlib, sys
with open(sys.argv[1], "rb") as handle:
    windows = plistlib.load(handle)["windows"]
if len(windows) < int(sys.argv[2]):
    sys.exit(f"{len(windows)} windows kept, {sys.argv[2]} expected")
PY
  if grep -q "destroyed off the main thread" "$home/program.log"; then
    fail "a queue was left to the end of the process"
  fi
  rm -f "$XDG_STATE_HOME/tessellaray/Windows.plist"
}

step "a cut movie: Cancel keeps the program and the cut"
launch
cut_movie
ask_to_quit "^${movie//./\\.}"
answer_cancel
running || fail "Cancel quit the program"
window_shows "^${movie//./\\.}\\*\$" || fail "the cut was lost after Cancel"

step "Don't Save quits and leaves the file as it was"
ask_to_quit "^${movie//./\\.}"
answer_third
quit_ends 1
[ "$(duration "$home/$movie")" = "$original" ] || fail "the movie file changed without a save"
# The quit still records the open movie among the recent items.
python3 - "$XDG_DATA_HOME/tessellaray/Recent Items.sqlite" <<'PY' || fail "the movie was not recorded as a recent item"
import sqlite3, sys
sys.exit(sqlite3.connect(sys.argv[1]).execute("select count(*) from RecentItem").fetchone()[0] < 1)
PY

step "Save from the question writes the cut through the save panel"
launch
cut_movie
ask_to_quit "^${movie//./\\.}"
keys Return
save_in_panel s4-cut
quit_ends 1
saved=$(ls "$home"/s4-cut.* 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "the cut movie was not saved"
python3 -c "import sys; sys.exit(not float(sys.argv[1]) < float(sys.argv[2]) - 0.2)" \
  "$(duration "$saved")" "$original" || fail "the saved movie is not the cut one"

step "an untitled contact sheet and a cut movie: one question for both"
launch
cut_movie
keys ctrl+shift+k
wait_for 20 window_shows '^Contact Sheet$' || fail "the contact sheet did not open"
# Its pictures arrive from the frame companion before it can be made.
sleep 4
front '^Contact Sheet$'
keys Return
wait_for 20 window_shows '^s4 .*\*$' || fail "no unsaved contact-sheet picture appeared"
ask_to_quit '^s4 .*\*$'
answer_cancel
running || fail "Cancel of the review quit the program"
window_shows '^s4 .*\*$' || fail "the contact sheet was lost after Cancel"
window_shows "^${movie//./\\.}\\*\$" || fail "the cut was lost after Cancel of the review"

step "Review Changes: the picture is saved, the movie's changes given up"
ask_to_quit '^s4 .*\*$'
keys Return
# The front window's document first: the picture. (Were the movie asked first, its panel would
# write a movie and the picture's changes would be given up: the files below tell.)
sleep 1
wait_for 10 question_shows || fail "Review Changes asked about no document"
keys Return
save_in_panel sheet
# Then the movie, brought to the front for its question.
sleep 1
wait_for 20 question_shows || fail "no question about the movie after the picture was saved"
answer_third
quit_ends 2
saved=$(ls "$home"/sheet.* 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "the contact sheet was not saved"
python3 - "$saved" <<'PY' || fail "the saved contact sheet is no picture"
import sys
with open(sys.argv[1], "rb") as handle:
    head = handle.read(8)
sys.exit(not (head.startswith(b"\xff\xd8") or head.startswith(b"\x89PNG")))
PY
[ "$(duration "$home/$movie")" = "$original" ] || fail "the movie file changed without a save"

step "a log-out asks too: Cancel cancels the log-out"
# The session manager starts the program and reads its commands from a pipe.
mkfifo "$home/session"
exec 3<>"$home/session"
launch "$session_manager" <&3 >"$home/session.log"
wait_for 20 grep -q '^registered$' "$home/session.log" || fail "the program did not join the session"
cut_movie
echo logout >&3
wait_for 10 question_shows || fail "the log-out did not ask about the unsaved changes"
answer_cancel
wait_for 10 grep -q '^cancelled$' "$home/session.log" || fail "Cancel did not cancel the log-out"
sleep 1
running || fail "the program ended with the cancelled log-out"
window_shows "^${movie//./\\.}\\*\$" || fail "the cut was lost when the log-out was cancelled"

step "Don't Save lets the session end the program"
echo logout >&3
wait_for 10 question_shows || fail "the second log-out did not ask"
answer_third
wait_for 10 grep -q '^ended$' "$home/session.log" || fail "the log-out did not go on after Don't Save"
quit_ends 1
[ "$(duration "$home/$movie")" = "$original" ] || fail "the movie file changed without a save"
echo "quit with unsaved changes: ok"
