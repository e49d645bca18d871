#!/usr/bin/env bash
# Runs the browse benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the generated
# pictures stay in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
"$build/bin/bench-browse" "$work" ${COUNT:+"$COUNT"}
