#!/usr/bin/env bash
# Runs the open-image benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the
# generated pictures stay in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
"$build/bench/open-image/bench-open-image" "$work" ${RUNS:+"$RUNS"}
