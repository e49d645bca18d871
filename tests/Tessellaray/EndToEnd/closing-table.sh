#!/usr/bin/env bash
# Every way out of every window, as one table: each row opens a window kind (a picture, a movie,
# a browser, an untitled picture, a panel the menus open, the main-menu window), leaves it clean
# or edits it, and closes it one way (File > Close, Ctrl+W, the frame's close button clicked,
# `wmctrl -c`, Escape, Ctrl+Q), answering the question about unsaved changes where one comes.
# After each row the window is gone (or kept, where the answer was Cancel), the program still
# answers (its Window menu opens and lists no closed window), a document closed that way is
# forgotten (opened again, it shows again), a modal panel's run has ended (the next row's keys
# work), and a panel closed by the window manager comes back when asked. One program session
# serves the rows until a row quits it; the next row starts it again. The relinking progress
# panel, however it goes, stops the relink as its Cancel does, and the summary then comes up
# on the screen over the browser; both are checked centred over it.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" closing-table.sh <program>
set -euo pipefail
program=$1
here=$(dirname "$0")
for tool in xclip sqlite3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
source "$here/fresh-home.sh"
source "$here/session-steps.sh"
clipboard=
watchdog=
trap 'if [ -n "$clipboard" ]; then kill "$clipboard" 2>/dev/null || true; fi
      if [ -n "$watchdog" ]; then kill "$watchdog" 2>/dev/null || true; fi; leave_fresh_home' EXIT
cd "$home"
# A table that hangs leaves evidence too: a minute before CTest's limit (900 seconds, or
# $TL_CLOSING_TABLE_LIMIT) the screen, the logs and a stack of every thread of the program are
# kept, with the row it hung at, and the table ends there (the program, stopped for its stack,
# would fail the row it is in for another reason).
trap 'exit 1' TERM
(
  # (Its sleep goes with it: left behind, it would hold CTest's output open.)
  trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
  sleep $((${TL_CLOSING_TABLE_LIMIT:-900} - 60)) &
  sleeper=$!
  wait "$sleeper"
  echo "HUNG: the table is still running near its limit, at: $(cat "$home/row" 2>/dev/null)" >&2
  keep_failure_evidence
  cat "$home/row" >"$failure_folder/row.txt" 2>/dev/null || true
  program_pid=$(cat "$home/program.pid" 2>/dev/null) || true
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    timeout 50 gdb -batch -p "$program_pid" -ex "thread apply all bt" >"$failure_folder/program-stack.txt" 2>&1 || true
    echo "--- the program's stack is in $failure_folder/program-stack.txt" >&2
  fi
  kill -TERM $$
) &
watchdog=$!

# The rows. kind: what is opened; state: clean or edited; way: how it is closed; answer: what
# the question about unsaved changes is answered (- where none comes); then what must follow:
# closed, kept (the window stays), quits (the program ends).
table=$(
  cat <<'ROWS'
picture            clean   menu     -          closed
picture            clean   ctrl+w   -          closed
picture            clean   button   -          closed
picture            clean   wmctrl   -          closed
movie              clean   menu     -          closed
movie              clean   button   -          closed
movie              edited  button   cancel     kept
movie              edited  button   dont-save  closed
movie              edited  wmctrl   dont-save  closed
movie              edited  ctrl+w   dont-save  closed
browser            clean   ctrl+w   -          closed
browser            clean   button   -          closed
browser            clean   wmctrl   -          closed
untitled-picture   edited  button   dont-save  closed
untitled-picture   edited  wmctrl   cancel     kept
untitled-picture   edited  wmctrl   dont-save  closed
recent-items       edited  escape   -          closed
recent-items       edited  button   -          closed
recent-items       edited  wmctrl   -          closed
start-slideshow    clean   escape   -          closed
start-slideshow    clean   button   -          closed
start-slideshow    clean   wmctrl   -          closed
play-for           clean   escape   -          closed
play-for           clean   button   -          closed
play-for           clean   wmctrl   -          closed
keyboard-shortcuts clean   ctrl+w   -          closed
keyboard-shortcuts clean   button   -          closed
keyboard-shortcuts clean   wmctrl   -          closed
set-shortcut       edited  button   -          closed
set-shortcut       edited  wmctrl   -          closed
preferences        edited  ctrl+w   -          closed
preferences        edited  button   -          closed
preferences        edited  wmctrl   -          closed
log                clean   wmctrl   -          closed
movie              edited  button   dont-save  closed
movie              clean   ctrl+q   -          quits
movie              edited  ctrl+q   cancel     kept
movie              edited  ctrl+q   dont-save  quits
relink             clean   cancel   -          closed
relink             clean   escape   -          closed
relink             clean   button   -          closed
relink             clean   wmctrl   -          closed
relink             clean   finish   -          closed
main-menu          clean   button   -          quits
main-menu          clean   wmctrl   -          quits
ROWS
)

