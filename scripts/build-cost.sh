#!/usr/bin/env bash
# What a cold test build costs in CPU time: a fresh build folder, the compiler cache off, the
# test command's configuration. CPU time, unlike the wall clock, hardly depends on how many cores
# there are or what else runs. Usage: bash scripts/build-cost.sh [jobs]
#
# 2026-12-16, 3 jobs, an 8-core machine shared with other builds (load about 20), both builds
# running side by side and neither finished when read; CPU time of the first 455 steps (the
# same outputs in 438 of them: the libraries of Platform/ and their first tests):
#   0c933e7, GCC 12, GNU ld, one shared precompiled header:  3473 s (2529 user, 944 system)
#   cc33bf8, clang 14, lld, line tables only:              1217 s (1016 user, 201 system)
# A sample of 12 sources compiled alone: GCC 147 s, clang 37 s.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-configuration.sh
jobs=${1:-$(nproc)}
dir=$(mktemp -d /tmp/tl-build-cost.XXXXXX)
trap 'rm -rf "$dir"' EXIT
export CCACHE_DISABLE=1
cmake -S . -B "$dir" "${test_cmake_options[@]}" >/dev/null
/usr/bin/time -f "%U %S %e" -o "$dir/cost" cmake --build "$dir" --parallel "$jobs" >/dev/null
read -r user system wall <"$dir/cost"
cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", u + s }')
echo "cold test build at $(git rev-parse --short HEAD): CPU ${cpu} s (user ${user} s, system ${system} s), wall ${wall} s on ${jobs} jobs, load $(cut -d' ' -f1-3 /proc/loadavg)"
