# Sourced by every end-to-end script after fresh-home.sh: naming the steps, failing with the
# program's log ($home/program.log), waiting for what a step brings about, and finding windows
# by title and pressing keys in them.
#
# A script fails loudly wherever it fails: by its own `fail`, or by any command that ends in
# error under `set -e`, a shared step's too (the ERR trap, which functions and command
# substitutions inherit through `set -E`). Either way it names the step, the command and its
# line, and keeps the screen and the logs of that moment in $failure_folder, which it prints:
# the script's name under $TL_END_TO_END_OUTPUT, or under end-to-end-failures/ in the folder the
# test was started in (CTest's build folder of these tests), since $home goes with the script.
set -E
current_step=
# xdotool's --sync waits for ever for a window that never takes the focus, moves or maps (one
# a menu's grab or a busy window manager keeps from it): every call is given a limit, so that
# such a wait fails the step that made it instead of hanging the script until CTest kills it
# without a word. (No call of these scripts takes more than a few seconds when it works.)
xdotool() { timeout 20 xdotool "$@"; }
failure_folder=${TL_END_TO_END_OUTPUT:-$PWD/end-to-end-failures}/$(basename "$0" .sh)
failure_kept=
# (What an earlier run kept would pass for this one's.)
rm -rf "$failure_folder"
step() {
  current_step=$*
  echo "--- $*"
}
# The whole screen, the windows the window manager knows and every log in $home, once.
keep_failure_evidence() {
  [ -z "$failure_kept" ] || return 0
  failure_kept=1
  mkdir -p "$failure_folder" || return 0
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    (cd "$failure_folder" && weston-screenshooter) >/dev/null 2>&1 || true
    weston-debug scene-graph >"$failure_folder/windows.txt" 2>&1 || true
  else
    local size
    size=$(xdotool getdisplaygeometry 2>/dev/null | tr ' ' x) || true
    ffmpeg -loglevel error -f x11grab ${size:+-video_size "$size"} -i "$DISPLAY" -frames:v 1 \
      "$failure_folder/screen.png" </dev/null 2>"$failure_folder/screenshot-error.txt" || true
    [ -s "$failure_folder/screenshot-error.txt" ] || rm -f "$failure_folder/screenshot-error.txt"
    wmctrl -lpG >"$failure_folder/windows.txt" 2>&1 || true
  fi
  cp "$home"/*.log "$failure_folder/" 2>/dev/null || true
  echo "--- the screen and the logs of this moment are kept in $failure_folder" >&2
}
report_failure() {
  echo "FAILED: $*" >&2
  echo "  in step: ${current_step:-(before the first step)}" >&2
  keep_failure_evidence
  echo "--- program log" >&2
  cat "$home/program.log" >&2 || true
}
fail() {
  report_failure "$*"
  exit 1
}
# A failure inside a command substitution or subshell only leaves a note there (whether the
# subshell goes on is its own affair, as without the trap); the script's line that then fails
# tells it.
on_error() {
  local status=$1 line=$2 command=$3 where=${BASH_SOURCE[1]##*/} depth calls=
  for ((depth = 1; depth < ${#FUNCNAME[@]} - 1; depth++)); do
    calls+=", in ${FUNCNAME[depth]} called at ${BASH_SOURCE[depth + 1]##*/} line ${BASH_LINENO[depth]}"
  done
  # The line as written too: after a function that failed, the command is its last one.
  local text
  text=$(sed -n "${line}{s/^[[:space:]]*//;p}" "${BASH_SOURCE[1]}" 2>/dev/null) || true
  local told="\`$command\` ended with status $status at $where line $line${text:+ ($text)}$calls"
  if [ "$BASHPID" != "$$" ]; then
    # The first failure of each subshell: the ones after it are its functions returning it.
    local note="$home/.failure-in-subshell"
    [ "$(head -n 1 "$note" 2>/dev/null)" = "$BASHPID" ] || printf '%s\n%s\n' "$BASHPID" "$told" >"$note" 2>/dev/null || true
    return 0
  fi
  trap - ERR
  if [[ $command == *'$('* || $command == *'`'* ]] && [ -s "$home/.failure-in-subshell" ]; then
    told+=" (inside it: $(tail -n 1 "$home/.failure-in-subshell"))"
  fi
  report_failure "$told"
  exit "$status"
}
trap 'on_error "$?" "$LINENO" "$BASH_COMMAND"' ERR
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
# The id of the first visible window whose name matches, once one shows. A window may leave the
# screen for a moment while it is placed (unmapped and mapped again), so a check that it shows
# and a later search for it can disagree; this waits for one search that finds it.
await_window() {
  local end=$((SECONDS + $2)) id
  while :; do
    id=$(find_window "$1" || true)
    [ -z "$id" ] || { echo "$id"; return 0; }
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
window_gone() { [ -z "$(find_window "$1")" ]; }
# The program's visible windows (menus that are open among them), by the process in $pid.
window_count() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(window_count)" -gt "$1" ]; }
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  shift
  xdotool key --clearmodifiers "$@"
}
# Opens Set Keyboard Shortcut from the Keyboard Shortcuts panel $1: a double click on a command
# of its tree (the first rows are a menu and its commands).
open_set_keyboard_shortcut() {
  local x y row
  read -r x y < <(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | xargs)
  for row in 2 3 4 5; do
    xdotool mousemove $((x + 80)) $((y + 12 + 24 + row * 20 - 10)) click --repeat 2 --delay 80 1
    wait_for 3 window_shows '^Set Keyboard Shortcut$' && break
  done
  xdotool mousemove 0 0
  wait_for 10 window_shows '^Set Keyboard Shortcut$'
}
# The program's visible windows, menus that are open among them.
program_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
# The pop-up menu the program opened after the windows listed in $1: prints its id.
new_menu() {
  comm -13 <(echo "$1") <(program_windows) | head -n 1
}
# Opens Play Options, the pop-up button at the right under the folder list of the Start
# Slideshow panel in front, and chooses its third play mode, Play For.
open_play_for() {
  local panel before menu
  panel=$(find_window '^Start Slideshow$')
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  before=$(program_windows)
  xdotool mousemove --window "$panel" $((WIDTH - 56)) 217 click 1
  wait_for 10 eval '[ -n "$(new_menu "$before")" ]' || return 1
  menu=$(new_menu "$before")
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  # A heading, Loop, Play Once, then Play For: items of 22 pixels.
  xdotool mousemove $((X + 40)) $((Y + 3 * 22 + 11)) click 1
  xdotool mousemove 0 0
  wait_for 20 window_shows '^Play For$' && sleep 0.5
}
