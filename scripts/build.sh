#!/bin/bash
# Configures and builds the tool, its command-interpreter stand-in and the tests into build/.
# Further arguments go to CMake (for example -DSVCMEND_WINDOWS_EXE=... for the Wine tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$top/build" -j "$(nproc)"
