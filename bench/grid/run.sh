#!/usr/bin/env bash
# Runs the grid benchmark from a build folder made with -DTL_BUILD_BENCH=ON.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
QT_QPA_PLATFORM=offscreen "$build/bench/grid/bench-grid" "${COUNT:-100000}"
