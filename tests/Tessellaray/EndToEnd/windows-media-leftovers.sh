#!/usr/bin/env bash
# A run killed with a Windows Media movie open leaves the copy of the movie that the companion
# made in the temporary folder. The next start removes it, and only what ended runs left: the
# folder of a process that still runs stays. A run that quits removes its own.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" windows-media-leftovers.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
sleeper=
trap 'if [ -n "$sleeper" ]; then kill "$sleeper" 2>/dev/null || true; fi; leave_fresh_home' EXIT
export TMPDIR=$home/tmp
mkdir -p "$TMPDIR"

name=clip.wmv
ffmpeg -y -v error -f lavfi -i "testsrc=size=160x120:rate=10:duration=2" -f lavfi -i "sine=duration=2" \
  -c:v wmv2 -c:a wmav2 "$home/$name"

folders() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -type d -name 'tessellaray-windows-media-*' | sort; }
has_copy() { [ -n "$(find "$TMPDIR" -mindepth 2 -maxdepth 2 -name '*.mkv' -size +0)" ]; }
quit_window() {
  local window
  window=$(find_window '^clip\.wmv')
  [ -n "$window" ] || fail "no window to quit from"
  press "$window" ctrl+q
  timeout 60 tail --pid="$pid" -f /dev/null || fail "the program did not quit"
  wait "$pid" || fail "the program exited with $?"
  pid=
}

step "a folder of a process that still runs"
sleep 300 &
sleeper=$!
started=$(sed 's/.*) //' "/proc/$sleeper/stat" | cut -d' ' -f20)
running=$TMPDIR/tessellaray-windows-media-$sleeper-$started-Run123
mkdir -p "$running" && echo frames >"$running/copy.mkv"

step "open $name, then kill the program"
"$program" "$home/$name" 2>"$home/program.log" &
pid=$!
wait_for 60 window_shows '^clip\.wmv' || fail "no window for $name appeared"
wait_for 20 has_copy || fail "no copy of $name in the temporary folder: $(folders)"
killed=$(folders | grep -v -F "$running")
[ "$(echo "$killed" | wc -l)" -eq 1 ] || fail "not one folder of the killed run: $killed"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
[ -d "$killed" ] || fail "the killed run's folder went by itself"

step "start again: the killed run's copy goes, the running process's stays"
"$program" "$home/$name" 2>>"$home/program.log" &
pid=$!
wait_for 60 window_shows '^clip\.wmv' || fail "no window for $name appeared on the second start"
wait_for 20 test ! -e "$killed" || fail "the killed run's folder stayed: $killed"
[ -f "$running/copy.mkv" ] || fail "the folder of a running process was removed"

step "quit: the run's own copy goes with it"
quit_window
left=$(folders | grep -v -F "$running" || true)
[ -z "$left" ] || fail "the run left its folder at quit: $left"
[ -f "$running/copy.mkv" ] || fail "the folder of a running process was removed at quit"
echo "windows media leftovers: ok"
