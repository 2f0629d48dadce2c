#!/bin/bash
# Builds the tool and starts it as on Windows: from its folder Velmor_Svcmend at the root of a
# stand-in system drive, with the stand-in command interpreter running the scripts it writes.
#   SVCMEND_DRIVE   the folder that plays the system drive (default /tmp/velmor-drive/drive)
#   LANG            cs_CZ.UTF-8 gives the Czech interface, anything else English
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

drive=${SVCMEND_DRIVE:-/tmp/velmor-drive/drive}
# The scripts name the drive unquoted: a blank would split a line there and aim its other half at
# another path, and these characters mean something else to the command interpreter.
case $drive in
  *[[:space:]\&\|\<\>^%\"]*)
    echo "run.sh: the drive path '$drive' cannot stand unquoted in a batch line;" \
      'choose one without blanks and without & | < > ^ % "' >&2
    exit 2 ;;
esac

bash "$top/scripts/setup-debian.sh"
bash "$top/scripts/build.sh"

tool="$drive/Velmor_Svcmend"
mkdir -p "$tool/utils"
cp "$top/build/Velmor_Svcmend" "$tool/"
rm -rf "$tool/pics" "$tool/eula"
cp -r "$top/assets/pics" "$top/assets/eula" "$tool/"

export systemdrive="$drive"
# As Windows has them, so that the repair script's %windir% and %COMPUTERNAME% read true in the
# transcript: the Windows folder written the Windows way, and the short host name in capitals.
export windir="$drive\\Windows"
host=${HOSTNAME%%.*}
export COMPUTERNAME="${host^^}"
export COMSPEC="$top/build/platform/cmdstandin/cmd_standin"
export SVCMEND_CMD_LOG="$(dirname "$drive")/transcript.txt"
echo "System drive:      $drive"
echo "Windows commands:  $SVCMEND_CMD_LOG (recorded, never run)"
cd "$tool"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run (headless)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" ./Velmor_Svcmend
fi
exec ./Velmor_Svcmend
