#!/bin/bash
# Builds the tool and starts it as on Windows: from its folder Velmor_Svcmend at the root of a
# stand-in system drive, with the stand-in command interpreter running the scripts it writes.
#   SVCMEND_DRIVE   the folder that plays the system drive (default /tmp/velmor-drive/drive)
#   LANG            cs_CZ.UTF-8 gives the Czech interface, anything else English
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Before the build, which takes long, so that a drive that cannot be used is said at once.
source "$top/scripts/drive.sh"
source "$top/scripts/lock.sh"
checked_drive
# One run command at a time installs and builds: two at once would configure one tree together. The
# lock lies in the checkout, which whoever may write in could change what runs anyway.
lock_file "$top/.run.lock"
{
  wait_for_lock "another run command of yours to build in $top"
  bash "$top/scripts/setup-debian.sh"
  bash "$top/scripts/build.sh"
} 9<"$top/.run.lock"
source "$top/scripts/start.sh" "$top/build"
