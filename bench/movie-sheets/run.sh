#!/usr/bin/env bash
# Runs the movie sheets benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the
# generated movie stays in that folder for the next run.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
"$build/bench/movie-sheets/bench-movie-sheets" "$build/bench/movie-sheets/work"
