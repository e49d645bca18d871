# Sourced by each benchmark's run.sh with its arguments. Sets `build`, the build folder given as
# the first argument, and `work`, the benchmark's work folder in it, where its generated files
# stay for the next run. A small run (TL_BENCH_SMALL=1) has a work folder of its own, so that its
# few small files and the full run's large ones never stand in for each other.
build="$(cd "${1:?usage: run.sh <build folder>}" && pwd)"
work="$build/bench/$(basename "$(cd "$(dirname "$0")" && pwd)")/work"
if [ "${TL_BENCH_SMALL:-}" = 1 ]; then
  work+=-small
fi
