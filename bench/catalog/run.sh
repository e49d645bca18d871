#!/usr/bin/env bash
# Runs the catalog benchmark from a build folder made with -DTL_BUILD_BENCH=ON.
set -euo pipefail
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
"$build/bench/catalog/bench-catalog" "$build/bench/catalog/work" "${COUNT:-100000}"
