# Sourced by the end-to-end scripts once they have made $home: the program gets that fresh,
# empty home (preferences, data, caches, window states, its runtime folder) and the virtual
# X server's display, whatever the caller's environment says.
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
       XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
