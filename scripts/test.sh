#!/usr/bin/env bash
# Sets up what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test through CTest, saying how long each step took. The benchmarks are built too and
# run in their small mode (one test), so that a change that breaks one shows at once.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TL_BUILD_DIR:-build-test}
jobs=$(nproc)

started=$(date +%s)
bash scripts/setup.sh
setup_done=$(date +%s)

source scripts/compiler-cache.sh
source scripts/test-configuration.sh
# What this build took from the compiler cache, said after it.
cache_log="$(mktemp)"
trap 'rm -f "$cache_log"' EXIT
export CCACHE_STATSLOG="$cache_log"
cmake -S . -B "$build_dir" "${test_cmake_options[@]}" "${cache_options[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
build_done=$(date +%s)
if [ ${#cache_options[@]} -gt 0 ] && [ -s "$cache_log" ]; then
  echo "compiler cache, this build: $(ccache --show-log-stats | grep -m1 'Hits:' | tr -s ' ')"
fi

status=0
(cd "$build_dir" && ctest --output-on-failure --parallel "$jobs") || status=$?
tests_done=$(date +%s)

echo "setup: $((setup_done - started)) s, build: $((build_done - setup_done)) s, tests: $((tests_done - build_done)) s"
exit "$status"
