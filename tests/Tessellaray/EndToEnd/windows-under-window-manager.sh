#!/usr/bin/env bash
# The program's windows under a real window manager (openbox), which frames them
# with a title bar and borders and stacks them as the person clicks: a picture's window comes
# back where it was on every relaunch; pictures larger than the screen open with their whole
# frame on it; a rating's bezel lets the pointer through to the window under it; the tool
# panels stay above the browser when its grid is clicked, yet not above another program; panels
# and alerts (Keyboard Shortcuts, Set Keyboard Shortcut and the alert it raises, the preferences
# and the alert they raise, Play For over Start Slideshow, the password of a protected
# catalog) open centred over the window they belong to, inside the screen's available area, and
# alerts are dialogs of that window, without a minimise or a maximise button.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" windows-under-window-manager.sh <program> <e2e-secrets-probe>
set -euo pipefail
program=$1
probe=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
cd "$home"

other=
trap 'if [ -n "$other" ]; then kill "$other" 2>/dev/null || true; fi; leave_fresh_home' EXIT

# The window's frame on the screen, decorations included: x y width height.
# (xwininfo's place of the window itself: xdotool's counts the decorations twice.)
frame_of() {
  local x y width height left right top bottom
  read -r x y width height < <(xwininfo -id "$1" |
    sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs)
  # (None for the windows it does not frame.)
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,) || true
  echo "$((x - ${left:-0})) $((y - ${top:-0})) $((width + ${left:-0} + ${right:-0})) $((height + ${top:-0} + ${bottom:-0}))"
}
frame_settles() {
  local first
  first=$(frame_of "$window")
  sleep 0.5
  [ "$first" = "$(frame_of "$window")" ]
}
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
launch() {
  "$program" "$@" 2>>"$home/program.log" &
  pid=$!
}
quit() {
  press "$window" ctrl+q 2>/dev/null || true
  timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
  wait "$pid" || fail "the program exited with $?"
  pid=
}
# The program's visible windows other than $window: panels, menus and the bezel.
others() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$id" = "$window" ] || echo "$id"
  done
}
# The windows the window manager stacks, bottom to top, as decimal ids.
stacking() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//' | tr -d ,); do
    echo $((id))
  done
}
# Whether window $1 lies above window $2 in the window manager's stack.
above() {
  local upper lower
  upper=$(stacking | grep -nx "$1" | cut -d: -f1)
  lower=$(stacking | grep -nx "$2" | cut -d: -f1)
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}

step "make the pictures"
ffmpeg -y -v error -f lavfi -i "testsrc=size=640x480" -frames:v 1 small.jpg
ffmpeg -y -v error -f lavfi -i "testsrc=size=2000x3000" -frames:v 1 tall.jpg
ffmpeg -y -v error -f lavfi -i "testsrc=size=3000x2400" -frames:v 1 large.jpg
catalog=$home/Vault.brsr
QT_QPA_PLATFORM=offscreen "$probe" make "$catalog" "$home/small.jpg" open-sesame-42 vault || fail "the catalog was not made"
# Keys for the commands that have none of their own (as the Keyboard Shortcuts panel gives
# them), and the preferences open at their Advanced pane.
mkdir -p "$XDG_DATA_HOME/tessellaray" "$XDG_CONFIG_HOME/tessellaray"
python3 - "$XDG_DATA_HOME/tessellaray/Keyboard Shortcuts.plist" "$XDG_CONFIG_HOME/tessellaray/com.tessellaray.Tessellaray.plist" <<'PY'
import plistlib, sys
command, shift = 0x100000, 0x20000
with open(sys.argv[1], "wb") as handle:
    plistlib.dump({"Shortcuts": [{"action": "runStartSlideshowPanel:", "tag": 0, "key": "u",
                                  "modifiers": command | shift, "alternate": False}]}, handle)
with open(sys.argv[2], "wb") as handle:
    plistlib.dump({"CurrentPreferencePane": "com.tessellaray.Tessellaray.preferencesToolbar.advanced"}, handle)
PY

step "a picture's window comes back where it was on every relaunch"
launch "$home/small.jpg"
window=$(await_window '^small\.jpg' 60) || fail "no window for the picture appeared"
wait_for 10 frame_settles || true
kept=$(frame_of "$window")
echo "frame at the first launch: $kept"
quit
for run in 1 2 3; do
  launch
  window=$(await_window '^small\.jpg' 60) || fail "relaunch $run did not bring the picture back"
  wait_for 10 frame_settles || true
  now=$(frame_of "$window")
  [ "$now" = "$kept" ] || fail "relaunch $run brought the window back at $now, not at $kept, where it was at quit"
  [ "$run" -eq 3 ] || quit
