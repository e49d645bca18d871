#!/usr/bin/env bash
# Opens a generated movie with the real program, as a new user would, under a virtual X server
# with a fresh home: plays it with Space until its picture has moved on several times, pauses it
# with Space until it stands still, plays it again and lets it run to its end, steps back with the
# arrow keys, marks in and out with i and o, and quits. The window state the program keeps at quit
# must show the movie where the stepping left it near its end, and the marks.
# Every wait is for something the program shows, with a generous limit, so a busy machine only
# makes the run slower.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" play-movie.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

name=clip.mp4
# Long enough that a busy machine, slow to look at the window, still finds it playing. Its last
# frame, and only that one, is red: the window shows red when the movie stands at its end, which
# a picture that merely held still on a busy machine cannot be taken for.
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=45" \
  -f lavfi -i "color=c=red:size=320x240:rate=25:duration=0.04" -f lavfi -i "sine=frequency=440:duration=45.04" \
  -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0[v]" -map "[v]" -map 2:a \
  -c:v libx264 -pix_fmt yuv420p -c:a aac "$home/$name"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$home/$name")

open_in_program "$program" "$home/$name"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
press() { xdotool key --window "$window" --delay 150 "$@"; }

# Playing: the picture moves on, again and again (each new picture is a later frame).
step_forward() {
  local wanted=$1 end=$((SECONDS + ${2:-90})) last seen=0 now
  last=$(window_picture "$window")
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.1
    now=$(window_picture "$window")
    if [ "$now" != "$last" ]; then
      seen=$((seen + 1))
      last=$now
      [ "$seen" -ge "$wanted" ] && return 0
    fi
  done
  return 1
}
# Still: the picture stays the same over the given number of looks in a row.
wait_for_still() {
  local looks=$1 end=$((SECONDS + 90)) last same=0 now
  last=$(window_picture "$window")
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.5
    now=$(window_picture "$window")
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge "$looks" ] && return 0
    else
      same=0
      last=$now
    fi
  done
  return 1
}

# Red: the middle of the window shows the movie's last frame.
shows_the_end() {
  local geometry x y w h colour
  geometry=$(xdotool getwindowgeometry --shell "$window") || return 1
  eval "$geometry"
  colour=$(ffmpeg -loglevel error -f x11grab -video_size 1x1 -i "$DISPLAY+$((X + WIDTH / 2)),$((Y + HEIGHT / 2))" \
    -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null | od -An -tu1) || return 1
  set -- $colour
  [ "$#" -eq 3 ] && [ "$1" -gt 180 ] && [ "$2" -lt 80 ] && [ "$3" -lt 80 ]
}
wait_for_the_end() {
  local end=$((SECONDS + 150))
  while [ "$SECONDS" -lt "$end" ]; do
    shows_the_end && return 0
    sleep 0.2
  done
  return 1
}

# On a busy machine the movie may be loaded a while after its window shows, and a Space before
# that finds nothing to play. So the window settles first, and Space is pressed again while the
# picture does not keep moving (one change alone may be the movie's first picture coming in).
wait_for_still 3 || { echo "the movie window did not settle" >&2; exit 1; }
playing=
for attempt in 1 2 3 4; do
  press space
  if step_forward 2 20; then
    playing=yes
    break
  fi
done
[ -n "$playing" ] || { echo "the movie did not start to play" >&2; exit 1; }
press space
wait_for_still 3 || { echo "the movie did not pause" >&2; exit 1; }
# Played again, it runs on to its end and stands there.
press space
step_forward 2 || { echo "the movie did not play again" >&2; exit 1; }
wait_for_the_end || { echo "the movie did not come to its end" >&2; exit 1; }
# Stepping back from the end and marking five frames: both marks count from the end.
press Left Left Left Left Left Left Left Left Left Right
press i
press Right Right Right Right Right
press o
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

python3 - "$XDG_STATE_HOME/tessellaray/Windows.plist" "$(dirname "$0")" "$duration" <<'PY'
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

duration = float(sys.argv[3])
time = seconds(state.get("time", "0/600"))
print(f"movie at {time:.2f} s")
# Eight frames back from the end, five forward: the out mark, 0.12 s before the end.
if not duration - 0.3 <= time <= duration:
    sys.exit(f"the movie stands at {time:.2f} s, not near its end ({duration:.2f} s)")
if "msel" not in state:
    sys.exit("the marks in and out were not kept")
start, length = (seconds(part) for part in state["msel"].split(","))
# In eight frames before the end, out five frames later: the movie held still at its end
# while the keys were pressed.
if not (duration - 0.5 <= start <= duration - 0.2 and 0.1 <= length <= 0.3):
    sys.exit(f"the marks are wrong: from {start:.2f} s for {length:.2f} s")
print(f"marked from {start:.2f} s for {length:.2f} s")
PY
echo "play movie: ok"
