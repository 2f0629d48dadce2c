#!/bin/bash
# Put first on the run command's PATH as `namei` and `stat` by its tests: does what the real one does,
# and makes another user's moves at the moments such a user would race the command, each of whose
# looks at the drive ends with the walk to the tool's utils folder. Once the first look is done, that
# user's things come in; with RACE_OUT they go out of the way for the second look and come in again
# after it, and once the command has put the tool in place, that user puts a program of its own in its
# stead. With RACE_GONE they go away again the moment the command first examines what stands at a
# name after they came in.
#   RACE_FOLDER  where that user moves its things in, from RACE_FOLDER/theirs
#   RACE_NAMES   the names it moves
#   RACE_OUT     yes: out of the way for the second look
#   RACE_GONE    yes: away again before the command examines them
#   RACE_USER    that user, as setpriv's options for its ids
#   RACE_MARK    the file its program makes when run
# Each move is noted in `moves` beside this file, as "in", "out", "back" or "gone", or with " failed".
here=$(dirname "$0")

# Unquoted: the options, one word each.
as_other() { setpriv $RACE_USER --clear-groups "$@"; }

# move FROM TO WHAT: each name, from FROM to TO inside RACE_FOLDER.
move() {
  local name outcome=$3
  for name in $RACE_NAMES; do
    as_other mv -T -- "$RACE_FOLDER/$1$name" "$RACE_FOLDER/$2$name" 2>/dev/null || outcome="$3 failed"
  done
  echo "$outcome" >> "$here/moves"
}

replace_tool() {
  local tool=$SVCMEND_DRIVE/Velmor_Svcmend/Velmor_Svcmend tries
  for ((tries = 0; tries < 1000; tries++)); do
    if [ -L "$tool" ]; then
      as_other sh -c 'rm -f "$0" && printf "#!/bin/sh\ntouch %s\n" "$1" > "$0" && chmod 755 "$0"' \
        "$tool" "$RACE_MARK"
      return
    fi
    sleep 0.01
  done
}

look=$(cat "$here/look" 2>/dev/null || echo first)
if [[ ${0##*/} == stat ]]; then
  if [[ $look == between && $RACE_GONE == yes ]]; then
    move "" theirs/ gone
    echo gone > "$here/look"
  fi
  exec /usr/bin/stat "$@"
fi
if [[ $look == between && $RACE_OUT == yes ]]; then
  move "" theirs/ out
  look=second
  echo "$look" > "$here/look"
fi
/usr/bin/namei "$@"
status=$?
if [[ ${!#} == */Velmor_Svcmend/utils ]]; then
  case $look in
    first)
      move theirs/ "" in
      echo between > "$here/look" ;;
    second)
      move theirs/ "" back
      echo after > "$here/look"
      replace_tool > /dev/null 2>&1 & ;;
  esac
fi
exit $status
