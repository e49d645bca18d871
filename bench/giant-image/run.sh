#!/usr/bin/env bash
# Runs the giant-picture benchmark from a build folder made with -DTL_BUILD_BENCH=ON, for a
# 300-megapixel and a 900-megapixel PNG (or the size in GIANT_WIDTH and GIANT_HEIGHT); the
# generated pictures stay in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
program="$build/bench/giant-image/bench-giant-image"
if [ -n "${GIANT_WIDTH:-}" ]; then
  "$program" "$work" "$GIANT_WIDTH" "${GIANT_HEIGHT:?}"
elif [ "${TL_BENCH_SMALL:-}" = 1 ]; then
  # One picture of the program's small size.
  "$program" "$work"
else
  "$program" "$work" 20000 15000
  "$program" "$work" 30000 30000
fi
