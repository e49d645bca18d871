# Sourced by run.sh and test.sh: compile through ccache when it is installed, so that a rebuild
# in another checkout (a clean clone, a second worktree) reuses the objects already compiled.
# Paths inside the checkout are hashed relative to it and the build folder's own path is left
# out, so any checkout at any place shares one cache.
cache_options=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=1
  # The precompiled header is made in each build folder; its time stamps must not matter.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cache_options=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
