#!/usr/bin/env bash
# Sets up what is missing, builds the program and starts it with the given paths.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TL_BUILD_DIR:-build}

bash scripts/setup.sh
source scripts/compiler-cache.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTL_BUILD_TESTS=OFF "${cache_options[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target tessellaray

program="$build_dir/Tessellaray/tessellaray"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop to show windows on: run inside a virtual X server instead.
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
