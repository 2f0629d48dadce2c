#!/usr/bin/env bash
# Cross-builds the static Windows executable with MinGW-w64.
#
#   windows/build.sh [build-folder [cmake-arguments...]]    (default: build-windows/ at the repo root)
#
# The folder gets the executable alone; -DSVCMEND_TESTS=ON adds the Wine tests' helper beside it.
# The libraries come from build-deps.sh, which reuses its cache after the first
# run; SVCMEND_MINGW_CACHE and SVCMEND_JOBS are passed on to it.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE=$(dirname "$HERE")
BUILD=${1:-$SOURCE/build-windows}
if [ $# -gt 0 ]; then shift; fi
JOBS=${SVCMEND_JOBS:-$(nproc)}
export SVCMEND_MINGW_CACHE=${SVCMEND_MINGW_CACHE:-/var/cache/velmor-svcmend-mingw}

"$HERE/build-deps.sh"

# Tests are skipped by the project itself when cross compiling; arguments after the folder come
# last and win.
cmake -S "$SOURCE" -B "$BUILD" \
  -DCMAKE_TOOLCHAIN_FILE="$HERE/mingw-toolchain.cmake" \
  -DSVCMEND_MINGW_PREFIX="$SVCMEND_MINGW_CACHE/prefix" \
  -DSVCMEND_TESTS=OFF "$@"
cmake --build "$BUILD" -j "$JOBS"

EXE=$(find "$BUILD" -name Velmor_Svcmend.exe -type f -print -quit)
if [ -z "$EXE" ]; then
  echo "build.sh: Velmor_Svcmend.exe was not produced under $BUILD" >&2
  exit 1
fi
echo "Windows executable: $(cd "$(dirname "$EXE")" && pwd)/$(basename "$EXE")"
