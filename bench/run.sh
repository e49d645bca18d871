#!/usr/bin/env bash
# Builds the benchmarks in release form and runs each one; they print their own figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTL_BUILD_TESTS=OFF -DTL_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
# A benchmark that misses its aim says so and the others still run; the run fails at its end,
# naming each one that missed.
missed=()
for script in "$root"/bench/*/run.sh; do
  [ -e "$script" ] || continue
  echo "== $(basename "$(dirname "$script")")"
  bash "$script" "$build" || missed+=("$(basename "$(dirname "$script")")")
done
# The benchmarks whose aims hold on a busy machine too, again beside a fixed load of their own:
# eight busy loops at normal priority, sharing the cores as other programs a person runs would.
for name in grid browse catalog export peers; do
  echo "== $name, under a load of 8 at normal priority"
  TL_BENCH_LOAD=8 TL_BENCH_LOAD_NICE=0 bash "$root/bench/$name/run.sh" "$build" || missed+=("$name under load")
done
if [ "${#missed[@]}" -gt 0 ]; then
  printf 'missed its aim: %s\n' "${missed[@]}" >&2
  exit 1
fi
