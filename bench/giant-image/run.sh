#!/usr/bin/env bash
# Runs the giant-picture benchmark from a build folder made with -DTL_BUILD_BENCH=ON, for a
# 300-megapixel and a 900-megapixel PNG (or the size in GIANT_WIDTH and GIANT_HEIGHT); the
# generated pictures stay in that folder for the next run. Then the program as launched on the
# 900-megapixel one (or that size), on a display of its own with a window manager: Save As and
# a relaunch with the window restored at 100 %.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/folders.sh" "$@"
program="$build/bench/giant-image/bench-giant-image"
if [ -n "${GIANT_WIDTH:-}" ]; then
  size=("$GIANT_WIDTH" "${GIANT_HEIGHT:?}")
  "$program" "$work" "${size[@]}"
elif [ "${TL_BENCH_SMALL:-}" = 1 ]; then
  # One picture of the program's small size.
  size=()
  "$program" "$work"
else
  size=(30000 30000)
  "$program" "$work" 20000 15000
  "$program" "$work" "${size[@]}"
fi
source "$here/../support/display.sh"
"$program" "$work" ${size[@]+"${size[@]}"} --launched "$build/Tessellaray/tessellaray"
