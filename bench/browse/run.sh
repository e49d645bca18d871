#!/usr/bin/env bash
# Runs the browse benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the generated
# pictures stay in that folder for the next run. TL_BENCH_LOAD=N runs it beside N CPU-bound
# processes of its own (bench/support/load.sh).
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
source "$(dirname "$0")/../support/load.sh"
run_under_load "$build/bin/bench-browse" "$work" ${COUNT:+"$COUNT"}
