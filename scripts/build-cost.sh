#!/usr/bin/env bash
# What a cold test build costs in CPU time: a fresh build folder, the compiler cache off, the
# test command's configuration. CPU time, unlike the wall clock, hardly depends on how many cores
# there are or what else runs. Usage: bash scripts/build-cost.sh [jobs]
#
# 2026-12-16, an 8-core machine shared with other builds:
# - a whole cold build with clang 14, lld and line tables only, 7 jobs: 5082 s (4275 user,
#   806 system), 17 minutes of wall time;
# - before, with GCC 12, GNU ld and -g1: the whole test command took 21,660 CPU-s (15,780 user,
#   5,880 system) with its tests; side by side, 3 jobs each at a load of about 20, the same
#   first 455 steps took 3473 s with GCC and 1217 s with clang, and a sample of 12
#   sources compiled alone 147 s against 37 s.
# - the whole test command on two cores, cache off (CCACHE_DISABLE=1 taskset -c 0,1 .ci/run,
#   other work on the other cores): 56 min 16 s, of which build 2395 s and tests 979 s;
#   4920 s user and 1329 s system.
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
