# Sourced by a benchmark's run.sh: gives what it starts a display of its own, as a new user's
# desktop would be (Xvfb at 1920 x 1080, openbox, one session bus) and a home made for the run,
# kept apart from the user's; all of it goes when the script exits. The scratch folder is
# $scratch.
scratch="$(mktemp -d)"
display_pid=
openbox_pid=
leave_display() {
  [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
  [ -z "${DBUS_SESSION_BUS_PID:-}" ] || kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap leave_display EXIT
mkdir -m 0700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_CACHE_HOME="$scratch/home/.cache" XDG_STATE_HOME="$scratch/home/.local/state" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME"
unset QT_QPA_PLATFORM

# The server picks a free number and says which.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1920x1080x24 -br -nolisten tcp -noreset >/dev/null 2>&1 &
display_pid=$!
read -r -t 30 -u "$display_fd" number
exec {display_fd}<&-
export DISPLAY=":$number"
eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 &
openbox_pid=$!
sleep 1
