#!/usr/bin/env bash
# A new user's keys, sent to the real program under a real window manager (openbox): F11 takes
# a picture to full screen and back, Ctrl+1 and Ctrl+2 bring the Window menu's first and second
# window forward, with "UseSystemWindowCyclingHotKey" on Ctrl+` and Ctrl+Shift+~ cycle the
# windows, and Ctrl+Page Down and Ctrl+Page Up (Next and Previous Window) do too. No key is
# claimed by two commands ("Ambiguous shortcut" in the log). Then the Keyboard Shortcuts panel,
# opened from the menu, has the same size launch after launch.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" keyboard-shortcuts.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
cd "$home"

active() { xdotool getactivewindow 2>/dev/null || true; }
is_active() { [ "$(active)" = "$1" ]; }
full_screen() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
not_full_screen() { ! full_screen "$1"; }
# Keys go to whichever window has the focus, as a person's do.
key() { xdotool key --clearmodifiers "$@"; }
quit() {
  key ctrl+q 2>/dev/null || true
  timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
  wait "$pid" || fail "the program exited with $?"
  pid=
}

step "two pictures, with the system's window-cycling keys given to the program"
for colour in red blue; do
  ffmpeg -loglevel error -f lavfi -i "color=$colour:size=320x240" -frames:v 1 "$home/$colour.png"
done
mkdir -p "$XDG_CONFIG_HOME/tessellaray"
python3 - "$XDG_CONFIG_HOME/tessellaray/com.tessellaray.Tessellaray.plist" <<'PY'
import plistlib, sys
with open(sys.argv[1], "wb") as out:
    plistlib.dump({"UseSystemWindowCyclingHotKey": True}, out)
PY
"$program" "$home/red.png" "$home/blue.png" 2>"$home/program.log" &
pid=$!
wait_for 60 window_shows '^red\.png' || fail "no window for red.png appeared"
wait_for 60 window_shows '^blue\.png' || fail "no window for blue.png appeared"
red=$(await_window '^red\.png' 10) || fail "no window matching ^red\.png showed"
blue=$(await_window '^blue\.png' 10) || fail "no window matching ^blue\.png showed"
xdotool windowactivate --sync "$red" 2>/dev/null || true
wait_for 10 is_active "$red" || fail "red.png could not be made active"

step "F11 enters full screen and leaves it"
key F11
wait_for 10 full_screen "$red" || fail "F11 did not take the window to full screen"
sleep 0.5
key F11
wait_for 10 not_full_screen "$red" || fail "F11 did not leave full screen"
wait_for 10 is_active "$red" || fail "the window is not active after full screen"

step "Ctrl+1 and Ctrl+2 bring the Window menu's windows forward"
key ctrl+2
wait_for 10 is_active "$blue" || wait_for 1 is_active "$red" || true
second=$(active)
key ctrl+1
first_is_other() { [ "$(active)" != "$second" ]; }
wait_for 10 first_is_other || fail "Ctrl+1 and Ctrl+2 bring the same window forward (or none)"
first=$(active)
[ "$first" = "$red" ] || [ "$first" = "$blue" ] || fail "Ctrl+1 brought no picture forward"
[ "$second" = "$red" ] || [ "$second" = "$blue" ] || fail "Ctrl+2 brought no picture forward"
key ctrl+2
wait_for 10 is_active "$second" || fail "Ctrl+2 did not bring the second window forward again"

step "Ctrl+\` and Ctrl+Shift+~ cycle the windows"
key ctrl+grave
wait_for 10 is_active "$first" || fail "Ctrl+\` did not go to the other window"
# The keys a person presses for ~: Shift and the grave key.
key ctrl+shift+grave
wait_for 10 is_active "$second" || fail "Ctrl+Shift+~ did not go back"

# Window ▸ Next Window and Previous Window: keys the window manager leaves to the program.
step "Ctrl+Page Down and Ctrl+Page Up bring the next and the previous window forward"
key ctrl+Next
wait_for 10 is_active "$first" || fail "Ctrl+Page Down did not bring the other window forward"
key ctrl+Prior
wait_for 10 is_active "$second" || fail "Ctrl+Page Up did not bring the other window back"

if grep -q "Ambiguous shortcut" "$home/program.log"; then
  fail "two commands share a key: $(grep "Ambiguous shortcut" "$home/program.log" | sort -u)"
fi
quit

step "the Keyboard Shortcuts panel keeps its size from launch to launch"
panel_size() {
  local found
  found=$(find_window '^Keyboard Shortcuts$') || true
  [ -n "$found" ] || return 1
  xwininfo -id "$found" | sed -n 's/^ *\(Width\|Height\): *//p' | xargs
}
# The size once the window manager has framed the panel: the same twice, half a second apart.
settled_panel_size() {
  local first
  first=$(panel_size) || return 1
  sleep 0.5
  [ "$first" = "$(panel_size)" ] && echo "$first"
}
# Tessellaray ▸ Keyboard Shortcuts…: the menu bar's first menu holds About, Preferences… and
# Keyboard Shortcuts….
open_panel() {
  local main mx my
  main=$(find_window '^Tessellaray$')
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  read -r mx my < <(xwininfo -id "$main" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | xargs)
  xdotool mousemove $((mx + 20)) $((my + 10)) click 1
  sleep 0.5
  key Down Down Down Return
}
# Only the main-menu window at each launch: the pictures are not brought back.
rm -f "$XDG_STATE_HOME/tessellaray/Windows.plist"
sizes=()
for launch in 1 2 3; do
  "$program" 2>>"$home/program.log" &
  pid=$!
  wait_for 60 window_shows '^Tessellaray$' || fail "no main-menu window appeared at launch $launch"
  sleep 1
  open_panel
  wait_for 20 settled_panel_size >/dev/null || fail "the Keyboard Shortcuts panel did not open at launch $launch"
  sizes+=("$(wait_for 10 settled_panel_size)")
  quit
done
[ "${sizes[0]}" = "${sizes[1]}" ] && [ "${sizes[1]}" = "${sizes[2]}" ] ||
  fail "the panel's size changed from launch to launch: ${sizes[*]}"
echo "keyboard shortcuts: ok"
