#!/usr/bin/env bash
# A playing movie pauses when the user's session leaves the screen (another user's session or
# the lock screen takes over): logind says so by turning the session's Active property false.
# Here logind is a stand-in on a private bus that the program takes for its system bus. The
# window state kept at quit must show about the time the movie reached when the session left,
# not the six seconds after.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" session-switch-pauses-movie.sh <program> <fake-logind>
set -euo pipefail
program=$1
fake_logind=$2
for tool in dbus-daemon gdbus; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
bus_pid=
logind_pid=
trap 'for p in "$logind_pid" "$bus_pid"; do if [ -n "$p" ]; then kill "$p" 2>/dev/null || true; fi; done; leave_fresh_home' EXIT

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$home/bus-address" &
bus_pid=$!
for _ in $(seq 50); do [ -s "$home/bus-address" ] && break; sleep 0.1; done
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$home/bus-address")
[ -n "$DBUS_SYSTEM_BUS_ADDRESS" ] || { echo "the private bus did not start" >&2; exit 1; }
export DBUS_SYSTEM_BUS_ADDRESS
"$fake_logind" >"$home/logind.log" 2>&1 &
logind_pid=$!
for _ in $(seq 100); do grep -q ready "$home/logind.log" && break; sleep 0.1; done
grep -q ready "$home/logind.log" || { echo "the stand-in for logind did not start" >&2; cat "$home/logind.log" >&2; exit 1; }

name=clip.mp4
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=30" -c:v libx264 -pix_fmt yuv420p \
  "$home/$name"

open_in_program "$program" "$home/$name"
# The program listens to the session once it has asked whether it is active.
for _ in $(seq 300); do grep -q asked "$home/logind.log" && break; sleep 0.2; done
grep -q asked "$home/logind.log" || { echo "the program never asked logind about its session" >&2; exit 1; }
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true

# Timed from the key: the movie cannot play before it, while the first changed picture may be
# seen a second or more after the movie started on a busy machine (and that second would be
# counted against the program).
pressed=$(date +%s.%N)
xdotool key --window "$window" space
wait_for_picture_change "$window" || { echo "the movie did not start to play" >&2; exit 1; }
sleep 1
gdbus call --address "$DBUS_SYSTEM_BUS_ADDRESS" --dest org.freedesktop.login1 \
  --object-path /org/freedesktop/login1/session/e2e --method org.freedesktop.login1.Session.SetActive false >/dev/null
switched=$(date +%s.%N)
# Long enough that a movie still playing would be well past the switch when the program quits,
# while a busy machine may take a moment to deliver the signal and pause the player.
sleep 6
gdbus call --address "$DBUS_SYSTEM_BUS_ADDRESS" --dest org.freedesktop.login1 \
  --object-path /org/freedesktop/login1/session/e2e --method org.freedesktop.login1.Session.SetActive true >/dev/null
xdotool key --window "$window" ctrl+q 2>/dev/null || true

timeout 60 tail --pid="$pid" -f /dev/null || { echo "the program did not quit" >&2; cat "$home/program.log" >&2; exit 1; }
status=0
wait "$pid" || status=$?
pid=
if [ "$status" -ne 0 ]; then
  echo "the program exited with $status" >&2
  cat "$home/program.log" >&2
  exit 1
fi

python3 - "$XDG_STATE_HOME/tessellaray/Windows.plist" "$(dirname "$0")" \
  "$(awk -v a="$switched" -v b="$pressed" 'BEGIN { print a - b }')" <<'PY'
import sys

sys.dont_write_bytecode = True  # nothing written into the source folder
sys.path.insert(0, sys.argv[2])
from window_states import kept_states

found = kept_states(sys.argv[1], "time", "volu")
if not found:
    sys.exit("no movie window state was kept at quit")
value, scale = found[0].get("time", "0/600").split("/")
time = int(value) / int(scale)
played = float(sys.argv[3])
if not 0.5 <= time <= played + 2.5:
    sys.exit(f"the movie stands at {time:.2f} s; the session left the screen {played:.2f} s after Space")
print(f"movie paused at {time:.2f} s; the session left the screen {played:.2f} s after Space")
PY
echo "session switch pauses movie: ok"
