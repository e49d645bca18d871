#!/usr/bin/env bash
# Opens a generated movie with the real program, as a new user would, under a virtual X server
# with a fresh home: plays it with Space for four seconds once its picture moves, pauses it with Space, steps with the
# arrow keys, marks in and out with i and o, and quits. The window state the program keeps at
# quit must show the time the playing reached (and no more: the pause held) and the marks.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" play-movie.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"

name=clip.mp4
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=20" -f lavfi \
  -i "sine=frequency=440:duration=20" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$home/$name"

open_in_program "$program" "$home/$name"
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
press() { xdotool key --window "$window" --delay 150 "$@"; }

# Four seconds from the first new picture: on a machine busy with other tests the player may
# take a while to start, and that time must not count as playing.
started=$(date +%s.%N)
press space
wait_for_picture_change "$window" || { echo "the movie did not start to play" >&2; exit 1; }
sleep 4
press space
paused=$(date +%s.%N)
# Paused: the time must not run on while the rest happens.
sleep 2
press Right Right Right Left
press i
press Right Right Right Right Right
press o
sleep 0.5
xdotool key --window "$window" ctrl+q 2>/dev/null || true

timeout 60 tail --pid="$pid" -f /dev/null || { echo "the program did not quit" >&2; exit 1; }
status=0
wait "$pid" || status=$?
pid=
if [ "$status" -ne 0 ]; then
  echo "the program exited with $status" >&2
  cat "$home/program.log" >&2
  exit 1
fi

python3 - "$XDG_STATE_HOME/tessellaray/Windows.plist" "$(dirname "$0")" \
  "$(awk -v a="$paused" -v b="$started" 'BEGIN { print a - b }')" <<'PY'
import sys

sys.dont_write_bytecode = True  # nothing written into the source folder
sys.path.insert(0, sys.argv[2])
from window_states import kept_states

found = kept_states(sys.argv[1], "time", "volu")
if not found:
    sys.exit("no movie window state was kept at quit")
state = found[0]

def seconds(text):
    value, scale = text.split("/")
    return int(value) / int(scale)

time = seconds(state.get("time", "0/600"))
# At least four seconds of playing, and no more than the time between the two presses of
# Space; then four frames of stepping and five more: the pause held.
played = float(sys.argv[3])
if not 1.0 <= time <= played + 0.5:
    sys.exit(f"the movie stands at {time:.2f} s after four seconds of playing")
if "msel" not in state:
    sys.exit("the marks in and out were not kept")
start, length = (seconds(part) for part in state["msel"].split(","))
if not (0.9 <= start <= played + 0.3 and 0.1 <= length <= 0.3):
    sys.exit(f"the marks are wrong: from {start:.2f} s for {length:.2f} s")
print(f"movie at {time:.2f} s, marked from {start:.2f} s for {length:.2f} s")
PY
echo "play movie: ok"
