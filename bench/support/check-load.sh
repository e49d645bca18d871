#!/usr/bin/env bash
# Checks bench/support/load.sh: the busy loops run at the niceness asked for, are gone when the
# command ends, also when it is interrupted, and the benchmark's own clean-up at its exit (a
# display it started, a scratch folder) still runs in every case.
set -uo pipefail
support="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A benchmark's run.sh in miniature: its own clean-up at the exit, then a command under a load
# of 2. The command writes the niceness of its sibling loops and its own process group.
cat >"$scratch/command.sh" <<'EOF'
ps -o ni=,args= --ppid "$PPID" | awk '$2 == "bash" && $3 == "-c" && $4 == "while" { print $1 }' >"$1/niceness"
echo $$ >"$1/pid"
exec sleep "$2"
EOF
cat >"$scratch/bench.sh" <<'EOF'
set -euo pipefail
source "$1/load.sh"
out="$2"
trap 'echo cleaned >"$out/cleanup"' EXIT
run_under_load bash "$(dirname "$0")/command.sh" "$out" "$3"
echo returned >"$out/returned"
EOF

loops_left() {
  local pid
  for pid in $(pgrep -f 'while :; do :; done'); do
    # Only the loops of this check: their parent is the shell that ran bench.sh.
    [ "$(ps -o ppid= -p "$pid" | tr -d ' ')" = "$1" ] && echo "$pid"
  done
}

for niceness in 0 19; do
  out="$scratch/ended-$niceness"
  mkdir -p "$out"
  TL_BENCH_LOAD=2 TL_BENCH_LOAD_NICE=$niceness bash "$scratch/bench.sh" "$support" "$out" 0 >/dev/null
  [ "$(sort -u "$out/niceness" 2>/dev/null)" = "$niceness" ] ||
    fail "the loops ran at niceness '$(tr '\n' ' ' <"$out/niceness" 2>/dev/null)', not $niceness"
  [ "$(wc -l <"$out/niceness" 2>/dev/null)" -eq 2 ] || fail "not 2 loops at niceness $niceness"
  [ -e "$out/returned" ] || fail "the script did not go on after the command (niceness $niceness)"
  [ -e "$out/cleanup" ] || fail "the benchmark's own clean-up did not run after a load at niceness $niceness"
done

# Interrupted while the command runs: the loops stop and the clean-up still runs.
out="$scratch/interrupted"
mkdir -p "$out"
TL_BENCH_LOAD=2 TL_BENCH_LOAD_NICE=0 bash "$scratch/bench.sh" "$support" "$out" 30 >/dev/null &
runner=$!
for _ in $(seq 100); do
  [ -s "$out/pid" ] && break
  sleep 0.1
done
kill -TERM "$runner"
wait "$runner"
[ -n "$(loops_left "$runner")" ] && fail "busy loops were left running after an interruption"
[ -e "$out/cleanup" ] || fail "the benchmark's own clean-up did not run after an interruption"
[ -e "$out/returned" ] && fail "the script went on after it was interrupted"
kill "$(cat "$out/pid")" 2>/dev/null

# Without a load the command runs alone and the clean-up is untouched.
out="$scratch/alone"
mkdir -p "$out"
TL_BENCH_LOAD=0 bash "$scratch/bench.sh" "$support" "$out" 0 >/dev/null
[ -s "$out/niceness" ] && fail "loops ran without a load asked for"
[ -e "$out/cleanup" ] || fail "the clean-up did not run without a load"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the benchmark load starts, stops and leaves the benchmark's clean-up in place"
