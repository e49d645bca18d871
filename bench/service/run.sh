#!/usr/bin/env bash
# Runs the service benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the generated
# pictures and movies stay in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
"$build/bench/service/bench-service" "$work"
