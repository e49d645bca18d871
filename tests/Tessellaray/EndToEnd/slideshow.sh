#!/usr/bin/env bash
# Starts a slideshow of a few pictures from the command line with the real program, as a new
# user would, under a virtual X server with a fresh home: the pictures must change on screen,
# Space must pause the show and the arrows step it, Escape must end it, and the show's options
# must be written back to the preferences.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" slideshow.sh <program> <e2e-image-check>
set -euo pipefail
program=$1
check=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

# Six pictures, each one colour, so the screen tells which one shows.
colours=(red lime blue yellow magenta cyan)
files=()
for index in "${!colours[@]}"; do
  file="$home/picture-$index.jpg"
  ffmpeg -y -v error -f lavfi -i "color=c=${colours[$index]}:s=640x480" -frames:v 1 "$file"
  files+=("$file")
done

# A person who chose one second between pictures and looping, in an earlier run.
mkdir -p "$XDG_CONFIG_HOME/tessellaray"
preferences="$XDG_CONFIG_HOME/tessellaray/com.tessellaray.Tessellaray.plist"
python3 - "$preferences" <<'PY'
import plistlib, sys
options = {"timeBetweenItems": 1, "transitionType": 2, "playMode": 0, "sorting": 4}
with open(sys.argv[1], "wb") as handle:
    plistlib.dump({"SlideshowOptions": options}, handle, fmt=plistlib.FMT_BINARY)
PY

"$program" --slideshow "${files[@]}" 2>"$home/program.log" &
pid=$!
window=$(wait_for_window "^Slideshow$") || true
if [ -z "$window" ]; then
  echo "no slideshow window appeared" >&2
  cat "$home/program.log" >&2
  exit 1
fi

# The pictures change: at least two different colours within half a minute.
seen=()
for _ in $(seq 1 60); do
  colour=$("$check" dominant "$window" 2>/dev/null || true)
  if [ -n "$colour" ] && [ "$colour" != none ] && [[ ! " ${seen[*]-} " =~ " ${colour// /,} " ]]; then
    seen+=("${colour// /,}")
  fi
  [ "${#seen[@]}" -ge 2 ] && break
  sleep 0.5
done
if [ "${#seen[@]}" -lt 2 ]; then
  echo "the pictures did not change: saw ${seen[*]-nothing}" >&2
  cat "$home/program.log" >&2
  exit 1
fi

# Waits up to ten seconds for the window's colour to become (==) or stop being (!=) the one
# given, then for the picture to settle; prints the colour it settled on.
await_colour() {
  local relation=$1 colour=$2 now=
  for _ in $(seq 1 40); do
    now=$("$check" dominant "$window" 2>/dev/null || true)
    if [ -n "$now" ] && [ "$now" != none ]; then
      if { [ "$relation" = "==" ] && [ "$now" = "$colour" ]; } || { [ "$relation" = "!=" ] && [ "$now" != "$colour" ]; }; then
        sleep 1.5
        "$check" dominant "$window" 2>/dev/null || true
        return 0
      fi
    fi
    sleep 0.25
  done
  return 1
}

# Space pauses: after the transition under way, the picture stays for several waits.
xdotool key --window "$window" space
sleep 1.5
paused=$("$check" dominant "$window" 2>/dev/null || true)
for _ in $(seq 1 8); do
  sleep 0.5
  now=$("$check" dominant "$window" 2>/dev/null || true)
  [ "$now" = "$paused" ] || fail "Space did not pause the show: $paused became $now"
done

# The right arrow steps to another picture, the left arrow back to the paused one.
xdotool key --window "$window" Right
stepped=$(await_colour "!=" "$paused") || fail "the right arrow did not step on from $paused"
[ "$stepped" != "$paused" ] || fail "the right arrow did not step on from $paused"
xdotool key --window "$window" Left
await_colour "==" "$paused" >/dev/null || fail "the left arrow did not step back from $stepped to $paused"
echo "paused on $paused, stepped to $stepped and back"

# Escape ends the show: its window goes, the program stays. The show fades out first, which a
# sanitized program on a busy machine takes its time over.
# A search can also come back empty while windows are being destroyed (xdotool gives up on the
# X error), so the window counts as gone once eight searches in a row, two seconds, miss it.
xdotool key --window "$window" Escape
missed=0
for _ in $(seq 1 240); do
  if xdotool search --onlyvisible --name "^Slideshow$" >/dev/null 2>&1; then
    missed=0
  else
    missed=$((missed + 1))
    [ "$missed" -lt 8 ] || break
  fi
  sleep 0.25
done
if [ "$missed" -lt 8 ]; then
  echo "Escape did not end the slideshow" >&2
  cat "$home/program.log" >&2
  exit 1
fi
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended with the slideshow" >&2
  cat "$home/program.log" >&2
  exit 1
fi

# Written back: the time and transition as they were, the order of a show of loose files (by
# path), and not the play-once mode that such a show takes for itself.
python3 - "$preferences" <<'PY'
import plistlib, sys, time
for _ in range(40):
    with open(sys.argv[1], "rb") as handle:
        options = plistlib.load(handle).get("SlideshowOptions", {})
    if options.get("sorting") == 3:
        break
    time.sleep(0.25)
expected = {"timeBetweenItems": 1, "transitionType": 2, "playMode": 0, "sorting": 3}
for key, value in expected.items():
    if options.get(key) != value:
        sys.exit(f"the options were not written back: {key} is {options.get(key)!r}, not {value!r}")
print("options written back:", {key: options[key] for key in expected})
PY

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "slideshow: ok (saw ${seen[*]})"
