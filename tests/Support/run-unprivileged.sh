#!/usr/bin/env bash
# Runs a test program as an ordinary user when the tests run as root, as CI's do: root writes
# into read-only folders and files, so the paths that handle refusals would otherwise never
# run. The program, its fixtures and the leak suppressions are copied where that user can read
# them, with a home and a temporary folder of its own. As any other user it just runs.
set -euo pipefail
program=$1
shift
if [ "$(id -u)" != 0 ]; then
  exec "$program" "$@"
fi

work=$(mktemp -d /tmp/tl-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/"
if [ -n "${TL_TEST_SOURCE_DIR:-}" ] && [ -d "$TL_TEST_SOURCE_DIR" ]; then
  cp -r "$TL_TEST_SOURCE_DIR" "$work/source"
  export TL_TEST_SOURCE_DIR=$work/source
fi
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]]; then
  cp "${BASH_REMATCH[1]}" "$work/lsan.supp"
  export LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$work/lsan.supp}
fi
mkdir "$work/home" "$work/tmp"
chmod -R a+rX "$work"
chown nobody:nogroup "$work/home" "$work/tmp"

status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$work/home" TMPDIR="$work/tmp" "$work/${program##*/}" "$@" || status=$?
exit "$status"