done

step "a rating's bezel lets the pointer through to the window under it"
read -r x y width height < <(frame_of "$window")
xdotool mousemove --window "$window" $((width / 2)) $((height / 3)) click 3
wait_for 10 eval '[ -n "$(others)" ]' || fail "no context menu appeared"
# From the bottom: Show in File Manager, then the Rating submenu and a rating.
xdotool key --delay 150 Up Up Right Down Return
# The bezel: a window of the program that is no menu.
bezels() {
  local id
  for id in $(others); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q MENU || echo "$id"
  done
}
wait_for 5 eval '[ -n "$(bezels)" ]' || fail "no bezel showed the rating"
bezel=$(bezels | head -n 1)
read -r bx by bwidth bheight < <(frame_of "$bezel")
xdotool mousemove $((bx + bwidth / 2)) $((by + bheight / 2))
# The window the pointer is in: the picture's, or the frame the window manager put it in. Asked
# again for a moment while the bezel still shows: a window the window manager has in passing
# (a frame being made again) may be what the first answer names.
pointer_reaches_window() {
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  [ "$under" = "$window" ] || xwininfo -tree -id "$under" | grep -qi "0x$(printf %x "$window") "
}
# The bezel leaves after a few seconds; one still there after 30 s would hold the loop for ever.
under=
bezel_limit=$((SECONDS + 30))
until pointer_reaches_window; do
  [ -n "$(bezels)" ] ||
    fail "the pointer over the bezel was in window $under ($(xprop -id "$under" WM_CLASS WM_NAME 2>&1 | tr '\n' ' ')), not in the picture's window $window under it, as long as the bezel showed"
  [ "$SECONDS" -lt "$bezel_limit" ] ||
    fail "the bezel was still on the screen after 30 s, and the pointer over it never reached the picture's window $window (it was in window $under)"
  sleep 0.1
done
wait_for 5 eval '[ -z "$(bezels)" ]' || fail "the bezel is still on the screen"
quit

step "pictures larger than the screen open with their whole frame on the screen"
for name in tall.jpg large.jpg; do
  launch "$home/$name"
  window=$(await_window "^${name//./\\.}" 60) || fail "no window for $name appeared"
  wait_for 10 frame_settles || true
  read -r x y width height < <(frame_of "$window")
  echo "$name's frame: $x $y $width $height on a $screen_width x $screen_height screen"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] &&
    [ $((y + height)) -le "$screen_height" ] ||
    fail "the frame of $name, $x $y $width $height, leaves the $screen_width x $screen_height screen"
  quit
done

