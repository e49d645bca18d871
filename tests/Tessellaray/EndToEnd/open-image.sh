#!/usr/bin/env bash
# Opens a JPEG with the real program, as a new user would from the command line, under a
# virtual X server with a fresh home: once with Exif orientation 1 and once with 6. Each time
# the image window must appear titled after the file, and its pixels must show the whole
# picture upright and reduced to fit the screen (compared with an independent decode).
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" open-image.sh <program> <e2e-image-check>
set -euo pipefail
program=$1
check=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

for orientation in 1 6; do
  name="harbour-$orientation.jpg"
  "$check" make "$home/$name" "$orientation"
  open_in_program "$program" "$home/$name"
  # The window is shown before its picture is drawn: give it the time to paint.
  status=1
  for _ in $(seq 1 20); do
    sleep 0.5
    if "$check" compare "$(grab_of "$window")" "$home/$name" >"$home/compare.log" 2>&1; then
      status=0
      break
    fi
  done
  cat "$home/compare.log"
  if [ "$status" -ne 0 ]; then
    echo "the window of $name does not show the picture fitted and upright" >&2
    exit 1
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
echo "open image: ok"
