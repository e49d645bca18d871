#!/usr/bin/env bash
# Runs the frame benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the generated
# movie stays in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
"$build/bench/frames/bench-frames" "$work"
