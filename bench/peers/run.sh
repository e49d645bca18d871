#!/usr/bin/env bash
# Runs the peer benchmark from a build folder made with -DTL_BUILD_BENCH=ON: Tessellaray and the
# viewers and players of Debian's packages open the same picture and movie on a display of
# their own (Xvfb, 1920 x 1080, openbox, one session bus), timed from outside.
# A full run installs the peers it lacks (feh, qimgv, geeqie, ristretto, gThumb, Eye of GNOME,
# mpv; ffplay comes with ffmpeg); a small run (TL_BENCH_SMALL=1) times whichever are there.
# PEERS="Tessellaray,qimgv,feh" times only the programs named (RUNS sets the rounds).
# With TL_BENCH_LOAD=N the runs share the machine with N busy processes (bench/support/load.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/folders.sh" "$@"
source "$here/../support/load.sh"

if [ "${TL_BENCH_SMALL:-}" != 1 ]; then
  peers=(feh qimgv geeqie ristretto gthumb eog mpv ffmpeg)
  missing=()
  for p in "${peers[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "peers: installing ${missing[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# Every program starts as a new user would: one home for the run, kept apart from the user's.
scratch="$(mktemp -d)"
display_pid=
openbox_pid=
cleanup() {
  [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
  [ -z "${DBUS_SESSION_BUS_PID:-}" ] || kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 0700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_CACHE_HOME="$scratch/home/.cache" XDG_STATE_HOME="$scratch/home/.local/state" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME"
unset QT_QPA_PLATFORM

# A display of its own: the server picks a free number and says which.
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

run_under_load "$build/bench/peers/bench-open-peers" "$work" "$build/Tessellaray/tessellaray" ${RUNS:+"$RUNS"}
