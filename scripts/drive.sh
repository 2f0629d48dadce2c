# The stand-in drive, from SVCMEND_DRIVE (default /tmp/velmor-drive/drive). Sourced by scripts/run.sh
# and scripts/start.sh; each message names the script the user ran, and each refusal ends the script
# with exit code 2 before anything is installed, built or copied.
#   checked_drive        sets `drive` to its whole path, as it will be once made, and `transcript` to
#                        the file beside it that the stand-in interpreter appends to, and looks at the
#                        way to them a first time
#   made_drive           makes what that look found missing, one name at a time
#   checked_drive_again  looks a second time, now that every name must be there

refuse() {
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
# Fills `entry_modes`, `entry_owners` and `entry_paths` (whole paths, to name them in a message), and
# `name_entries`, the index of the entry of each name of PATH as written, in order. Sets `walk_end`
# to "whole" when PATH was reached, to "missing" when the walk stopped at a name of PATH itself that
# does not exist (the one after those in `name_entries`, `walk_stop`), and otherwise to why it
# stopped, also where namei listed a line that the walk cannot place.
walk() {
  local out status=0 line rest indent mode owner name level previous=0 after_link=0 step path column=0
  local reason= target target_read
  local -a at=(/) link_at=()  # the folder reached so far on each level, and the link followed
  # Its reasons in the C locale, which is how they are told apart. With modes and owners in columns
  # at the start of each line, a name's level is its indent after them, and a line that begins with
  # a blank is where the walk stopped: "name - reason".
  out=$(LC_ALL=C namei -mov "$1" 2>&1) || status=$?
  walk_end=whole walk_stop=
  entry_modes=() entry_owners=() entry_paths=() name_entries=()
  while IFS= read -r line; do
    case $line in
      # Beside the path's heading, namei says why it gave up where no name says it.
      'namei: '*) reason=${line#namei: } && continue ;;
      'f: '* | '') continue ;;
      ' '*) rest=$line mode= ;;
      *)
        read -r mode owner _ <<< "$line"
        # The first entry is the root folder, on the first level: the names' column.
        ((column > 0)) || column=$((${#line} - 1))
        rest=${line:column} ;;
    esac
    ((column > 0)) || continue
    # Owners and groups are padded to one width, so a name's own leading blanks count as indent: one
    # only shows in the paths in messages, two or more make a level that cannot be placed.
    indent=${rest%%[! ]*} name=${rest#"$indent"}
    [[ -n $mode ]] && level=$((${#indent} / 2)) || level=$(((${#indent} - column) / 2))
    # A line of anything else, or one that would go down a level other than into a link's target,
    # is not namei's own listing: a name in it held a line break, or blanks where levels are told.
    if [[ -n $mode && ! $mode =~ ^[-bcdlps][-rwxsStT]{9}$ ]] ||
      { [[ -z $mode ]] && ((${#indent} < column)); } ||
      ((level > previous + after_link)); then
      walk_end="namei listed a line that cannot be placed in the walk"
      return 0
    fi
    [[ -n $mode ]] || { reason=${name##* - } && name=${name% - *}; }
    # A link's target is walked from the folder the link stands in; where that walk ends, the walk
    # the link was on goes on.
    ((level <= previous)) || at[level]=${at[previous]}
    for ((step = previous; step > level; step--)); do at[step - 1]=${at[step]}; done
    [[ $mode != l* ]] || { target=${name#* -> } && name=${name%% -> *}; }
    case $name in
      /) path=/ ;;
      .) path=${at[level]} ;;
      ..) path=$(dirname -- "${at[level]}") ;;
      *) path=${at[level]%/}/$name ;;
    esac
    if [[ -z $mode ]]; then
      walk_stop=$path
      if [[ $reason != "No such file or directory" ]]; then
        walk_end="$path: $reason"
      elif ((level == 0)); then
        walk_end=missing
      else
        walk_end="the link ${link_at[level - 1]} leads to $path, which does not exist"
      fi
      return 0
    fi
    after_link=0
    if [[ $mode == l* ]]; then
      # The target as namei listed it must be the link's whole target: one that holds a line break
      # goes on in lines of its own that would read as further entries.
      target_read=$(readlink -- "$path" && echo .) || target_read=
      target_read=${target_read%$'\n.'}
      if [[ $target_read == *$'\n'* ]]; then
        walk_end="the link $path leads to a name that holds a line break"
        return 0
      fi
      [[ $target_read == "$target" ]] || {
        walk_end="the link $path changed while the way was walked" && return 0
      }
      link_at[level]=$path after_link=1
    else
      at[level]=$path
    fi
    ((level > 0)) || [[ $path == / && ${#entry_paths[@]} == 0 ]] || name_entries+=(${#entry_paths[@]})
    entry_modes+=("$mode") entry_owners+=("$owner") entry_paths+=("$path")
    previous=$level
  done <<< "$out"
  ((status == 0)) || walk_end=${reason:-namei ended with exit code $status}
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
      refuse "the folder $path is a link of $owner's, who could change where it leads; $yours"
    return 0
  fi
  [[ $mode == d* ]] ||
    refuse "$path is not a folder, but the drive needs a folder there; choose another drive" \
      "(SVCMEND_DRIVE=...)"
  trusted_owner "$owner" ||
    refuse "the folder $path belongs to $owner, who could put links in the drive that lead" \
      "the tool elsewhere; $yours"
  [[ ${mode:5:1} == w || ${mode:8:1} == w ]] || return 0
  if [[ ${mode:9:1} != [tT] ]]; then
    refuse "other users can write in the folder $path and could put links in the drive that" \
      "lead the tool elsewhere; remove their right (chmod go-w $path) or $yours"
  fi
  ((within == 0)) ||
    refuse "other users can make new names in the folder $path even with its sticky bit, and" \
      "could put links there that lead the tool elsewhere; choose a drive folder that only you can" \
      "write in (SVCMEND_DRIVE=...)"
}

# examined NAME: what stands at NAME itself, a link not followed, as "owner-id names mode owner
# kind"; nothing when nothing stands there. The kind in the C locale, in which the rules name it.
examined() {
  LC_ALL=C stat -c '%u %h %a %U %F' -- "$1" 2>/dev/null
}

# check_transcript first|again|made: the interpreter appends to the transcript as this user, beside
# the drive, where others may make names if the sticky bit allows it: only a plain file of this
# user's or root's with no other name will do. At the first look it may still be missing
# (`transcript_missing`); once made, it may be what someone else put there instead.
check_transcript() {
  local owner links mode name kind
  transcript_missing=
  if ! read -r owner links mode name kind < <(examined "$transcript"); then
    case $1 in
      first) transcript_missing=yes && return 0 ;;
      again)
        refuse "the transcript's file $transcript is gone again; someone else may be changing" \
          "the folder it lies in; choose a drive in folders of your own (SVCMEND_DRIVE=...)" ;;
      made)
        refuse "someone else put $transcript there and took it away again while the drive's" \
          "folders were being made; choose a drive in folders of your own (SVCMEND_DRIVE=...)" ;;
    esac
  fi
  [[ $kind == "regular file" || $kind == "regular empty file" ]] && [ "$links" = 1 ] &&
    trusted_owner "$owner" && return 0
  refuse "the transcript's file $transcript ($kind of $name's, $links name(s)) is not a plain" \
    "file of your own; remove it or choose another drive (SVCMEND_DRIVE=...)"
}

# look first|again: the transcript, and the way to the drive's folders with every entry on it. At
# the first look a name may still be missing: then `transcript_missing` is set, or `missing_from` is
# the index of the first name of the way that is not there yet.
look() {
  local index within_from way="$drive/Velmor_Svcmend/utils"
  check_transcript "$1"
  walk "$way"
  # From the drive's own folder on, the strict rule: the drive's folder is the last entry before the
  # name Velmor_Svcmend, or the last of all where the walk stopped there.
  within_from=${#entry_paths[@]}
  if ((${#name_entries[@]} > ${#drive_names[@]})); then
    within_from=$((name_entries[${#drive_names[@]}] - 1))
  elif [[ $walk_end == missing ]] && ((${#name_entries[@]} == ${#drive_names[@]})); then
    within_from=$((within_from - 1))
  fi
  for ((index = 0; index < ${#entry_paths[@]}; index++)); do
    check_entry "$index" $((index >= within_from))
  done
  missing_from=
  case $walk_end in
    whole) ;;
    missing)
      missing_from=${#name_entries[@]}
      [ "$1" = first ] ||
        refuse "the folder $walk_stop is gone again; someone else may be changing the folders" \
          "it lies in; choose a drive in folders of your own (SVCMEND_DRIVE=...)" ;;
    # Only a name not made yet may end the walk early: past anything else, namei cannot tell where
    # the system's own walk leads.
    *)
      refuse "the way to $way cannot be followed to its end ($walk_end); choose another drive" \
        "(SVCMEND_DRIVE=...)" ;;
  esac
}

checked_drive() {
  drive=${SVCMEND_DRIVE:-/tmp/velmor-drive/drive}
  # The scripts name the drive by its whole path: relative, it would mean another folder to the
  # interpreter that runs them from the drive's root.
  [[ $drive == /* ]] || drive=$PWD/$drive
  # Each name once, as namei lists them.
  while [[ $drive == *//* ]]; do drive=${drive//\/\//\/}; done
  [[ $drive == / ]] || drive=${drive%/}
  # A blank would split a batch line there and aim its other half at another path, and these
  # characters mean something else to the command interpreter.
  case $drive in
    *[[:space:]\&\|\<\>^%\"]*)
      refuse "the drive path '$drive' cannot stand unquoted in a batch line;" \
        'choose one without blanks and without & | < > ^ % "' ;;
  esac
  [ "$(realpath -m -- "$drive")" != / ] ||
    refuse "the drive $drive is the root folder, where the tool's files would lie among the" \
      "system's and its clean-up could remove none of them; choose a folder below it (SVCMEND_DRIVE=...)"
  named_drive "$drive"
  look first
  drive_as_made
}

# named_drive PATH: the drive is PATH, with the transcript beside it.
named_drive() {
  drive=$1
  transcript=$(dirname -- "$drive")/transcript.txt
  IFS=/ read -ra drive_names <<< "${drive#/}"
}

# A folder this start makes can only be a plain folder, so ".." right after a name the first look
# found missing means the folder before that name. Read so, the drive is looked at once more as the
# drive it will really be, before anything is made.
drive_as_made() {
  local name new=0 made
  [[ -n $missing_from ]] && ((missing_from < ${#drive_names[@]})) || return 0
  local -a names=("${drive_names[@]:0:missing_from}")
  for name in "${drive_names[@]:missing_from}"; do
    case $name in
      .) ;;
      ..)
        if ((new > 0)); then
          unset 'names[${#names[@]}-1]'
          new=$((new - 1))
        else
          names+=(..)
        fi ;;
      *) names+=("$name") new=$((new + 1)) ;;
    esac
  done
  made=$(IFS=/ && echo "/${names[*]}")
  [[ $made != "$drive" ]] || return 0
  named_drive "$made"
  look first
}

# Another start of this user's may make the same name a moment before this one: what stands there
# then is used if it is a folder (not a link) of this user's or root's.
make_folder() {
  local said owner links mode name kind
  said=$(LC_ALL=C mkdir -- "$1" 2>&1) && return 0
  [[ $said == *': File exists' ]] ||
    refuse "the folder $1 cannot be made (${said##*: }); choose another drive (SVCMEND_DRIVE=...)"
  read -r owner links mode name kind < <(examined "$1") ||
    refuse "someone else put $1 there and took it away again while the drive's folders were being" \
      "made; choose a drive in folders of your own (SVCMEND_DRIVE=...)"
  [[ $kind == directory ]] && trusted_owner "$owner" ||
    refuse "someone else put $1 there ($kind of $name's) while the drive's folders were being" \
      "made; choose a drive in folders of your own (SVCMEND_DRIVE=...)"
}

# Makes what the first look found missing, one name at a time, each folder in the one made before it:
# plain mkdir, never -p, and the transcript only as a new file. Whatever someone else put at one of
# those names since the first look is then neither gone into nor written through.
made_drive() {
  local index path= said
  local -a names=("${drive_names[@]}" Velmor_Svcmend utils)
  for ((index = 0; index < ${#names[@]}; index++)); do
    path+=/${names[index]}
    [[ -n $missing_from ]] && ((index >= missing_from)) || continue
    [[ ${names[index]} == . || ${names[index]} == .. ]] || make_folder "$path"
  done
  [ -n "$transcript_missing" ] || return 0
  # O_EXCL, which no link passes and which opens no FIFO (bash's noclobber would wait on one).
  said=$(LC_ALL=C dd if=/dev/null of="$transcript" conv=excl status=none 2>&1) && return 0
  [[ $said == *': File exists' ]] ||
    refuse "the transcript's file $transcript cannot be made (${said##*: }); choose another" \
      "drive (SVCMEND_DRIVE=...)"
  check_transcript made
}

# After this look every name on the way exists and belongs to this user or root, and each folder that
# holds one of them is writable by no one else or has the sticky bit: no one else can remove, rename
# or replace any of them, so all that follows uses only names that nobody else can change.
checked_drive_again() {
  local name
  look again
  for name in "$drive" "$drive/Velmor_Svcmend" "$drive/Velmor_Svcmend/utils" "$transcript"; do
    [ -w "$name" ] ||
      refuse "you cannot write in $name, which the tool and its transcript need; choose a" \
        "drive in folders of your own (SVCMEND_DRIVE=...)"
  done
}
