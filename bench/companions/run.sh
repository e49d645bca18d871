#!/usr/bin/env bash
# Runs the companions benchmark from a build folder made with -DTL_BUILD_BENCH=ON: makes the
# catalog once, then times the tools on it (RUNS rounds, if given).
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
mkdir -p "$work"
if [ ! -s "$work/bench.brsr" ]; then
  "$build/bench/companions/bench-companions-catalog" "$work/bench.brsr"
fi
"$build/bench/companions/bench-companions" "$work/bench.brsr" "$work" ${RUNS:+"$RUNS"}
