#!/bin/bash
# Builds the tool and starts it as on Windows: from its folder Velmor_Svcmend at the root of a
# stand-in system drive, with the stand-in command interpreter running the scripts it writes.
#   SVCMEND_DRIVE   the folder that plays the system drive (default /tmp/velmor-drive/drive)
#   LANG            cs_CZ.UTF-8 gives the Czech interface, anything else English
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Before the build, which takes long, so that a drive that cannot be used is said at once.
source "$top/scripts/drive.sh"
checked_drive
# One run command at a time installs and builds: two at once would configure one tree together.
{
  flock 9
  bash "$top/scripts/setup-debian.sh"
  bash "$top/scripts/build.sh"
} 9<"$top"
source "$top/scripts/start.sh" "$top/build"
