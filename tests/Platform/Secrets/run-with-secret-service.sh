#!/bin/sh
# Runs a test program under a session bus of its own, with gnome-keyring's Secret Service
# unlocked in a throw-away home. Tells the program through TL_SECRET_SERVICE whether the
# daemon started ("running") or not ("unavailable"), so it can skip only in the latter case.
set -u

if [ -z "${TL_SECRET_SERVICE_SESSION:-}" ]; then
  if ! command -v dbus-run-session >/dev/null 2>&1; then
    TL_SECRET_SERVICE=unavailable exec "$@"
  fi
  TL_SECRET_SERVICE_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

home=$(mktemp -d "${TMPDIR:-/tmp}/tessellaray-keyring-XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Without --unlock the daemon waits for a prompter that never comes.
if command -v gnome-keyring-daemon >/dev/null 2>&1 \
   && printf '%s' "tessellaray-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
  export TL_SECRET_SERVICE=running
else
  export TL_SECRET_SERVICE=unavailable
fi
"$@"
