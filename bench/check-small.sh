#!/usr/bin/env bash
# Runs every benchmark in its small mode (TL_BENCH_SMALL=1: a few small files, a few seconds
# each) from a build folder made with -DTL_BUILD_BENCH=ON, as the tests do, so that a benchmark
# that no longer builds, fails or stops printing its figures shows at once. No figure is held
# against an aim: a small run measures nothing.
#
#   bash bench/check-small.sh <build folder> [benchmark ...]
#
# Fails naming every benchmark that failed, printed no figure or printed one that is not a
# number, with its output.
set -uo pipefail
bench="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: check-small.sh <build folder> [benchmark ...]}" && pwd)"
shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for script in "$bench"/*/run.sh; do
    names+=("$(basename "$(dirname "$script")")")
  done
fi

export TL_BENCH_SMALL=1
# The benchmarks' preferences, caches and runtime files stay out of the user's own.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
  XDG_CACHE_HOME="$scratch/home/.cache" XDG_STATE_HOME="$scratch/home/.local/state" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME"

failed=()
for name in "${names[@]}"; do
  started=$(date +%s)
  # A benchmark that hangs is stopped and named, rather than the whole run timing out.
  output="$(timeout -k 10 "${TL_BENCH_SMALL_TIMEOUT:-300}" bash "$bench/$name/run.sh" "$build" 2>&1)"
  status=$?
  problem=
  if [ $status -eq 124 ]; then
    problem="did not end within ${TL_BENCH_SMALL_TIMEOUT:-300} s"
  elif [ $status -ne 0 ]; then
    problem="failed (exit status $status)"
  elif grep -Eq 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' <<<"$output"; then
    problem="ran into a sanitizer report"
  # A figure: a number with its unit of time or memory.
  elif ! grep -Eq '[0-9]\.[0-9]+ (s|ms|MiB)\b' <<<"$output"; then
    problem="printed no figure"
  elif grep -Eiq '(^|[^a-z])-?(nan|inf)([^a-z]|$)|-[0-9]+(\.[0-9]+)? (s|ms|MiB)\b' <<<"$output"; then
    problem="printed a figure that is not a measurement"
  fi
  if [ -n "$problem" ]; then
    failed+=("$name")
    echo "== $name $problem after $(($(date +%s) - started)) s; its output:"
    printf '%s\n' "$output" | sed 's/^/   | /'
  else
    echo "== $name ran in $(($(date +%s) - started)) s"
    printf '%s\n' "$output" | sed 's/^/   | /'
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "small benchmark runs that failed: ${failed[*]}" >&2
  exit 1
fi
echo "every benchmark ran to its end in its small mode and printed its figures"
