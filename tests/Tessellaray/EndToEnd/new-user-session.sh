#!/usr/bin/env bash
# A new user's session with the real program, under a virtual X server without a window
# manager and with a fresh home, driven from outside by keys and the mouse as a user drives it:
# open a picture, zoom in and out with the desktop's zoom keys, full screen and back, crop a
# dragged selection through the context menu, Save As TIFF, Save for Web, save an adjustments
# preset and apply it, and print with the factory settings to a PDF file. Each step waits for
# what it should bring about (a title, a window, a file, the window's colours), never for a
# fixed time.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" new-user-session.sh <program> <e2e-image-check>
set -euo pipefail
program=$1
check=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
# No print server: the print panel offers printing to a PDF file only.
export CUPS_SERVER=$home/no-print-server
cd "$home"

title() { xdotool getwindowname "$1" 2>/dev/null || true; }
title_matches() { [[ "$(title "$1")" =~ $2 ]]; }
# The zoom in the image window's title: "name (50%)"; none means 100 %.
zoom() {
  local shown
  shown=$(title "$window")
  if [[ $shown =~ \(([0-9]+)%\)$ ]]; then echo "${BASH_REMATCH[1]}"; else echo 100; fi
}
zoom_is_above() { [ "$(zoom)" -gt "$1" ]; }
zoom_is_below() { [ "$(zoom)" -lt "$1" ]; }
file_starts_with() { [ -s "$1" ] && [ "$(head -c "${#2}" "$1")" = "$2" ]; }
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
height_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p'; }
# The colour of the picture's largest part in the window, and whether it is a given one.
colour() { "$check" dominant "$window"; }
colour_near() { [ "$(colour)" = "$1" ]; }
colour_away() { ! colour_near "$1"; }
# The program's visible windows, menus included.
tiff_written() { file_starts_with "$1" "II*" || file_starts_with "$1" "MM"; }

step "open a picture"
"$check" make "$home/harbour.jpg" 1
"$program" "$home/harbour.jpg" 2>"$home/program.log" &
pid=$!
window=$(wait_for_window '^harbour\.jpg') || true
[ -n "$window" ] || fail "no window for the picture appeared"
# Larger than the screen, the picture opens reduced to fit: its zoom shows in the title.
wait_for 30 title_matches "$window" '\([0-9]+%\)$' || fail "the title shows no zoom: $(title "$window")"
fitted=$(zoom)
echo "fitted at $fitted %"

step "zoom in and out with the desktop's keys"
press "$window" ctrl+plus
wait_for 10 zoom_is_above "$fitted" || fail "Ctrl++ did not zoom in (title: $(title "$window"))"
bigger=$(zoom)
press "$window" ctrl+KP_Add
wait_for 10 zoom_is_above "$bigger" || fail "Ctrl and the keypad's + did not zoom in (title: $(title "$window"))"
larger=$(zoom)
press "$window" ctrl+KP_Subtract
wait_for 10 zoom_is_below "$larger" || fail "Ctrl and the keypad's - did not zoom out (title: $(title "$window"))"
press "$window" ctrl+minus
wait_for 10 zoom_is_below "$bigger" || fail "Ctrl+- did not zoom out (title: $(title "$window"))"

step "full screen and back"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
normal_width=$(width_of "$window")
fills_screen() { [ "$(width_of "$window")" -eq "$screen_width" ] && [ "$(height_of "$window")" -eq "$screen_height" ]; }
back_to_normal() { [ "$(width_of "$window")" -eq "$normal_width" ]; }
press "$window" ctrl+super+f
wait_for 10 fills_screen || fail "the window did not fill the screen ($(width_of "$window") x $(height_of "$window"))"
press "$window" ctrl+super+f
wait_for 10 back_to_normal || fail "the window did not leave full screen ($(width_of "$window") wide)"
kill -0 "$pid" 2>/dev/null || fail "the program ended in full screen"

step "crop a dragged selection through the context menu"
width=$(width_of "$window")
height=$(height_of "$window")
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" $((width * 35 / 100)) $((height * 40 / 100)) mousedown 1
xdotool mousemove --window "$window" $((width * 50 / 100)) $((height * 55 / 100))
xdotool mousemove --window "$window" $((width * 60 / 100)) $((height * 70 / 100)) mouseup 1
shown=$(window_count)
xdotool mousemove --window "$window" $((width * 45 / 100)) $((height * 55 / 100)) click 3
wait_for 10 more_windows_than "$shown" || fail "no context menu appeared"
# Copy, then Crop to Selection.
xdotool key Down Down Return
wait_for 10 title_matches "$window" '\[Cropped\]' || fail "the picture was not cropped (title: $(title "$window"))"

step "Save As TIFF"
press "$window" ctrl+shift+s
panel=$(await_window '^Save As' 20) || fail "no save panel appeared"
press "$panel" ctrl+a
xdotool type --delay 20 e2e-saved
# The type, through its field's mnemonic; the name's extension follows it.
xdotool key alt+f
xdotool type --delay 20 TIFF
xdotool key Return
wait_for 30 tiff_written "$home/e2e-saved.tiff" || fail "no TIFF file was written: $(ls "$home")"
wait_for 20 title_matches "$window" '^e2e-saved\.tiff' || fail "the window does not show the saved file: $(title "$window")"

step "Save for Web"
press "$window" ctrl+alt+shift+s
wait_for 20 window_shows '^Save for Web$' || fail "Save for Web did not open its sheet"
press "$(find_window '^Save for Web$')" Return
wait_for 20 window_gone '^Save for Web$' || fail "the Save for Web sheet did not close"
wait_for 20 window_shows '^Save' || fail "Save for Web asked for no file"
press "$(find_window '^Save')" Return
wait_for 30 file_starts_with "$home/e2e-saved.jpg" $'\xff\xd8' || fail "Save for Web wrote no JPEG: $(ls "$home")"

step "save an adjustments preset and apply it"
press "$window" ctrl+alt+a
adjustments=$(await_window '^Adjustments & Effects$' 20) || fail "the adjustments panel did not open"
# Opened in the middle of the screen, the panel would hide the cropped picture.
xdotool windowmove --sync "$adjustments" 920 80 2>/dev/null || xdotool windowmove "$adjustments" 920 80
plain=$(colour)
# The panel's pages and its bottom strip (464 points high) sit under whatever the panel shows
# above them: places are taken from its bottom edge. Invert Colors is the eighth row of the
# first page; the Presets button is in the middle of the strip, at the right.
panel_height=$(height_of "$adjustments")
click_in_panel() { xdotool mousemove --window "$adjustments" "$1" $((panel_height - 464 + $2)) click 1; }
open_presets() {
  local shown
  shown=$(window_count)
  click_in_panel 292 448
  wait_for 10 more_windows_than "$shown" || fail "the Presets button opened no menu"
}
click_in_panel 140 203
wait_for 20 colour_away "$plain" || fail "Invert Colors changed nothing in the window"
inverted=$(colour)
open_presets
xdotool key Down Return
wait_for 20 window_shows '^Save Preset$' || fail "Save Preset… showed no panel"
press "$(find_window '^Save Preset$')" ctrl+a
xdotool type --delay 20 "Inverted"
# Return confirms: OK is the panel's default button.
xdotool key Return
wait_for 20 window_gone '^Save Preset$' || fail "Return did not confirm the preset's name"
presets_hold_it() { grep -rqs --include='*.plist' 'Inverted' "$XDG_DATA_HOME"; }
wait_for 10 presets_hold_it || fail "the preset was not stored"
# Reset Image (third item), then the preset (the menu's last item).
open_presets
xdotool key Down Down Down Return
wait_for 20 colour_near "$plain" || fail "Reset Image did not bring the picture back"
open_presets
xdotool key Up Return
wait_for 20 colour_near "$inverted" || fail "applying the preset did not invert the picture again"

step "print with the factory settings to a PDF file"
press "$window" ctrl+p
wait_for 20 window_shows '^Print' || fail "no print panel appeared"
press "$(find_window '^Print')" Return
printed() {
  local file
  for file in "$home"/*.pdf; do
    [ -s "$file" ] && grep -qa '%%EOF' "$file" && return 0
  done
  return 1
}
wait_for 60 printed || fail "nothing was printed: $(ls "$home")"
pdf=$(ls "$home"/*.pdf | head -n 1)
grep -qaE '/Subtype ?/Image' "$pdf" || fail "the printed page holds no picture"

echo "new user's session: ok"
