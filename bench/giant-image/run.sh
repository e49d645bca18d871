#!/usr/bin/env bash
# Runs the giant-picture benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the
# generated picture stays in that folder for the next run.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
"$build/bench/giant-image/bench-giant-image" "$build/bench/giant-image/work" "${GIANT_WIDTH:-20000}" "${GIANT_HEIGHT:-15000}"
