#!/usr/bin/env bash
# Runs the catalog benchmark from a build folder made with -DTL_BUILD_BENCH=ON.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
source "$(dirname "$0")/../support/load.sh"
run_under_load "$build/bench/catalog/bench-catalog" "$work" ${COUNT:+"$COUNT"}
