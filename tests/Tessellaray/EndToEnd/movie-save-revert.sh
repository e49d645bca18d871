#!/usr/bin/env bash
# A new user edits a movie with the real program and saves it under another name, then edits
# it again and reverts it: after Save As and after Revert to Saved the window must show the
# movie's picture at once (it used to stay black for good, while the time still ran). Under a
# virtual X server with a window manager and a fresh home; each step waits for what it should
# bring about (a title, a file, the window's colours).
# Revert to Saved has no key of its own: the person has given it one in the Keyboard Shortcuts
# file, which the program reads at launch.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" movie-save-revert.sh <program> <e2e-image-check>
set -euo pipefail
program=$1
check=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
cd "$home"

mkdir -p "$XDG_DATA_HOME/tessellaray"
# Command and Option (Ctrl and Alt) with R.
cat >"$XDG_DATA_HOME/tessellaray/Keyboard Shortcuts.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>Shortcuts</key>
  <array>
    <dict>
      <key>action</key><string>revertDocumentToSaved:</string>
      <key>tag</key><integer>0</integer>
      <key>key</key><string>r</string>
      <key>modifiers</key><integer>1572864</integer>
    </dict>
  </array>
</dict>
</plist>
PLIST

ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=8" -f lavfi \
  -i "sine=frequency=440:duration=8" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$home/clip.mp4"

title() { xdotool getwindowname "$1" 2>/dev/null || true; }
title_matches() { [[ "$(title "$1")" =~ $2 ]]; }
# The test picture's colour bars: a black window has no coloured pixel at all.
shows_picture() { [ "$("$check" dominant "$window")" != none ]; }
# The picture shows, and still does once the window has drawn again while the movie plays (a
# window that has gone black may still show its last picture for a moment).
picture_stays() {
  wait_for 20 shows_picture || fail "the window stays black $1"
  press "$window" space
  sleep 1.5
  shows_picture || fail "the window went black $1, playing"
  press "$window" space
}
# Marks a stretch with i and o and cuts it: the title gets its mark of an edited document.
cut_a_stretch() {
  press "$window" Home i Right Right Right Right Right o
  press "$window" ctrl+x
}

step "open a movie"
"$program" "$home/clip.mp4" 2>"$home/program.log" &
pid=$!
window=$(wait_for_window '^clip\.mp4') || true
[ -n "$window" ] || fail "no window for the movie appeared"
picture_stays "when the movie opens"

step "cut a stretch and Save As"
cut_a_stretch
wait_for 10 title_matches "$window" '^clip\.mp4\*' || fail "the cut did not edit the movie (title: $(title "$window"))"
wait_for 10 shows_picture || fail "the edited movie's picture does not show"
press "$window" ctrl+shift+s
panel=$(await_window '^Save As' 20) || fail "no save panel appeared"
press "$panel" ctrl+a
xdotool type --delay 20 "$home/saved"
xdotool key Return
wait_for 60 title_matches "$window" '^saved\.mov' || fail "the window does not show the saved file: $(title "$window")"
[ -s "$home/saved.mov" ] || fail "no movie was written: $(ls "$home")"
picture_stays "after Save As"

step "cut again and Revert to Saved"
cut_a_stretch
wait_for 10 title_matches "$window" '^saved\.mov\*' || fail "the second cut did not edit the movie (title: $(title "$window"))"
shown=$(window_count)
press "$window" ctrl+alt+r
wait_for 20 more_windows_than "$shown" || fail "Revert to Saved asked nothing"
# The alert's first button, Revert, takes Return.
xdotool key Return
wait_for 20 title_matches "$window" '^saved\.mov( |$)' || fail "the movie was not reverted (title: $(title "$window"))"
picture_stays "after Revert to Saved"

xdotool key --window "$window" ctrl+q 2>/dev/null || true
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
pid=
echo "movie save as and revert: ok"
