#!/usr/bin/env bash
# The compiler launcher of the builds (scripts/compiler-cache.sh hands it to CMake): compiles
# through ccache so that a build in any checkout of the project (a clean clone, a worktree)
# takes the objects another checkout has already compiled.
#
# Two things would keep a second checkout from hitting the cache:
# - CMake hands clang the precompiled header and its source as absolute paths inside -Xclang
#   arguments, which ccache does not make relative: every path inside this checkout is made
#   relative to the folder the compiler runs in here;
# - clang writes absolute paths into a precompiled header, so two checkouts never make the
#   same one, and ccache hashes the header into every object compiled with it. A precompiled
#   header is therefore compiled here without the cache (one per target, seconds each), and
#   beside it goes a checksum of what it was made from: its command and every file it read.
#   ccache hashes that checksum instead of the header (pch_external_checksum). A header taken
#   from the cache would carry the other checkout's paths and fail once that checkout is gone.
set -uo pipefail
checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$checkout"
# The folder the compiler runs in is left out of the hash (only debug information names it).
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_PCH_EXTSUM=1

arguments=()
makes_precompiled_header=0
dependency_file=
output=
previous=
for argument in "$@"; do
  case "$argument" in
    -emit-pch) makes_precompiled_header=1 ;;
    "$checkout"/* | "$checkout") argument="$(realpath -m --relative-to="$PWD" "$argument")" ;;
    -I"$checkout"/* | -I"$checkout") argument="-I$(realpath -m --relative-to="$PWD" "${argument#-I}")" ;;
  esac
  case "$previous" in
    -MF) dependency_file="$argument" ;;
    -o) output="$argument" ;;
  esac
  arguments+=("$argument")
  previous="$argument"
done

if [ "$makes_precompiled_header" = 0 ]; then
  exec ccache "${arguments[@]}"
fi

"${arguments[@]}" || exit
if [ -z "$output" ] || [ -z "$dependency_file" ] || [ ! -f "$dependency_file" ]; then
  # No checksum: ccache then hashes the header itself, and other checkouts miss.
  rm -f "$output.sum"
  exit 0
fi
{
  printf '%s\n' "${arguments[@]}"
  sed -e 's/\\$//' -e 's/^[^:]*://' "$dependency_file" | tr ' ' '\n' | grep -v '^$' | sort -u |
    while read -r file; do
      printf '%s\n' "$file"
      cat "$file"
    done
} | sha256sum >"$output.sum.new" && mv "$output.sum.new" "$output.sum"
