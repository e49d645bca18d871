#!/usr/bin/env bash
# A crash of the real program starts the real crash reporter: the program is sent SIGSEGV
# under a virtual X server, must end with status 255 after writing its backtrace, and the
# reporter must show its window, read the backtrace and move the file to the Trash.
# Run as: xvfb-run -a crash-report.sh <program>
set -euo pipefail
program=$1
source "$(dirname "$0")/fresh-home.sh"
source "$(dirname "$0")/session-steps.sh"
# The sanitizer's own handlers would take the crash before the program's hook could.
export ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1:use_sigaltstack=0


"$program" &
pid=$!
window=$(wait_for_window '^Tessellaray$') || true
[ -n "$window" ] || fail "the main-menu window did not appear"

kill -SEGV "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 255 ] || fail "the crashed program exited with $status, not 255"

reporter_window=$(wait_for_window '^Tessellaray Crash Reporter$') || true
[ -n "$reporter_window" ] || fail "the crash reporter did not show its window"
pid=$(xdotool getwindowpid "$reporter_window")

trashed=$XDG_DATA_HOME/Trash/files/com.tessellaray.Tessellaray.CrashBacktrace
for _ in $(seq 1 100); do
  [ -s "$trashed" ] && break
  sleep 0.2
done
[ -s "$trashed" ] || fail "the reporter did not move the backtrace to the Trash"
[ ! -e "$XDG_CACHE_HOME/tessellaray/com.tessellaray.Tessellaray.CrashBacktrace" ] \
  || fail "the backtrace is still in the cache folder"
grep -q tessellaray "$trashed" || fail "the backtrace names no frame of the program"
echo "crash report: ok"
