#!/bin/bash
# Builds the tool and starts it as on Windows: from its folder Velmor_Svcmend at the root of a
# stand-in system drive, with the stand-in command interpreter running the scripts it writes.
#   SVCMEND_DRIVE   the folder that plays the system drive (default /tmp/velmor-drive/drive)
#   LANG            cs_CZ.UTF-8 gives the Czech interface, anything else English
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-debian.sh"
bash "$top/scripts/build.sh"
exec bash "$top/scripts/start.sh" "$top/build"