step "make the files"
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240" -frames:v 1 "$home/picture.png"
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=4" -c:v libx264 -pix_fmt yuv420p "$home/movie.mp4"
# A tree of 20,000 files under the home folder, where relinked pictures are moved to.
python3 - "$home/tree" <<'PY'
import os, sys
for folder in range(200):
    path = os.path.join(sys.argv[1], "folder%03d" % folder)
    os.makedirs(path)
    for name in range(100):
        open(os.path.join(path, "file%03d" % name), "w").close()
PY
# The picture on the clipboard, for New Image from Clipboard (again each time: a cut in a movie
# takes the clipboard).
copy_picture() {
  if [ -n "$clipboard" ]; then kill "$clipboard" 2>/dev/null || true; fi
  xclip -quiet -selection clipboard -t image/png -i "$home/picture.png" >/dev/null 2>&1 &
  clipboard=$!
  sleep 0.3
}
# Commands without keys of their own get keys, as the Keyboard Shortcuts panel gives them.
mkdir -p "$XDG_DATA_HOME/tessellaray"
python3 - "$XDG_DATA_HOME/tessellaray/Keyboard Shortcuts.plist" <<'PY'
import plistlib, sys
command, shift = 0x100000, 0x20000
keys = {"newImageDocument:": "j", "runRecentItemsPanel:": "y", "runStartSlideshowPanel:": "u",
        "showKeyboardShortcutsPanel:": "k", "showLogPanel:": "l", "relinkSelection:": "r"}
entries = [{"action": action, "tag": 0, "key": key, "modifiers": command | shift, "alternate": False}
           for action, key in keys.items()]
with open(sys.argv[1], "wb") as handle:
    plistlib.dump({"Shortcuts": entries}, handle)
PY
recent_items="$XDG_DATA_HOME/tessellaray/Recent Items.sqlite"
shortcuts_file="$XDG_DATA_HOME/tessellaray/Keyboard Shortcuts.plist"
preferences_file="$XDG_CONFIG_HOME/tessellaray/com.tessellaray.Tessellaray.plist"
# A preference as the preferences file holds it (empty while it holds none).
preference() {
  python3 - "$preferences_file" "$1" <<'PY' 2>/dev/null || true
import plistlib, sys
with open(sys.argv[1], "rb") as handle:
    print(plistlib.load(handle).get(sys.argv[2], ""))
PY
}
# "Open files in place", the General pane's first choice: 1 (its factory value), 2 or 3.
open_in_place_is() { [ "$(preference OpenInPlace)" = "$1" ] || { [ "$1" = 1 ] && [ -z "$(preference OpenInPlace)" ]; }; }

