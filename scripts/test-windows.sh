#!/bin/bash
# Cross-builds the Windows executable and tests it under Wine: its window, its scripts run by Wine's
# cmd.exe, its language and its links, on a virtual display. Installs what is missing first.
#
#   scripts/test-windows.sh    (the executable lands in build-windows/, the tests in build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

bash "$top/scripts/setup-debian.sh"
packages=(wine wine64 xvfb)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# MinGW and the static libraries come from windows/build-deps.sh, reused from its cache.
bash "$top/windows/build.sh" "$top/build-windows"

cmake -S "$top" -B "$top/build" -DSVCMEND_WINDOWS_EXE="$top/build-windows/Velmor_Svcmend.exe"
cmake --build "$top/build" -j "$(nproc)" --target wine_tests
cd "$top/build"
ctest -R '^wine_tests$' --output-on-failure
