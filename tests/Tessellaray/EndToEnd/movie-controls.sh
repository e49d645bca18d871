#!/usr/bin/env bash
# A new user changes how a movie plays from the keyboard, through the menus' shortcuts: twice
# faster and once slower (the window's title shows the rate), mutes it, and makes a new movie
# to paste into from the File menu. At quit the movie window's kept state holds the rate and
# the mute.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" movie-controls.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

name=tune.mp4
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=10" -f lavfi \
  -i "sine=frequency=440:duration=10" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$home/$name"

"$program" "$home/$name" 2>"$home/program.log" &
pid=$!
step "the movie opens"
window=$(await_window "^${name//./\\.}" 60) || fail "no window for $name appeared"

step "Faster twice, Slower once: the title shows the rate"
# The rate commands are enabled once the movie is loaded, which on a busy machine may come a
# while after its window: a press that found them disabled is repeated while no rate shows. A
# first press that was only slow counts with the repeated one, so the rate is read once both
# have been answered and the next press is made only if it is still needed.
rate_pattern="^${name//./\\.} \\["
shown_rate() { xdotool getwindowname "$window" 2>/dev/null | sed -n 's/.*\[\([^]]*\)x\].*/\1/p'; }
press "$window" ctrl+bracketright
if ! wait_for 10 window_shows "$rate_pattern"; then
  press "$window" ctrl+bracketright
  wait_for 20 window_shows "$rate_pattern" || fail "Faster changed no rate"
  sleep 2
fi
case "$(shown_rate)" in
  1¼) press "$window" ctrl+bracketright ;;
  1½) ;;
  *) fail "Faster showed the rate \"$(shown_rate)\", not 1¼ or 1½" ;;
esac
wait_for 10 window_shows "^${name//./\\.} \\[1½x\\]" || fail "Faster did not reach 1½"
press "$window" ctrl+bracketleft
wait_for 10 window_shows "^${name//./\\.} \[1¼x\]" || fail "Slower did not go back to 1¼"

step "Mute"
press "$window" ctrl+alt+m
sleep 0.5

step "New Movie"
press "$window" ctrl+alt+n
untitled=$(await_window "^Untitled" 20) || fail "New Movie made no untitled window"

step "quit"
press "$untitled" ctrl+q
timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program exited with $status"

python3 - "$XDG_STATE_HOME/tessellaray/Windows.plist" "$(dirname "$0")" <<'PY'
import sys

sys.dont_write_bytecode = True  # nothing written into the source folder
sys.path.insert(0, sys.argv[2])
from window_states import kept_states

found = kept_states(sys.argv[1], "rate")
if not found:
    sys.exit("no movie window state with a rate was kept at quit")
state = found[0]
if abs(float(state["rate"]) - 1.25) > 1e-6:
    sys.exit(f"the rate kept is {state['rate']}, not 1.25")
if state.get("mute") is not True:
    sys.exit("the mute was not kept")
print(f"rate {state['rate']}, muted")
PY
echo "movie controls: ok"
