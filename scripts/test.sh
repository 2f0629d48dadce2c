#!/bin/bash
# Builds everything, the Windows executable included, and runs every test: the Linux build's unit,
# window and end-to-end tests, and the Windows build's tests under Wine. GUI tests each get a
# virtual X display of their own, so CTest runs them side by side.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-debian.sh" --wine
# MinGW and the static Windows libraries come from windows/build-deps.sh; the first run builds them
# into a cache outside the clone (about 20 minutes on two cores), later runs reuse it.
bash "$top/windows/build.sh" "$top/build-windows" -DSVCMEND_TESTS=ON
bash "$top/scripts/build.sh" -DSVCMEND_WINDOWS_EXE="$top/build-windows/Velmor_Svcmend.exe"
cd "$top/build"
ctest -j "$(nproc)" --output-on-failure
