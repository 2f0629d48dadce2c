#!/bin/bash
# Starts a built tool as on Windows: from its folder Velmor_Svcmend at the root of a stand-in system
# drive, with the stand-in command interpreter running the scripts it writes. scripts/run.sh builds,
# then hands over to this (sourced, so that its messages name run.sh).
#   start.sh <build folder>
#   SVCMEND_DRIVE   the folder that plays the system drive (default /tmp/velmor-drive/drive)
#   LANG            cs_CZ.UTF-8 gives the Czech interface, anything else English
set -euo pipefail
build=$(cd "${1:?usage: start.sh <build folder>}" && pwd)

source "$(dirname "${BASH_SOURCE[0]}")/drive.sh"
checked_drive

tool="$drive/Velmor_Svcmend"
# Folders of this user's alone, whatever the umask, so that the next start takes them too.
(umask 022 && mkdir -p "$tool/utils")
# By a rename, as an installer would: a copy of the tool may still be running from this file, and
# only its own message should say so.
cp "$build/Velmor_Svcmend" "$tool/.Velmor_Svcmend.new"
mv -f "$tool/.Velmor_Svcmend.new" "$tool/Velmor_Svcmend"
rm -rf "$tool/pics" "$tool/eula"
cp -r "$build/pics" "$build/eula" "$tool/"

export systemdrive="$drive"
# As Windows has them, so that the repair script's %windir% and %COMPUTERNAME% read true in the
# transcript: the Windows folder written the Windows way, and the short host name in capitals.
export windir="$drive\\Windows"
host=${HOSTNAME%%.*}
export COMPUTERNAME="${host^^}"
export COMSPEC="$build/platform/cmdstandin/cmd_standin"
export SVCMEND_CMD_LOG="$(dirname "$drive")/transcript.txt"
echo "System drive:      $drive"
echo "Windows commands:  $SVCMEND_CMD_LOG (recorded, never run)"
cd "$tool"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run (headless), where nothing can be seen or clicked."
  echo "Press Ctrl+C to stop it."
  exec xvfb-run -a -s "-screen 0 1366x768x24" ./Velmor_Svcmend
fi
exec ./Velmor_Svcmend