running() { [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; }
keys() { xdotool key --clearmodifiers --delay 100 "$@" 2>/dev/null || true; }
# The window in front, given the keyboard as a click on it would.
front() {
  local window
  window=$(find_window "$1")
  [ -n "$window" ] || fail "no window \"$1\""
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.2
}
# A question of the program: a dialog in front, named after the program.
question_shows() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null) || return 1
  [ "$(xdotool getwindowname "$active" 2>/dev/null)" = Tessellaray ] &&
    xprop -id "$active" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG
}
no_question() { ! question_shows; }
# The window's frame on the screen, decorations included: x y width height, and the height of
# its title bar.
frame_of() {
  local x y width height left right top bottom
  read -r x y width height < <(xwininfo -id "$1" |
    sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs)
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,) || true
  echo "$((x - ${left:-0})) $((y - ${top:-0})) $((width + ${left:-0} + ${right:-0})) $((height + ${top:-0} + ${bottom:-0})) ${top:-0} ${right:-0}"
}
# The frame's close button: the last button of openbox's title bar, at its right end.
click_close_button() {
  local x y width height top right
  read -r x y width height top right < <(frame_of "$1")
  [ "$top" -gt 0 ] || fail "the window \"$(xdotool getwindowname "$1")\" has no title bar to click"
  xdotool mousemove $((x + width - right - 13)) $((y + top / 2)) click 1
  xdotool mousemove 0 0
}
# The titles of the program's visible windows, for the messages.
shown_titles() {
  local id
  for id in $(program_windows); do printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null)"; done
}

# The Window menu of the main-menu window, opened by a click on the menu bar: its height tells
# how many windows it lists. Closed again with Escape. Prints the height.
window_menu_height() {
  local main before mx my opened height
  main=$(find_window '^Tessellaray$')
  [ -n "$main" ] || return 1
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  before=$(program_windows)
  xdotool mousemove --window "$main" "$window_menu_x" 10 click 1
  opened=
  menu_opened() {
    opened=$(new_menu "$before")
    [ -n "$opened" ]
  }
  wait_for 10 menu_opened || return 1
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$opened")"
  height=$HEIGHT
  keys Escape
  wait_for 10 eval '[ "$(program_windows)" = "$before" ]' || true
  xdotool mousemove 0 0
  echo "$height"
}

# Whether the program can be given a mount namespace of its own in which the home folder is a
# volume by itself (a bind mount of it), as a home folder on its own disk is.
home_volume_possible() {
  command -v unshare >/dev/null 2>&1 &&
    unshare --user --map-root-user --mount sh -c 'mount --bind "$1" "$1"' sh "$home" 2>/dev/null
}
# Starts a session of the program; with "home-volume", with the home folder a volume of its own.
start_program() {
  # Each session starts with the main-menu window alone: no windows of the last one come back.
  rm -f "$XDG_STATE_HOME/tessellaray/Windows.plist"
  if [ "${1:-}" = home-volume ]; then
    unshare --user --map-root-user --mount sh -c 'mount --bind "$1" "$1" && shift && exec "$@"' \
      sh "$home" "$program" 2>>"$home/program.log" &
  else
    "$program" 2>>"$home/program.log" &
  fi
  pid=$!
  echo "$pid" >"$home/program.pid"
  wait_for 60 window_shows '^Tessellaray$' || fail "the program showed no main-menu window"
  sleep 0.5
}
quit_program() {
  if ! running; then pid=; return; fi
  front '^Tessellaray$'
  keys ctrl+q
  program_ended || fail "Ctrl+Q did not quit the program"
}
program_ended() {
  timeout 60 tail --pid="$pid" -f /dev/null || return 1
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program exited with $status"
}
# Hands a file to the running program, as a second launch does.
hand_over() { "$program" "$1" 2>>"$home/program.log" || fail "the second launch with $1 failed"; }

