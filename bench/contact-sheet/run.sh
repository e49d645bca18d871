#!/usr/bin/env bash
# Runs the contact-sheet benchmark from a build folder made with -DTL_BUILD_BENCH=ON.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
"$build/bench/contact-sheet/bench-contact-sheet" "$work" ${COUNT:+"$COUNT"}
