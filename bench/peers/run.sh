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

# Every program starts as a new user would: a display and a home of the run's own.
source "$here/../support/display.sh"

run_under_load "$build/bench/peers/bench-open-peers" "$work" "$build/Tessellaray/tessellaray" ${RUNS:+"$RUNS"}
