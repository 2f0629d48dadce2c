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
source "$(dirname "${BASH_SOURCE[0]}")/lock.sh"
checked_drive

tool="$drive/Velmor_Svcmend"
# What is made here, and what the tool writes, its scripts included, only their owner may change,
# whatever the umask; a stricter one stays.
umask g-w,o-w
made_drive
checked_drive_again
# The tool's new files keep the mode of those they replace, which a run under a wider umask left,
# and the interpreter appends to the transcript as it is.
for file in "$drive/info_log.txt" "$drive/cleanup.bat" "$tool/utils/BFE_reset.bat" "$transcript"; do
  [ -L "$file" ] || [ ! -f "$file" ] || chmod go-w -- "$file"
done

# A copy of the tool may still run from its file, so the new one comes by a rename, as an installer
# would put it, and only the tool's own message says so. One start at a time lays out the folder, so
# that two at once both reach the tool; the clean-up removes the lock with the folder.
lock_file "$tool/.start.lock"
{
  wait_for_lock "another start of yours to lay out $tool"
  cp "$build/Velmor_Svcmend" "$tool/.Velmor_Svcmend.new"
  mv -f "$tool/.Velmor_Svcmend.new" "$tool/Velmor_Svcmend"
  rm -rf "$tool/pics" "$tool/eula"
  cp -r "$build/pics" "$build/eula" "$tool/"
} 9<"$tool/.start.lock"

export systemdrive="$drive"
# As Windows has them, so that the repair script's %windir% and %COMPUTERNAME% read true in the
# transcript: the Windows folder written the Windows way, and the short host name in capitals.
export windir="$drive\\Windows"
host=${HOSTNAME%%.*}
export COMPUTERNAME="${host^^}"
export COMSPEC="$build/platform/cmdstandin/cmd_standin"
export SVCMEND_CMD_LOG="$transcript"
echo "System drive:      $drive"
echo "Windows commands:  $SVCMEND_CMD_LOG (recorded, never run)"
cd "$tool"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run (headless), where nothing can be seen or clicked."
  echo "Press Ctrl+C to stop it."
  exec xvfb-run -a -s "-screen 0 1366x768x24" ./Velmor_Svcmend
fi
exec ./Velmor_Svcmend
