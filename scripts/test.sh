#!/bin/bash
# Builds everything and runs every test; GUI tests each get a virtual X display of their own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-debian.sh"
bash "$top/scripts/build.sh"
cd "$top/build"
ctest -j "$(nproc)" --output-on-failure
