#!/usr/bin/env bash
# Runs each test class of a test program alone, each in a process of its own (TL_TEST_CLASS),
# so that a class that passes only on what an earlier class of the same program left behind (a
# registration, a preference, an object still alive) fails here. CTest runs the programs side
# by side; within one the classes run JOBS at a time. The output of every class that fails is
# printed whole. Each class has the time a whole program had when its classes ran in one
# process (LIMIT seconds), so that one that hangs is stopped and named while the rest still run.
#
#   run-classes-alone.sh PROGRAM [JOBS [LIMIT]]    (JOBS: classes at a time, 1 unless given;
#                                                   LIMIT: 600 unless given)
set -uo pipefail
program=$1
jobs=${2:-1}
limit=${3:-600}

listing=$(TL_TEST_LIST_CLASSES=1 "$program" 2>&1)
status=$?
mapfile -t classes < <(printf '%s\n' "$listing" | sed -n 's/^TL_TEST_CLASS=//p')
if [ "$status" != 0 ] || [ "${#classes[@]}" = 0 ]; then
  printf '%s\n' "$listing"
  echo "${program##*/}: could not list its test classes (exit code $status)"
  exit 1
fi
if [ "${#classes[@]}" = 1 ]; then
  exec "$program"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tl-classes-alone.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One class: its output and exit code go into files named after it.
run_class() {
  local class=$1 started=$SECONDS
  TL_TEST_CLASS=$class timeout --kill-after=30 "$limit" "$program" >"$work/$class.out" 2>&1
  echo $? >"$work/$class.status"
  echo "$((SECONDS - started))" >"$work/$class.seconds"
}

running=0
for class in "${classes[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_class "$class" &
  running=$((running + 1))
done
wait

passed=0
failed=0
for class in "${classes[@]}"; do
  code=$(cat "$work/$class.status" 2>/dev/null || echo missing)
  if [ "$code" = 0 ]; then
    passed=$((passed + 1))
    echo "PASS $class alone ($(cat "$work/$class.seconds") s)"
  else
    failed=$((failed + 1))
    if { [ "$code" = 124 ] || [ "$code" = 137 ]; } && [ "$(cat "$work/$class.seconds")" -ge "$limit" ]; then
      echo "FAIL $class alone (stopped after its $limit s); its output:"
    else
      echo "FAIL $class alone (exit code $code); its output:"
    fi
    sed 's/^/    /' "$work/$class.out"
  fi
done
echo "${program##*/} classes alone: $passed passed, $failed failed"
[ "$failed" = 0 ]
