#!/usr/bin/env bash
# Runs the open-image benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the
# generated pictures stay in that folder for the next run.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
"$build/bench/open-image/bench-open-image" "$build/bench/open-image/work" "${RUNS:-3}"
