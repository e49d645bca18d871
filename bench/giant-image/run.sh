#!/usr/bin/env bash
# Runs the giant-picture benchmark from a build folder made with -DTL_BUILD_BENCH=ON, for a
# 300-megapixel and a 900-megapixel PNG (or the size in GIANT_WIDTH and GIANT_HEIGHT); the
# generated pictures stay in that folder for the next run.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
program="$build/bench/giant-image/bench-giant-image"
work="$build/bench/giant-image/work"
if [ -n "${GIANT_WIDTH:-}" ]; then
  "$program" "$work" "$GIANT_WIDTH" "${GIANT_HEIGHT:?}"
else
  "$program" "$work" 20000 15000
  "$program" "$work" 30000 30000
fi
