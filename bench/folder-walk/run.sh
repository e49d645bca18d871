#!/usr/bin/env bash
# Runs the folder-walk benchmark from a build folder made with -DTL_BUILD_BENCH=ON; the
# generated tree stays in that folder for the next run.
set -euo pipefail
source "$(dirname "$0")/../support/folders.sh" "$@"
# Qt wants a private runtime folder and complains on every run without one (a bare ssh session).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
  "$build/bench/folder-walk/bench-folder-walk" "$work" ${COUNT:+"$COUNT"}
