# Sourced by the end-to-end scripts that drive the program by keys: naming the steps, failing
# with the program's log ($home/program.log), waiting for what a step brings about, and finding
# windows by title and pressing keys in them.
step() { echo "--- $*"; }
fail() {
  echo "FAILED: $*" >&2
  echo "--- program log" >&2
  cat "$home/program.log" >&2 || true
  exit 1
}
# Runs the command until it succeeds, for at most $1 seconds.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# A visible window whose title matches.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
window_shows() { [ -n "$(find_window "$1")" ]; }
window_gone() { [ -z "$(find_window "$1")" ]; }
# The program's visible windows (menus that are open among them), by the process in $pid.
window_count() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(window_count)" -gt "$1" ]; }
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  shift
  xdotool key --clearmodifiers "$@"
}
