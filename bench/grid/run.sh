#!/usr/bin/env bash
# Runs the grid benchmark from a build folder made with -DTL_BUILD_BENCH=ON; TL_BENCH_LOAD=N
# runs it beside N CPU-bound processes of its own (bench/support/load.sh).
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
source "$(dirname "$0")/../support/load.sh"
QT_QPA_PLATFORM=offscreen run_under_load "$build/bench/grid/bench-grid" ${COUNT:+"$COUNT"}
