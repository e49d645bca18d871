#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs each for some minutes.
#
#   bash fuzz/run.sh [time] [target ...]
#
# time: per target, in minutes (5 by default) or in seconds with an s ("90s"). Targets: all of
# them unless named. TL_FUZZ_JOBS (1 or 2) says how many run at once; everything runs nice'd. A
# target that finds a fault stops, and the input that caused it is left in
# build-fuzz/findings/<target>/; the script then fails. At the end it prints each target's
# figures: runs, runs a second, corpus, coverage.
# Not part of CI, and not part of the tests: a fault found here gets its own regression test.
set -euo pipefail
cd "$(dirname "$0")/.."

time=${1:-5}
shift || true
case $time in
  *s) seconds=${time%s} ;;
  *) seconds=$((time * 60)) ;;
esac
build_dir=${TL_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${TL_FUZZ_JOBS:-1}
all_targets=(PropertyListFuzzer KeyedArchiveFuzzer BookmarkFuzzer HandOverMessageFuzzer TagAttributeFuzzer
             DecryptionFuzzer StoredStateFuzzer ImageSourceFuzzer PredicateFuzzer CatalogSummaryFuzzer)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

bash scripts/setup.sh
source scripts/compiler-cache.sh
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTL_BUILD_FUZZ=ON -DTL_BUILD_TESTS=OFF "${cache_options[@]}" >/dev/null
nice cmake --build "$build_dir" --parallel 3 --target "${targets[@]}"

# Seeds: valid inputs made by the targets themselves with the program's own writers, and the
# test fixtures that suit each reader.
seed() {
  local target=$1 corpus=$2
  mkdir -p "$corpus" "$build_dir/findings"
  local log=$build_dir/findings/$target.seeds.log
  if ! TL_FUZZ_WRITE_SEEDS="$corpus" "$build_dir/fuzz/$target" >"$log" 2>&1; then
    echo "fuzz: $target could not write its seeds: see $log" >&2
    return 1
  fi
  case $target in
    PropertyListFuzzer|HandOverMessageFuzzer|BookmarkFuzzer|TagAttributeFuzzer)
      cp tests/Platform/Values/data/*.bplist tests/Platform/Values/data/*.xml "$corpus"/ ;;
    KeyedArchiveFuzzer)
      cp tests/Platform/Archiving/data/*.bplist tests/Platform/Values/data/python-keyed-archive.bplist "$corpus"/ ;;
    DecryptionFuzzer)
      python3 - "$corpus" <<'PY'
import json, pathlib, sys
vectors = json.load(open("tests/Tessellaray/Core/data/encryption-vectors.json"))
def walk(value, name):
    if isinstance(value, dict):
        for key, inner in value.items():
            walk(inner, name + "-" + key)
    elif isinstance(value, str):
        try:
            data = bytes.fromhex(value)
        except ValueError:
            return
        if len(data) >= 16:
            pathlib.Path(sys.argv[1], "vector" + name).write_bytes(data)
walk(vectors, "")
PY
      ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local target=$1
  local corpus=$build_dir/corpus/$target findings=$build_dir/findings/$target
  rm -f "$build_dir/findings/$target.log"
  # A target whose seeds fail runs no further; the table names it (it leaves no run log).
  seed "$target" "$corpus" || return 1
  mkdir -p "$findings"
  echo "fuzz: $target for $seconds s"
  if nice "$build_dir/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
       -artifact_prefix="$findings/" -print_final_stats=1 >"$build_dir/findings/$target.log" 2>&1; then
    echo "fuzz: $target ran clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build_dir/findings/$target.log" | grep -o '[0-9]*$') inputs)"
  else
    echo "fuzz: $target found a fault: see $build_dir/findings/$target.log" >&2
    return 1
  fi
}

running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

# Clean means libFuzzer ran out its time ("Done ... runs") and no sanitizer or check spoke. The
# figures come from libFuzzer's last status line: the inputs run, runs a second, the corpus
# (inputs/size) and the coverage (code edges "cov" and features "ft").
failed=0
printf '%-22s %10s %8s %14s %6s %7s  %s\n' target runs runs/s corpus cov ft result
for target in "${targets[@]}"; do
  log=$build_dir/findings/$target.log
  if [ ! -f "$log" ]; then
    failed=1
    printf '%-22s %s\n' "$target" "FAULT: it did not run: see $build_dir/findings/$target.seeds.log"
    continue
  fi
  result=clean
  if ! grep -q '^Done [0-9]* runs' "$log" || grep -q 'ERROR: \|runtime error\|fuzz check failed' "$log"; then
    failed=1
    result="FAULT: see $log"
  fi
  # A run that stopped before its first status line still gets its row.
  { grep -E '^#[0-9]+[[:space:]]' "$log" || true; } | tail -1 | awk -v target="$target" -v result="$result" '
    { for (i = 2; i < NF; i++) field[$i] = $(i + 1) }
    END { printf "%-22s %10s %8s %14s %6s %7s  %s\n", target, substr($1, 2), field["exec/s:"], field["corp:"],
                 field["cov:"], field["ft:"], result }'
done
exit $failed