step "panels and alerts open over the window they belong to"
# The screen's available area (the window manager's work area): x y width height.
read -r area_x area_y area_width area_height < <(xprop -root _NET_WORKAREA | sed 's/.*= *//; s/,//g' | cut -d' ' -f1-4)
# Fails unless window $1 ($2 names it) lies inside the available area and, unless the area
# made it move, is centred on window $3 (within 4 px: frames of odd sizes round).
check_placed() {
  local x y width height px py pwidth pheight dx dy
  read -r x y width height < <(frame_of "$1")
  read -r px py pwidth pheight < <(frame_of "$3")
  echo "$2 at $x $y $width $height over $px $py $pwidth $pheight"
  [ "$x" -ge "$area_x" ] && [ "$y" -ge "$area_y" ] && [ $((x + width)) -le $((area_x + area_width)) ] &&
    [ $((y + height)) -le $((area_y + area_height)) ] ||
    fail "$2, at $x $y $width $height, leaves the available area $area_x $area_y $area_width $area_height"
  dx=$(((2 * x + width) - (2 * px + pwidth)))
  dy=$(((2 * y + height) - (2 * py + pheight)))
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] ||
    fail "$2, at $x $y $width $height, is not centred over its window at $px $py $pwidth $pheight"
}
# A dialog for the window manager: transient for its window, asking for neither a minimise nor a
# maximise button (its Motif hints: functions and decorations given, without minimise, 8 and
# 32, or maximise, 16 and 64), and allowed no maximise. openbox allows every titled window
# minimise whatever it asks (dialogs, utility windows, fixed sizes alike): the alert minimised
# there comes straight back, so its window is never left blocked with nothing to answer.
check_alert_kind() {
  local actions flags functions decorations minimised=$1
  xprop -id "$1" WM_TRANSIENT_FOR | grep -q "window id" || fail "$2 is not a dialog of any window"
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  read -r flags functions decorations _ < <(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= *//; s/,//g')
  echo "$2: $actions; Motif hints $flags $functions $decorations"
  ! echo "$actions" | grep -q "_NET_WM_ACTION_MAXIMIZE" || fail "$2 has a maximise button: $actions"
  (((flags & 3) == 3 && (functions & 0x19) == 0 && (decorations & 0x61) == 0)) ||
    fail "$2 asks for a minimise or a maximise button: Motif hints $flags $functions $decorations"
  if echo "$actions" | grep -q "_NET_WM_ACTION_MINIMIZE"; then
    xdotool windowminimize "$1"
    sleep 0.5
    wait_for 10 eval 'xwininfo -id "$minimised" | grep -q IsViewable' || fail "$2, minimised, stayed off the screen"
  fi
}
# The program's visible windows that are not among those given, tooltips and menus left out.
new_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    echo " $* " | grep -q " $id " && continue
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "TOOLTIP\|MENU\|COMBO" || echo "$id"
  done
}
# Presses the keys (from $3 on) in window $1, which raise an alert ($2 names it): it must open
# centred over that window, as a dialog of it, and close on Escape.
check_alert_raised() {
  local asker=$1 name=$2 before alert
  shift 2
  before=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | xargs)
  press "$asker" "$@"
  wait_for 20 eval '[ -n "$(new_windows $before)" ]' || fail "$name did not open"
  alert=$(new_windows $before | head -n 1)
  wait_for 10 eval 'window=$alert frame_settles' || true
  check_placed "$alert" "$name" "$asker"
  check_alert_kind "$alert" "$name"
  press "$alert" Escape
  wait_for 10 eval '[ -z "$(new_windows $before)" ]' || fail "$name did not close on Escape"
}
launch "$home/small.jpg"
window=$(await_window '^small\.jpg' 60) || fail "no window for the picture appeared"
# Away from the screen's centre, so that over the window and over the screen differ.
wmctrl -i -r "$window" -e 0,60,80,-1,-1
wait_for 10 frame_settles || true
xdotool windowactivate --sync "$window" 2>/dev/null || true
# Tessellaray ▸ Keyboard Shortcuts… from the window's menu bar.
read -r x y _ _ < <(xwininfo -id "$window" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | xargs)
xdotool mousemove $((x + 20)) $((y + 10)) click 1
sleep 0.5
xdotool key --clearmodifiers Down Down Down Return
shortcuts=$(await_window '^Keyboard Shortcuts$' 20) || fail "the Keyboard Shortcuts panel did not open"
wait_for 10 eval 'window=$shortcuts frame_settles' || true
check_placed "$shortcuts" "the Keyboard Shortcuts panel" "$window"
open_set_keyboard_shortcut "$shortcuts" || fail "Set Keyboard Shortcut did not open"
setter=$(await_window '^Set Keyboard Shortcut$' 10) || fail "no window matching ^Set Keyboard Shortcut$ showed"
wait_for 10 eval 'window=$setter frame_settles' || true
check_placed "$setter" "Set Keyboard Shortcut" "$shortcuts"
# Ctrl+W is Close's: the panel asks before taking it.
check_alert_raised "$setter" "the alert \"Shortcut already in use\"" ctrl+w
wmctrl -i -c "$setter"
wait_for 10 window_gone '^Set Keyboard Shortcut$' || fail "Set Keyboard Shortcut did not close"
press "$shortcuts" ctrl+w
wait_for 10 window_gone '^Keyboard Shortcuts$' || fail "the Keyboard Shortcuts panel did not close"

step "\"Shortcuts already in use\" opens over the preferences that ask"
# The Advanced pane (shown first, as last time): its fourth choice numbers the Open With
# applications, and two down from None it takes Ctrl+Alt, which View > as Pictures, with Names
# and with Details hold.
press "$window" ctrl+comma
preferences=$(await_window '^Advanced$' 20) || fail "the preferences did not open at the Advanced pane"
wait_for 10 eval 'window=$preferences frame_settles' || true
check_alert_raised "$preferences" "the alert \"Shortcuts already in use\"" Tab Tab Tab Down Down
press "$preferences" ctrl+w
wait_for 10 window_gone '^Advanced$' || fail "the preferences did not close"

