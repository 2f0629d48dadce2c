# The stand-in drive, from SVCMEND_DRIVE (default /tmp/velmor-drive/drive): `checked_drive` sets
# `drive` to its whole path and `transcript` to the file beside it that the stand-in interpreter
# appends to, or ends the script with exit code 2 before anything is installed, built, made or
# copied. Sourced by scripts/run.sh and scripts/start.sh; each message names the script the user
# ran.

refuse_drive() {
  echo "${0##*/}: $*" >&2
  exit 2
}

# Whether an owner as `namei` or `stat` shows it, by name or by number, is this user or root.
my_id=$(id -u)
my_name=$(id -un 2>/dev/null || echo "$my_id")
trusted_owner() {
  [[ $1 == root || $1 == 0 || $1 == "$my_name" || $1 == "$my_id" ]]
}

# walk PATH: the entries the system passes through on its way to PATH, as `namei` lists them: each
# folder, and for each link the way to the link's target, indented one step further, link by link.
# Fills `entry_modes`, `entry_owners` and `entry_paths` (whole paths, to name them in a message),
# and sets `walk_whole` to yes when PATH exists.
walk() {
  local out line indent mode owner name level previous=0 step path
  local -a at=(/)  # the folder reached so far on each level
  # Indent, mode, owner, group and name; owners and groups are padded to one width, so a name's own
  # leading blanks are lost, which only the messages would show.
  local entry='^( +)([^ ]{10}) ([^ ]+) +[^ ]+ +(.*)$'
  walk_whole=yes
  out=$(namei -mo "$1" 2>/dev/null) || walk_whole=no
  entry_modes=() entry_owners=() entry_paths=()
  while IFS= read -r line; do
    # The path's heading, and "name - error" where the walk stops, are not entries.
    [[ $line =~ $entry ]] || continue
    indent=${BASH_REMATCH[1]} mode=${BASH_REMATCH[2]} owner=${BASH_REMATCH[3]} name=${BASH_REMATCH[4]}
    level=$(((${#indent} - 1) / 2))
    # A link's target is walked from the folder the link stands in; where that walk ends, the walk
    # the link was on goes on.
    ((level <= previous)) || at[level]=${at[previous]}
    for ((step = previous; step > level; step--)); do at[step - 1]=${at[step]}; done
    [[ $mode != l* ]] || name=${name%% -> *}
    case $name in
      /) path=/ ;;
      .) path=${at[level]} ;;
      ..) path=$(dirname -- "${at[level]}") ;;
      *) path=${at[level]%/}/$name ;;
    esac
    [[ $mode == l* ]] || at[level]=$path
    entry_modes+=("$mode") entry_owners+=("$owner") entry_paths+=("$path")
    previous=$level
  done <<< "$out"
}

# check_entry INDEX WITHIN: the walk's entry INDEX, a folder on the way to the drive or, with WITHIN
# 1, the drive or a folder of the tool's inside it.
#
# The tool and its interpreter run as root here and take what they find in the drive as it stands: a
# link there leads them wherever it points. So every folder and link on the way belongs to this user
# or root. Above the drive others may write only where the sticky bit keeps them from what is not
# theirs (as in /tmp); from the drive down no one else may write at all, as the sticky bit still
# lets anyone make new names, links too. A link's own mode means nothing: the folders it leads
# through are entries of their own.
check_entry() {
  local mode=${entry_modes[$1]} owner=${entry_owners[$1]} path=${entry_paths[$1]} within=$2
  local yours='choose a drive in folders of your own (SVCMEND_DRIVE=...)'
  if [[ $mode == l* ]]; then
    trusted_owner "$owner" ||
      refuse_drive "the folder $path is a link of $owner's, who could change where it leads; $yours"
    return 0
  fi
  [[ $mode == d* ]] ||
    refuse_drive "$path is not a folder, but the drive needs a folder there; choose another drive" \
      "(SVCMEND_DRIVE=...)"
  trusted_owner "$owner" ||
    refuse_drive "the folder $path belongs to $owner, who could put links in the drive that lead" \
      "the tool elsewhere; $yours"
  [[ ${mode:5:1} == w || ${mode:8:1} == w ]] || return 0
  if [[ ${mode:9:1} != [tT] ]]; then
    refuse_drive "other users can write in the folder $path and could put links in the drive that" \
      "lead the tool elsewhere; remove their right (chmod go-w $path) or $yours"
  fi
  ((within == 0)) ||
    refuse_drive "other users can make new names in the folder $path even with its sticky bit, and" \
      "could put links there that lead the tool elsewhere; choose a drive folder that only you can" \
      "write in (SVCMEND_DRIVE=...)"
}

# The interpreter appends to the transcript as this user, beside the drive, where others may make
# names if the sticky bit allows it: only a plain file of this user's or root's with no other name
# will do.
check_transcript() {
  local owner links name kind
  [ -e "$transcript" ] || [ -L "$transcript" ] || return 0
  read -r owner links name kind < <(stat -c '%u %h %U %F' -- "$transcript") || return 0
  [[ $kind == "regular file" || $kind == "regular empty file" ]] && [ "$links" = 1 ] &&
    trusted_owner "$owner" && return 0
  refuse_drive "the transcript's file $transcript ($kind of $name's, $links name(s)) is not a plain" \
    "file of your own; remove it or choose another drive (SVCMEND_DRIVE=...)"
}

checked_drive() {
  local index within_from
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
  [ "$(realpath -m -- "$drive")" != / ] ||
    refuse_drive "the drive $drive is the root folder, where the tool's files would lie among the" \
      "system's and its clean-up could remove none of them; choose a folder below it (SVCMEND_DRIVE=...)"
  transcript=$(dirname -- "$drive")/transcript.txt

  # The tool's folders are walked on from the drive, where they exist; the entries up to the drive's
  # own folder are the walk to the drive, which is the last of them once the drive exists.
  walk "$drive"
  within_from=${#entry_paths[@]}
  [ "$walk_whole" = no ] || within_from=$((within_from - 1))
  walk "$drive/Velmor_Svcmend/utils"
  for ((index = 0; index < ${#entry_paths[@]}; index++)); do
    check_entry "$index" $((index >= within_from))
  done
  check_transcript
}
