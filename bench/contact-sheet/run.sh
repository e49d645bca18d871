#!/usr/bin/env bash
# Runs the contact-sheet benchmark from a build folder made with -DTL_BUILD_BENCH=ON.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
"$build/bench/contact-sheet/bench-contact-sheet" "$build/bench/contact-sheet/work" "${COUNT:-10000}"
