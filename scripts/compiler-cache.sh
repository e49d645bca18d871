# Sourced by run.sh and test.sh: compile through ccache when it is installed, so that a rebuild
# in another checkout (a clean clone, a second worktree) reuses the objects already compiled.
# scripts/compile-through-cache.sh sets ccache up for that (paths inside the checkout hashed
# relative to it, the build folder's own path left out, precompiled headers checksummed by what
# they were made from) and runs each compile through it.
cache_options=()
if command -v ccache >/dev/null 2>&1; then
  launcher="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/compile-through-cache.sh"
  cache_options=(-DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
fi
