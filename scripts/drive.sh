# The stand-in drive, from SVCMEND_DRIVE (default /tmp/velmor-drive/drive): `checked_drive` sets
# `drive` to its whole path, or ends the script with exit code 2 before anything is installed, built,
# made or copied. Sourced by scripts/run.sh and scripts/start.sh; each message names the script the
# user ran.

refuse_drive() {
  echo "${0##*/}: $*" >&2
  exit 2
}

# The tool and its interpreter run as root here and take what they find in the drive as it stands: a
# link there leads them wherever it points. So no other user may change the drive folder or any
# folder above it: each belongs to this user or root, and others cannot write in it, unless the
# sticky bit keeps them from what is not theirs (as in /tmp). A link counts as the folder it stands
# in, and as the one it leads to, which the path with its links resolved covers.
check_folders_above() {
  local me folder="" part at owner name mode
  local -a parts
  me=$(id -u)
  IFS=/ read -r -a parts <<< "${1#/}"
  for part in "" "${parts[@]}"; do
    folder+=${part:+/$part}
    at=${folder:-/}
    [ -e "$at" ] || [ -L "$at" ] || return 0
    read -r owner name mode < <(stat -c '%u %U %a' -- "$at")
    if [ "$owner" != 0 ] && [ "$owner" != "$me" ]; then
      refuse_drive "the folder $at belongs to $name, who could put links in the drive that" \
        "lead the tool elsewhere; choose a drive in folders of your own (SVCMEND_DRIVE=...)"
    fi
    if [ ! -L "$at" ] && (( 8#$mode & 8#022 )) && ! (( 8#$mode & 8#1000 )); then
      refuse_drive "other users can write in the folder $at and could put links in the drive" \
        "that lead the tool elsewhere; remove their right (chmod go-w $at) or choose a drive" \
        "in folders of your own (SVCMEND_DRIVE=...)"
    fi
  done
}

checked_drive() {
  drive=${SVCMEND_DRIVE:-/tmp/velmor-drive/drive}
  # The scripts name the drive by its whole path: relative, it would mean another folder to the
  # interpreter that runs them from the drive's root.
  [[ $drive == /* ]] || drive=$PWD/$drive
  # A blank would split a batch line there and aim its other half at another path, and these
  # characters mean something else to the command interpreter.
  case $drive in
    *[[:space:]\&\|\<\>^%\"]*)
      refuse_drive "the drive path '$drive' cannot stand unquoted in a batch line;" \
        'choose one without blanks and without & | < > ^ % "' ;;
  esac
  check_folders_above "$drive"
  check_folders_above "$(realpath -m -- "$drive")"
}
