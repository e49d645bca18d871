#!/usr/bin/env bash
# Runs the slideshow benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the generated
# pictures stay in that folder for the next run.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
"$build/bench/slideshow/bench-slideshow" "$build/bench/slideshow/work" "${COUNT:-200}"
