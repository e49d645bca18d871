#!/usr/bin/env bash
# Runs the duplicate-finder benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the
# generated files (about 2 GB) stay in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
command -v fdupes >/dev/null || { echo "duplicates: fdupes is missing (scripts/setup.sh installs it)" >&2; exit 1; }
"$build/bench/duplicates/bench-duplicates" "$work" ${COUNT:+"$COUNT"}
