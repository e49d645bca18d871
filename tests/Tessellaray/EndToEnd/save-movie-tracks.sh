#!/usr/bin/env bash
# Opens a Matroska movie with two sound tracks (English, French named "French dub"), German
# SubRip subtitles, a title and an artist; cuts its first half second with i, arrow keys, o and
# Ctrl+X, and saves it with Save As (Ctrl+Shift+S) under a new name. The saved QuickTime movie
# must keep every track with its language and name, the subtitles (as its own timed text, the
# cue moved with the cut) and the tags.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" save-movie-tracks.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"

name=voices.mkv
printf '1\n00:00:00,500 --> 00:00:02,000\nHallo Welt\n\n' >"$home/cues.srt"
ffmpeg -y -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=3" \
  -f lavfi -i "sine=frequency=440:duration=3" -f lavfi -i "sine=frequency=660:duration=3" -i "$home/cues.srt" \
  -map 0 -map 1 -map 2 -map 3 -c:v libx264 -pix_fmt yuv420p -c:a aac -c:s subrip \
  -metadata title="Two Voices" -metadata artist="Ann Artist" \
  -metadata:s:a:0 language=eng -metadata:s:a:1 language=fre -metadata:s:a:1 title="French dub" \
  -metadata:s:s:0 language=ger "$home/$name"

open_in_program "$program" "$home/$name"
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
press() { xdotool key --window "$window" --delay 150 "$@"; }

# Half a second (twelve frames) from the start, cut.
press i
for _ in $(seq 12); do press Right; done
press o
sleep 0.5
press ctrl+x
sleep 1
press ctrl+shift+s
# Modifiers held by the chord would change what is typed next.
xdotool keyup ctrl shift s
sleep 2
xdotool key --delay 50 ctrl+a
xdotool type --delay 40 "$home/saved.mov"
sleep 0.5
xdotool key Return
saved=$home/saved.mov
# Once written, the window shows the saved movie under its name.
wait_for_window "^saved\.mov" >/dev/null || true
sleep 1
xdotool key --window "$window" ctrl+q 2>/dev/null || true
timeout 60 tail --pid="$pid" -f /dev/null || { echo "the program did not quit" >&2; exit 1; }
pid=

if [ ! -s "$saved" ]; then
  echo "nothing was saved" >&2
  cat "$home/program.log" >&2
  exit 1
fi
ffprobe -v error -show_entries stream=codec_type,codec_name:stream_tags=language,handler_name:format_tags=title,artist \
  -of json "$saved" >"$home/probe.json"
ffmpeg -v error -nostdin -i "$saved" -map "0:s:0?" -f srt - >"$home/cues-saved.srt"
python3 - "$home/probe.json" "$home/cues-saved.srt" <<'PY'
import json, re, sys

probe = json.load(open(sys.argv[1]))
streams = [(s["codec_type"], s.get("tags", {}).get("language", "und"), s.get("tags", {}).get("handler_name", ""))
           for s in probe["streams"]]
kinds = [kind for kind, _, _ in streams]
if kinds != ["video", "audio", "audio", "subtitle"]:
    sys.exit(f"the saved movie has the tracks {kinds}")
if [language for _, language, _ in streams[1:]] != ["eng", "fra", "ger"]:
    sys.exit(f"the saved tracks' languages are {streams}")
if streams[2][2] != "French dub":
    sys.exit(f"the French sound track is named {streams[2][2]!r}")
tags = {key.lower(): value for key, value in probe["format"].get("tags", {}).items()}
if tags.get("title") != "Two Voices" or tags.get("artist") != "Ann Artist":
    sys.exit(f"the saved movie's tags are {tags}")
cue = re.search(r"(\d+):(\d+):(\d+),(\d+) --> (\d+):(\d+):(\d+),(\d+)\s*\n(.*)", open(sys.argv[2]).read())
if not cue or cue.group(9).strip() != "Hallo Welt":
    sys.exit("the saved subtitles lost their cue")
start = int(cue.group(3)) + int(cue.group(4)) / 1000
# The cue began at 0.5 s; a cut of about half a second brings it to the start.
if start > 0.15:
    sys.exit(f"the cue starts at {start} s after the cut")
PY
echo "the saved movie keeps its tracks, languages, names, subtitles and tags"