# Opens the row's window and edits it when asked; sets $title, the pattern of its title.
open_kind() {
  local kind=$1 state=$2
  case $kind in
  picture)
    title='^picture\.png'
    hand_over "$home/picture.png"
    ;;
  movie)
    title='^movie\.mp4'
    hand_over "$home/movie.mp4"
    ;;
  browser)
    title='^Untitled'
    front '^Tessellaray$'
    keys ctrl+n
    ;;
  untitled-picture)
    title='^Untitled( [0-9]+)?\*$'
    copy_picture
    front '^Tessellaray$'
    keys ctrl+shift+j
    ;;
  recent-items)
    title='^Recent Items$'
    front '^Tessellaray$'
    keys ctrl+shift+y
    ;;
  start-slideshow | play-for)
    title='^Start Slideshow$'
    front '^Tessellaray$'
    keys ctrl+shift+u
    ;;
  keyboard-shortcuts | set-shortcut)
    title='^Keyboard Shortcuts$'
    front '^Tessellaray$'
    keys ctrl+shift+k
    ;;
  preferences)
    # Titled after its pane.
    title='^General$'
    front '^Tessellaray$'
    keys ctrl+comma
    ;;
  log)
    title='^Log$'
    front '^Tessellaray$'
    keys ctrl+shift+l
    ;;
  relink)
    # The progress panel is $relink_panel (its title is the program's, as an alert's is), the
    # browser $browser.
    title=
    start_relink
    return
    ;;
  main-menu)
    title='^Tessellaray$'
    ;;
  esac
  wait_for 30 window_shows "$title" || fail "no window \"$title\" opened for the $kind row (shown: $(shown_titles))"
  sleep 0.5
  if [ "$kind" = play-for ]; then
    # Play Options is the panel's pop-up button beside the play mode; its last item is the timed
    # play. Chosen by keys from the panel's focus chain it is reached the same as by the mouse.
    front '^Start Slideshow$'
    open_play_for || fail "Play For opened no panel"
    title='^Play For$'
  fi
  if [ "$kind" = set-shortcut ]; then
    shortcuts_before=$(md5sum <"$shortcuts_file")
    open_set_keyboard_shortcut "$(find_window "$title")" || fail "Set Keyboard Shortcut did not open"
    title='^Set Keyboard Shortcut$'
    sleep 0.5
  fi
  if [ "$state" = edited ]; then
    edit_kind "$kind"
  fi
}

edit_kind() {
  case $1 in
  movie)
    front "$title"
    # Ten frames from the start, marked and cut.
    keys i Right Right Right Right Right Right Right Right Right Right o
    sleep 0.3
    keys ctrl+x
    wait_for 10 window_shows '^movie\.mp4\*$' || fail "the cut did not mark the movie edited"
    ;;
  recent-items)
    # Every entry selected and deleted: marks only, until OK.
    front "$title"
    keys ctrl+a Delete
    sleep 0.5
    ;;
  set-shortcut)
    # A key without Ctrl, which the panel refuses: it waits on for a shortcut.
    front "$title"
    keys F7
    sleep 0.3
    ;;
  preferences)
    # The first choice, "Open files in place", one down: stored at once, as chosen.
    open_in_place_is 1 || fail "\"Open files in place\" does not start at its factory value"
    choose_open_in_place Down
    wait_for 10 open_in_place_is 2 || fail "the choice made in the preferences was not stored"
    ;;
  untitled-picture) ;;
  esac
}

