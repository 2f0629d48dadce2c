#!/bin/bash
# Cross-builds the Windows executable and runs only its tests under Wine: its window, its scripts
# run by Wine's cmd.exe, its language and its links, on a virtual display.
#   scripts/test-windows.sh    (the executable lands in build-windows/, the tests in build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-debian.sh" --wine
bash "$top/windows/build.sh" "$top/build-windows"
bash "$top/scripts/build.sh" -DSVCMEND_WINDOWS_EXE="$top/build-windows/Velmor_Svcmend.exe"
cd "$top/build"
ctest -R '^wine_tests$' --output-on-failure
