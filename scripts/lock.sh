# The locks that keep two commands of one user's from doing one step at once. Sourced after
# scripts/drive.sh, whose `refuse`, `examined` and `my_id` it uses.
#   lock_file FILE   makes FILE, or takes it as it is if it is a plain file that only this user can
#                    open; FILE's folder must be one that only this user or root can write in
#   wait_for_lock WHAT   locks descriptor 9, open on such a file; while another command of this
#                    user's holds it, says once that it waits for WHAT
#
# Anyone who can open a file can hold a lock on it, a folder others may read too: on such a one,
# another user could keep the command waiting as long as they liked.

lock_file() {
  local owner links mode name kind
  # O_EXCL, so that no link or FIFO at the name is passed, and for this user alone.
  (umask 077 && dd if=/dev/null of="$1" conv=excl status=none 2>/dev/null) || true
  read -r owner links mode name kind < <(examined "$1") || true
  [[ $kind == "regular empty file" || $kind == "regular file" ]] && [[ $owner == "$my_id" ]] &&
    [[ $links == 1 && $mode == 600 ]] ||
    refuse "the lock file $1 is not a plain file that only you can open; remove it (rm $1)"
}

wait_for_lock() {
  flock -n 9 && return 0
  echo "${0##*/}: waiting for $1"
  flock 9
}