# The program's visible window named after it of the window type given (UTILITY: a panel,
# DIALOG: an alert), transient for window $2 when given: prints its id.
named_window() {
  local id
  for id in $(program_windows); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Tessellaray ] || continue
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" || continue
    [ -z "${2:-}" ] || xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "$(printf '0x%x$' "$2")" || continue
    echo "$id"
    return 0
  done
  return 1
}
relink_panel_gone() { ! named_window UTILITY >/dev/null; }
# Thirty pictures browsed into a new browser; three of them then moved into the tree and the
# rest deleted, all selected and Relink Selection asked for, on the first volume of the list
# (the whole disk, whose search takes minutes here) or, for a relink left to finish, on the
# last (the home folder, a volume of its own in this session). Returns with the progress panel
# on the screen, and checks that it came up over the browser.
start_relink() {
  local pictures=$home/relink-$rows sheet
  mkdir -p "$pictures" "$home/tree/relinked-$rows"
  # (Nothing in a row reads the table's rows: ffmpeg would take keys from them.)
  ffmpeg -y -v error -f lavfi -i "testsrc=size=64x48:rate=30" -frames:v 30 "$pictures/p%02d.png" </dev/null
  "$program" --browse "$pictures"/*.png </dev/null 2>>"$home/program.log" || fail "the second launch with --browse failed"
  wait_for 30 window_shows '^Untitled' || fail "the pictures were not browsed (shown: $(shown_titles))"
  browser=$(find_window '^Untitled')
  mv "$pictures"/p0[123].png "$home/tree/relinked-$rows/"
  rm "$pictures"/*.png
  front '^Untitled'
  keys ctrl+a ctrl+shift+r
  wait_for 20 eval 'sheet=$(named_window UTILITY "$browser")' || fail "Relink Selection showed no sheet"
  # The list of volumes has the focus: the first or the last chosen, then OK.
  xdotool windowactivate --sync "$sheet" 2>/dev/null || true
  if [ "$way" = finish ]; then keys End space; else keys Home space; fi
  keys Tab space
  if [ "$way" = finish ]; then
    # Three pictures found on a small volume may be relinked before the panel is looked for
    # (a busy machine runs the script late): the panel or the summary shows the relink ran. The
    # panel's placement is checked by the rows that close it.
    wait_for 30 eval 'named_window UTILITY >/dev/null || named_window DIALOG "$browser" >/dev/null' ||
      fail "the relink showed neither its progress panel nor its summary"
    return
  fi
  wait_for 30 eval 'relink_panel=$(named_window UTILITY)' || fail "the relink showed no progress panel"
  check_placed "$relink_panel" "the relinking progress panel" "$browser"
}
# After the relinking progress panel went (or, left to finish, the relink ended): the search
# has stopped, the summary comes up on the screen over the browser and goes with OK; the
# browser then closes without saving.
check_relink() {
  local summary limit=30
  # Twenty-seven searches of the whole disk take minutes: a summary in time shows that the
  # search stopped.
  [ "$1" != finish ] || limit=240
  wait_for "$limit" relink_panel_gone || fail "the progress panel stayed after $1"
  wait_for "$limit" eval 'summary=$(named_window DIALOG "$browser")' ||
    fail "no summary came up over the browser after $1 (shown: $(shown_titles))"
  check_placed "$summary" "the relinking summary" "$browser"
  xdotool windowactivate --sync "$summary" 2>/dev/null || true
  keys Return
  wait_for 10 eval '! named_window DIALOG "$browser" >/dev/null' || fail "the summary stayed after OK"
  if window_shows '^Log$'; then
    # Thumbnails of the deleted pictures that could not be made are logged.
    front '^Log$'
    keys ctrl+w
    wait_for 10 window_gone '^Log$' || fail "the Log panel did not close"
  fi
  front '^Untitled'
  keys ctrl+w
  answer dont-save
  wait_for 20 window_gone '^Untitled' || fail "the browser did not close after the relink"
  wait_for 20 window_shows '^Tessellaray$' || fail "with no window left, the main-menu window did not come"
  [ "$(wait_for 10 window_menu_height)" = "$empty_window_menu" ] || fail "the Window menu still lists a closed window"
}
# Clicks the Cancel button at the bottom right of panel $1.
click_cancel_button() {
  local x y width height
  read -r x y width height < <(xwininfo -id "$1" |
    sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs)
  xdotool mousemove $((x + width - 45)) $((y + height - 24)) click 1
  xdotool mousemove 0 0
}
# The screen's available area (the window manager's work area): x y width height.
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= *//; s/,//g' | cut -d' ' -f1-4; }
# Fails unless window $1 ($2 names it) lies inside the available area, centred over window $3
# (within 4 px: frames of odd sizes round).
check_placed() {
  local x y width height px py pwidth pheight dx dy area_x area_y area_width area_height
  read -r area_x area_y area_width area_height < <(work_area)
  read -r x y width height _ < <(frame_of "$1")
  read -r px py pwidth pheight _ < <(frame_of "$3")
  [ "$x" -ge "$area_x" ] && [ "$y" -ge "$area_y" ] && [ $((x + width)) -le $((area_x + area_width)) ] &&
    [ $((y + height)) -le $((area_y + area_height)) ] ||
    fail "$2, at $x $y $width $height, leaves the available area $area_x $area_y $area_width $area_height"
  dx=$(((2 * x + width) - (2 * px + pwidth)))
  dy=$(((2 * y + height) - (2 * py + pheight)))
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] ||
    fail "$2, at $x $y $width $height, is not centred over its window at $px $py $pwidth $pheight"
}

