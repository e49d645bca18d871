#!/usr/bin/env bash
# Runs the export benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the generated
# movie stays in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
source "$(dirname "$0")/../support/load.sh"
run_under_load "$build/bench/export/bench-export" "$work"
