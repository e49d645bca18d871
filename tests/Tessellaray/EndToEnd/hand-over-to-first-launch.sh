#!/usr/bin/env bash
# Starts the real program under a virtual X server with a fresh home, then launches it again
# with a file: the second launch must hand the file to the first and end with 0 at once, and
# the first must have been asked to open it (it logs what it is asked to open).
# Run as: xvfb-run -a hand-over-to-first-launch.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
export QT_FORCE_STDERR_LOGGING=1
socket=$XDG_RUNTIME_DIR/tessellaray/instance
log=$home/first.log

"$program" 2>"$log" &
pid=$!
for _ in $(seq 1 600); do
  [ -S "$socket" ] && break
  sleep 0.1
done
if [ ! -S "$socket" ]; then
  echo "the first launch never listened for later ones" >&2
  cat "$log" >&2
  exit 1
fi

mkdir -p "$home/pictures"
touch "$home/pictures/beach one.jpg"
status=0
(cd "$home/pictures" && timeout 60 "$program" "beach one.jpg") || status=$?
if [ "$status" -ne 0 ]; then
  echo "the second launch exited with $status" >&2
  exit 1
fi

expected="Asked to open $home/pictures/beach one.jpg"
for _ in $(seq 1 100); do
  grep -qF "$expected" "$log" && break
  sleep 0.1
done
grep -qF "$expected" "$log" || { echo "the first launch was not handed the file" >&2; cat "$log" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "the first launch ended" >&2; exit 1; }
echo "hand-over to the first launch: ok"
