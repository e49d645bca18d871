#!/usr/bin/env bash
# On a desktop without the freedesktop screen-saver service (a plain X window manager, here a
# session bus without it), a running slideshow keeps the X server's screen saver from starting,
# and the program says once, not at every tick of the show, that the service is missing. The
# saver is set to start after two seconds without input: it does so before the program runs,
# stays off for twice as long while the show runs, and starts again once the program is gone.
# Run as: dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
#           screen-saver-slideshow.sh <program> <e2e-screen-saver>
# (-noreset: the server keeps the saver's timeout after the helper that set it disconnects.)
set -euo pipefail
program=$1
saver=$2
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

state() { "$saver" state | cut -d' ' -f1; }
idle() { "$saver" state | cut -d' ' -f2; }
saver_is() { [ "$(state)" = "$1" ]; }

files=()
for colour in red lime blue; do
  ffmpeg -y -v error -f lavfi -i "color=c=$colour:s=320x240" -frames:v 1 "$home/$colour.jpg"
  files+=("$home/$colour.jpg")
done
mkdir -p "$XDG_CONFIG_HOME/tessellaray"
python3 - "$XDG_CONFIG_HOME/tessellaray/com.tessellaray.Tessellaray.plist" <<'PY'
import plistlib, sys
with open(sys.argv[1], "wb") as handle:
    plistlib.dump({"SlideshowOptions": {"timeBetweenItems": 1, "playMode": 0}}, handle, fmt=plistlib.FMT_BINARY)
PY

step "the saver starts after two seconds without input"
"$saver" timeout 2
wait_for 20 saver_is on || fail "the X server's screen saver did not start by itself: $("$saver" state)"

step "it stays off while a slideshow runs"
"$program" --slideshow "${files[@]}" 2>"$home/program.log" &
pid=$!
wait_for 60 window_shows '^Slideshow$' || fail "no slideshow window appeared"
# Input ends the saver and starts the idle time afresh.
xdotool mousemove 20 20 mousemove 40 40
wait_for 10 saver_is off || fail "input did not end the screen saver"
# Until twice the saver's time has passed without input, it must never have started.
until awk -v idle="$(idle)" 'BEGIN { exit !(idle >= 4) }'; do
  saver_is off || fail "the screen saver started during the slideshow after $(idle) s"
  sleep 0.2
done
saver_is off || fail "the screen saver started during the slideshow after $(idle) s"
window_shows '^Slideshow$' || fail "the slideshow ended by itself"
echo "saver off after $(idle) s without input"

step "the missing service is logged once"
mentions=$(grep -c -i "screen saver" "$home/program.log" || true)
[ "$mentions" -le 1 ] || fail "the screen saver was logged $mentions times"

step "with the program gone the saver starts again"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
wait_for 20 saver_is on || fail "the screen saver stayed off after the program ended: $("$saver" state)"
echo "screen-saver-slideshow: ok"
