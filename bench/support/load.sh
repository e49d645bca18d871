# Sourced by a benchmark's run.sh. With TL_BENCH_LOAD=N (N > 0) `run_under_load COMMAND…` starts
# N CPU-bound processes at the lowest priority (nice 19) before the command and stops them after
# it, also when it fails or is interrupted, so that a figure under load can be repeated: the
# machine's other work never is the same twice. Without it the command runs alone.
# TL_BENCH_LOAD_NICE=0 starts the load at normal priority instead, as other programs a user runs
# would be: they then take their share of the cores from the program measured.
bench_load_pids=()

stop_bench_load() {
  local pid
  for pid in "${bench_load_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${bench_load_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  bench_load_pids=()
}

run_under_load() {
  local count="${TL_BENCH_LOAD:-0}"
  local niceness="${TL_BENCH_LOAD_NICE:-19}"
  if ! [[ "$count" =~ ^[0-9]+$ ]]; then
    echo "TL_BENCH_LOAD must be a number of processes, not '$count'" >&2
    return 2
  fi
  if ! [[ "$niceness" =~ ^[0-9]+$ ]] || [ "$niceness" -gt 19 ]; then
    echo "TL_BENCH_LOAD_NICE must be a niceness from 0 to 19, not '$niceness'" >&2
    return 2
  fi
  if [ "$count" -eq 0 ]; then
    "$@"
    return
  fi
  # The benchmark's own clean-up (a display it started, a scratch folder) still runs at the exit,
  # after the load is stopped.
  local previous_exit
  previous_exit="$(trap -p EXIT)"
  if [ -n "$previous_exit" ]; then
    eval "previous_exit=( $previous_exit )"
    bench_previous_exit="${previous_exit[2]}"
  else
    bench_previous_exit=
  fi
  trap 'stop_bench_load; eval "$bench_previous_exit"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  local i
  for ((i = 0; i < count; i++)); do
    # A shell loop with no system calls: it only ever wants a core.
    nice -n "$niceness" bash -c 'while :; do :; done' &
    bench_load_pids+=($!)
  done
  # Long enough for the scheduler to spread them over the cores before the clock starts.
  sleep 1
  local status=0
  "$@" || status=$?
  echo "under a fixed load: $count CPU-bound processes at nice $niceness on $(nproc) cores;" \
    "/proc/loadavg at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  stop_bench_load
  trap - INT TERM
  if [ -n "$bench_previous_exit" ]; then
    trap -- "$bench_previous_exit" EXIT
  else
    trap - EXIT
  fi
  return "$status"
}