# Presses the keys given in "Open files in place", the first control of the preferences' General
# pane, which has the focus as the window opens (Up and Down step through its choices).
choose_open_in_place() {
  front "$title"
  keys "$@"
}

close_way() {
  local way=$1 window
  if [ "$kind" = relink ]; then window=$relink_panel; else window=$(find_window "$title"); fi
  # A relink left to finish closes nothing itself (its panel may already have gone).
  [ -n "$window" ] || [ "$way" = finish ] || fail "no window \"$title\" to close"
  case $way in
  menu)
    # File > Close: the menu bar's File menu, then its Close item, chosen by the mouse.
    choose_file_close "$window"
    ;;
  ctrl+w | escape | ctrl+q)
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.2
    keys "${way/escape/Escape}"
    ;;
  button)
    click_close_button "$window"
    ;;
  wmctrl)
    wmctrl -i -c "$window"
    ;;
  cancel)
    click_cancel_button "$window"
    ;;
  finish) ;;
  esac
}

answer() {
  case $1 in
  -) return ;;
  cancel)
    wait_for 10 question_shows || fail "no question about the unsaved changes"
    keys Escape
    wait_for 10 no_question || fail "the question stayed after Cancel"
    ;;
  dont-save)
    wait_for 10 question_shows || fail "no question about the unsaved changes"
    # The question's third button: Don't Save.
    keys Tab Tab space
    wait_for 10 no_question || fail "the question stayed after Don't Save"
    ;;
  esac
}

check_row() {
  local kind=$1 state=$2 way=$3 expected=$4
  [ "$kind" != relink ] || check_relink "$way"
  [ "$kind" = relink ] || case $expected in
  quits)
    program_ended || fail "the program did not quit"
    return
    ;;
  kept)
    sleep 0.5
    window_shows "$title" || fail "the window went although the answer was Cancel"
    running || fail "the program ended"
    ;;
  closed)
    wait_for 20 window_gone "$title" || fail "the window is still on the screen"
    running || fail "the program ended"
    ;;
  esac
  case $kind in
  picture | movie | browser | untitled-picture)
    if [ "$expected" = closed ]; then
      wait_for 20 window_shows '^Tessellaray$' || fail "with no window left, the main-menu window did not come"
      [ "$(wait_for 10 window_menu_height)" = "$empty_window_menu" ] ||
        fail "the Window menu still lists a closed window"
    fi
    ;;
  play-for)
    # The Start Slideshow panel it came from runs on, and answers its own Cancel.
    wait_for 10 window_shows '^Start Slideshow$' || fail "the Start Slideshow panel went with the Play For panel"
    front '^Start Slideshow$'
    keys Escape
    wait_for 10 window_gone '^Start Slideshow$' || fail "the Start Slideshow panel did not take Escape after Play For"
    ;;
  set-shortcut)
    # Closed as Cancel: nothing recorded, the Keyboard Shortcuts panel runs on, and saves
    # nothing as it closes.
    title='^Keyboard Shortcuts$'
    window_shows "$title" || fail "the Keyboard Shortcuts panel went with Set Keyboard Shortcut"
    front "$title"
    keys ctrl+w
    wait_for 10 window_gone "$title" || fail "the Keyboard Shortcuts panel did not close after Set Keyboard Shortcut"
    [ "$(md5sum <"$shortcuts_file")" = "$shortcuts_before" ] ||
      fail "closing Set Keyboard Shortcut recorded a shortcut: $(cat "$shortcuts_file")"
    ;;
  preferences)
    # The choice made before the close is kept in the file, and the reopened window shows it:
    # one more down from there takes it to the third value (from the first, to the second).
    open_in_place_is 2 || fail "the choice made before the close was lost: $(preference OpenInPlace)"
    open_kind "$kind" clean
    choose_open_in_place Down
    wait_for 10 open_in_place_is 3 ||
      fail "the reopened preferences did not show the choice made before the close (now $(preference OpenInPlace))"
    choose_open_in_place Up Up
    wait_for 10 open_in_place_is 1 || fail "the choice could not be set back"
    keys ctrl+w
    wait_for 10 window_gone "$title" || fail "the preferences did not close again"
    ;;
  keyboard-shortcuts | log)
    # A shared panel closed by the window manager comes back when asked again.
    open_kind "$kind" clean
    front "$title"
    keys ctrl+w
    wait_for 10 window_gone "$title" || fail "the $kind panel did not close again"
    ;;
  esac
  if [ "$expected" != kept ] && running; then
    # The program answers: the Window menu opens (no modal run is left holding the menus).
    wait_for 10 window_menu_height >/dev/null || fail "the program's menus do not open"
  fi
}

