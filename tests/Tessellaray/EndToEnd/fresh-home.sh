# Sourced by the end-to-end scripts: makes a fresh, empty $home and gives it to the program
# (preferences, data, caches, window states, its runtime folder) with the virtual X server's
# display, whatever the caller's environment says, and runs a real window manager on that
# display (openbox, without a compositor unless $TL_END_TO_END_COMPOSITOR names one), as the
# desktops people use the program on do: it frames, places and focuses the windows. With
# TL_END_TO_END_DESKTOP=wayland the desktop is weston instead, on its headless backend, and the
# program a Wayland client of it (no X server: only scripts that need no X11 tools run there). A script
# that starts the program keeps its process id in $pid, so that the program is ended with the
# script; the window manager, the compositor and $home go then too. A script that starts more
# processes sets its own EXIT trap and calls leave_fresh_home from it.
home=$(mktemp -d)
pid=
window_manager=
compositor=
leave_fresh_home() {
  # (A program that already ended is no failure of the script.)
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$compositor" ]; then kill "$compositor" 2>/dev/null || true; fi
  if [ -n "$window_manager" ]; then kill "$window_manager" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap leave_fresh_home EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
       XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# Returns once the window manager manages windows (it has announced itself on the root window),
# or fails the script: a check run without one would pass or fail for another desktop than the
# one it is written for.
start_window_manager() {
  local tool end=$((SECONDS + 30))
  for tool in openbox wmctrl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is not installed (scripts/setup.sh installs it): the program cannot be run under a window manager" >&2
      exit 1
    fi
  done
  openbox --sm-disable >"$home/openbox.log" 2>&1 &
  window_manager=$!
  until wmctrl -m >/dev/null 2>&1; do
    if ! kill -0 "$window_manager" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
      echo "openbox did not start managing windows on $DISPLAY" >&2
      cat "$home/openbox.log" >&2
      exit 1
    fi
    sleep 0.1
  done
}

# weston on its headless backend, with its debugging interfaces open (the scene graph that names
# the windows, and screenshots), as the Wayland desktop of this script: the program and every
# helper connect to it alone. Returns once it answers, or fails the script.
start_wayland_desktop() {
  local end=$((SECONDS + 30))
  command -v weston >/dev/null 2>&1 ||
    { echo "weston is not installed (scripts/setup.sh installs it): the program cannot be run under Wayland" >&2; exit 1; }
  unset DISPLAY
  export WAYLAND_DISPLAY=tl-end-to-end QT_QPA_PLATFORM=wayland
  wayland_screen_width=1280 wayland_screen_height=1024
  # Without weston's own panel: no Wayland compositor tells its clients what its panels cover,
  # so a window fitted to the screen would run under it.
  printf '[shell]\npanel-position=none\n' >"$home/weston.ini"
  weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --width="$wayland_screen_width" \
    --height="$wayland_screen_height" --config="$home/weston.ini" \
    --use-pixman --debug --idle-time=0 >"$home/weston.log" 2>&1 &
  window_manager=$!
  until weston-debug scene-graph >/dev/null 2>&1; do
    if ! kill -0 "$window_manager" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
      echo "weston did not start on its headless backend" >&2
      cat "$home/weston.log" >&2
      exit 1
    fi
    sleep 0.1
  done
}
# The top-level windows weston shows, one a line: "pid x y width height title" (the frame the
# program draws around its window included).
wayland_windows() {
  weston-debug scene-graph 2>/dev/null | python3 -c '
import re, sys
view = None
for line in sys.stdin:
    found = re.search(r"role xdg_toplevel, PID (\d+), .*top-level window \x27(.*)\x27 of ", line)
    if found:
        view = found.groups()
        continue
    place = re.search(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
    if view and place:
        x, y, right, bottom = map(int, place.groups())
        print(view[0], x, y, right - x, bottom - y, view[1])
        view = None
'
}
if [ "${TL_END_TO_END_DESKTOP:-x11}" = wayland ]; then
  start_wayland_desktop
else
  start_window_manager
fi

# Whether a compositing manager draws the screen: it owns the screen's _NET_WM_CM_S selection.
compositing() {
  python3 - <<'PY'
import ctypes, os, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
display = x11.XOpenDisplay(None)
screen = os.environ["DISPLAY"].rpartition(".")[2] if "." in os.environ["DISPLAY"].rpartition(":")[2] else "0"
sys.exit(0 if display and x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"_NET_WM_CM_S" + screen.encode(), 0)) else 1)
PY
}
# With TL_END_TO_END_COMPOSITOR=xcompmgr a compositing manager runs beside the window manager,
# as on most X11 desktops: windows are drawn with their alpha, so bezels fade instead of going
# at once. Returns once it draws the screen, or fails the script.
start_compositor() {
  local end=$((SECONDS + 30))
  command -v "$1" >/dev/null 2>&1 || { echo "$1 is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
  "$1" >"$home/compositor.log" 2>&1 &
  compositor=$!
  until compositing; do
    if ! kill -0 "$compositor" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
      echo "$1 did not start compositing on $DISPLAY" >&2
      cat "$home/compositor.log" >&2
      exit 1
    fi
    sleep 0.1
  done
}
if [ -n "${TL_END_TO_END_COMPOSITOR:-}" ]; then
  start_compositor "$TL_END_TO_END_COMPOSITOR"
fi

# The first visible window whose title matches the pattern, waited for up to $2 seconds (60
# unless given). Polled rather than left to `xdotool search --sync`, which dies of an X error
# when a window it looks at is destroyed under it, as short-lived helper windows are. Under
# Wayland the window is named by its line of wayland_windows.
wait_for_window() {
  local pattern=$1 end=$((SECONDS + ${2:-60})) found=
  while [ "$SECONDS" -lt "$end" ]; do
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
      local line title
      while read -r line; do
        read -r _ _ _ _ _ title <<<"$line"
        if [[ $title =~ $pattern ]]; then
          found=$line
          break
        fi
      done < <(wayland_windows)
    else
      found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    fi
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Starts the program on a file and waits for the window named after the file: sets $pid and
# $window, or fails the script with the program's log.
open_in_program() {
  local name=${2##*/}
  "$1" "$2" 2>"$home/program.log" &
  pid=$!
  window=$(wait_for_window "^${name//./\\.}") || true
  if [ -z "$window" ]; then
    echo "no window for $name appeared" >&2
    cat "$home/program.log" >&2
    exit 1
  fi
}

# What e2e-image-check grabs for the window: under X11 its id; under Wayland, where no client
# may read another's pixels, a screenshot weston takes, cut to the window's place.
grab_of() {
  if [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "$1"
    return
  fi
  local pid x y width height title shots
  read -r pid x y width height title <<<"$1"
  shots=$(mktemp -d "$home/screenshot.XXXXXX")
  (cd "$shots" && weston-screenshooter >/dev/null 2>&1) || return 1
  # (Cut to the screen's part of it: a window may reach past the screen's edge.)
  [ "$x" -ge 0 ] || { width=$((width + x)); x=0; }
  [ "$y" -ge 0 ] || { height=$((height + y)); y=0; }
  width=$((x + width > wayland_screen_width ? wayland_screen_width - x : width))
  height=$((y + height > wayland_screen_height ? wayland_screen_height - y : height))
  ffmpeg -loglevel error -i "$shots"/*.png -vf "crop=$width:$height:$x:$y" \
    "$shots/window.png" || return 1
  echo "$shots/window.png"
}

# A digest of what the window shows now (its pixels on the virtual screen).
window_picture() {
  local geometry x y w h
  geometry=$(xdotool getwindowgeometry --shell "$1") || return 1
  eval "$geometry"
  ffmpeg -loglevel error -f x11grab -video_size "${WIDTH}x${HEIGHT}" -i "$DISPLAY+$X,$Y" -frames:v 1 \
    -f rawvideo - 2>/dev/null | md5sum
}

# Waits until the window's picture differs from what it showed when called (up to $2 seconds,
# 60 unless given): a movie has started to play, however long a busy machine took to start it.
wait_for_picture_change() {
  local before end=$((SECONDS + ${2:-60}))
  before=$(window_picture "$1")
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.2
    if [ "$(window_picture "$1")" != "$before" ]; then
      return 0
    fi
  done
  return 1
}

