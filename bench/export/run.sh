#!/usr/bin/env bash
# Runs the export benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the generated
# movie stays in that folder for the next run.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
"$build/bench/export/bench-export" "$build/bench/export/work"
