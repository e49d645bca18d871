# Sourced by the end-to-end scripts: makes a fresh, empty $home and gives it to the program
# (preferences, data, caches, window states, its runtime folder) with the virtual X server's
# display, whatever the caller's environment says. A script that starts the program keeps its
# process id in $pid, so that the program is ended with the script; $home goes then too.
home=$(mktemp -d)
pid=
# (A program that already ended is no failure of the script.)
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
       XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