# Opens File in the window's menu bar and clicks its Close item: the twelfth row, after eleven
# commands of 22 pixels and a separator.
choose_file_close() {
  local window=$1 before menu
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  before=$(program_windows)
  xdotool mousemove --window "$window" 100 10 click 1
  wait_for 10 eval '[ -n "$(new_menu "$before")" ]' || fail "clicking the menu bar opened no File menu"
  menu=$(new_menu "$before")
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  sleep 0.3
  xdotool mousemove $((X + 40)) $((Y + 254)) click 1
  xdotool mousemove 0 0
}

step "start the program and record a picture among the recent items"
start_program
hand_over "$home/picture.png"
wait_for 30 window_shows '^picture\.png' || fail "the picture did not open"
front '^picture\.png'
keys ctrl+w
wait_for 20 window_shows '^Tessellaray$' || fail "closing the picture brought no main-menu window"
# Window is the sixth menu of the bar, 285 pixels in.
window_menu_x=285
empty_window_menu=$(wait_for 10 window_menu_height) || fail "the Window menu did not open"
echo "the Window menu with no window listed is $empty_window_menu pixels high"

home_volume=
if home_volume_possible; then home_volume=1; fi
rows=0
while read -r kind state way reply expected; do
  [ -n "$kind" ] || continue
  rows=$((rows + 1))
  step "$kind, $state, closed by $way, answered $reply: $expected"
  echo "$current_step" >"$home/row"
  if [ "$kind" = relink ] && [ "$way" = finish ] && [ -z "$home_volume" ]; then
    echo "the program cannot have a volume of its own here (unshare): the relink left to finish is skipped"
    continue
  fi
  if ! running; then
    # The relink rows follow a row that quits, so that their session has the home volume.
    if [ "$kind" = relink ] && [ -n "$home_volume" ]; then start_program home-volume; else start_program; fi
  fi
  open_kind "$kind" "$state"
  close_way "$way"
  answer "$reply"
  check_row "$kind" "$state" "$way" "$expected"
  if [ "$expected" = kept ]; then
    # What Cancel kept is given up now, to leave the next row a clean program.
    front "$title"
    keys ctrl+w
    answer dont-save
    wait_for 20 window_gone "$title" || fail "the kept window did not close afterwards"
  fi
done <<<"$table"
running && quit_program
echo "closing table: $rows rows ok"