step "Play For opens over the Start Slideshow panel"
press "$window" ctrl+shift+u
wait_for 20 window_shows '^Start Slideshow$' || fail "the Start Slideshow panel did not open"
# (The panel itself comes back where it was last time, else centred on the screen.)
starter=$(await_window '^Start Slideshow$' 10) || fail "no window matching ^Start Slideshow$ showed"
wait_for 10 eval 'window=$starter frame_settles' || true
xdotool windowactivate --sync "$starter" 2>/dev/null || true
open_play_for || fail "Play For did not open"
timer=$(await_window '^Play For$' 10) || fail "no window matching ^Play For$ showed"
wait_for 10 eval 'window=$timer frame_settles' || true
check_placed "$timer" "the Play For panel" "$starter"
press "$timer" Escape
wait_for 10 window_gone '^Play For$' || fail "Play For did not close on Escape"
press "$starter" Escape
wait_for 10 window_gone '^Start Slideshow$' || fail "the Start Slideshow panel did not close on Escape"

step "the password of a protected catalog is asked over the window in front"
"$program" "$catalog" 2>>"$home/program.log" || fail "the second launch with the catalog failed"
prompt=$(await_window '^Password$' 60) || fail "no password panel appeared"
wait_for 10 eval 'window=$prompt frame_settles' || true
check_placed "$prompt" "the password panel" "$window"
press "$prompt" Escape
wait_for 10 window_gone '^Password$' || fail "the password panel did not close on Escape"
# (How its panels close is checked elsewhere: the program is ended here.)
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

step "the tool panels stay above the browser when its grid is clicked"
# A fresh start with the three tool panels open and no windows to restore.
rm -f "$XDG_STATE_HOME/tessellaray/Windows.plist"
python3 - "$XDG_CONFIG_HOME/tessellaray/com.tessellaray.Tessellaray.plist" <<'PY'
import os, plistlib, sys
path = sys.argv[1]
values = {}
if os.path.exists(path):
    with open(path, "rb") as handle:
        values = plistlib.load(handle)
values.update(KeywordsPanelOpen=True, ImageAdjustmentPanelOpen=True, DestinationFoldersPanelOpen=True)
with open(path, "wb") as handle:
    plistlib.dump(values, handle)
PY
launch --browse "$home/small.jpg" "$home/tall.jpg"
window=$(await_window '^Untitled' 60) || fail "no browser window appeared"
three_panels() { [ "$(others | wc -l)" -ge 3 ]; }
wait_for 30 three_panels || fail "the tool panels did not open: $(others | wc -l) shown"
panels=$(others)
wait_for 10 frame_settles || true
# A point of the grid that no panel covers.
read -r x y width height < <(frame_of "$window")
spot=
for py in $((y + height - 40)) $((y + height / 2)) $((y + 120)); do
  for px in $((x + 40)) $((x + width / 2)) $((x + width - 40)); do
    covered=
    for panel in $panels; do
      read -r qx qy qwidth qheight < <(frame_of "$panel")
      if [ "$px" -ge "$qx" ] && [ "$px" -lt $((qx + qwidth)) ] && [ "$py" -ge "$qy" ] && [ "$py" -lt $((qy + qheight)) ]; then
        covered=yes
      fi
    done
    [ -n "$covered" ] || { spot="$px $py"; break 2; }
  done
done
[ -n "$spot" ] || fail "the panels cover the browser"
read -r px py <<<"$spot"
xdotool mousemove "$px" "$py" click 1
wait_for 5 eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]' ||
  fail "the click did not make the browser active"
sleep 0.5
for panel in $panels; do
  above "$panel" "$window" ||
    fail "the panel \"$(xdotool getwindowname "$panel")\" went behind the browser (stack: $(stacking | tr '\n' ' '))"
done

step "the tool panels stay below another program's window raised over them"
read -r qx qy _ _ < <(frame_of "$(echo "$panels" | head -n 1)")
xmessage -name another-program -geometry "+$qx+$qy" "another program" &
other=$!
another=$(await_window '^another-program$' 20) || fail "the other program's window did not appear"
sleep 0.5
for panel in $panels; do
  above "$another" "$panel" ||
    fail "the panel \"$(xdotool getwindowname "$panel")\" floats above another program's window"
done
# (The untitled browser would ask about saving at quit: the script's end takes the program.)
echo "windows under a window manager: ok"
