#!/usr/bin/env bash
# Runs the grid benchmark from a build folder made with -DTL_BUILD_BENCH=ON.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
QT_QPA_PLATFORM=offscreen "$build/bench/grid/bench-grid" ${COUNT:+"$COUNT"}
