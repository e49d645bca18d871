#!/usr/bin/env bash
# Starts the real program under a virtual X server with a fresh home, waits for its main-menu
# window, chooses Quit through the menu's shortcut from outside, and checks that it exited 0
# after the quit steps ran (the preferences and the window state are written at that point).
# Run as: xvfb-run -a quit-through-menu.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

"$program" &
pid=$!
window=$(wait_for_window '^Tessellaray$') || true
# Let the window settle (its menu bar is added as it is shown), then look it up again.
sleep 1
window=$(xdotool search --onlyvisible --name '^Tessellaray$' | tail -n 1) || true
if [ -z "$window" ]; then
  echo "the main-menu window did not appear" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The program may quit on the key press and take the window with it before the release is
# sent, which xdotool reports as an error: whether it quit is checked below.
xdotool key --window "$window" ctrl+q 2>/dev/null || true

status=0
timeout 60 tail --pid="$pid" -f /dev/null || { echo "the program did not quit" >&2; kill "$pid"; exit 1; }
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program exited with $status" >&2
  exit 1
fi
# Written only by the will-terminate step.
test -s "$XDG_STATE_HOME/tessellaray/Windows.plist" || { echo "no window state was saved at quit" >&2; exit 1; }
grep -q '<key>KeywordsPanelOpen</key>' "$XDG_CONFIG_HOME/tessellaray/com.tessellaray.Tessellaray.plist" \
  || { echo "the panel preferences were not written at quit" >&2; exit 1; }
echo "quit through the menu: ok"
