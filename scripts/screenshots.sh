#!/bin/bash
# Takes the README's screenshots into docs/screenshots/: runs the real tool once in English and once
# in Czech, each on a virtual display of its own without a window manager, clicks through it as a
# person would and captures the window alone at each screen.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup-debian.sh"
for package in xdotool imagemagick; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" && continue
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "$package"
done
bash "$top/scripts/build.sh"

out="$top/docs/screenshots"
mkdir -p "$out"
work=$(mktemp -d /tmp/velmor-screenshots.XXXXXX)
xvfb_pid=""
tool_pid=""

# The tool's scripts outlive it (the stand-in interpreter is started detached), so whatever is
# left is found by the transcript path, which only this run's processes carry in their environment.
own_processes() {
  grep -lzxF "SVCMEND_CMD_LOG=$work/transcript.txt" /proc/[0-9]*/environ 2>/dev/null |
    sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p' | grep -vx "$$" || true
}
no_own_processes() { [ -z "$(own_processes)" ]; }

stop_all() {
  local pid
  [ -z "$tool_pid" ] || kill "$tool_pid" 2>/dev/null || true
  for pid in $(own_processes); do kill "$pid" 2>/dev/null || true; done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || wait "$xvfb_pid" 2>/dev/null || true
  tool_pid=""
  xvfb_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

# wait_until SECONDS WHAT COMMAND...: polls COMMAND every 100 ms; gives up after SECONDS.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      echo "screenshots: timed out waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

now_ms() { local now=${EPOCHREALTIME/./}; echo "${now:0:-3}"; }

cleaned_up() { [ ! -e "$drive/Velmor_Svcmend" ] && [ ! -e "$drive/info_log.txt" ]; }

phase_is() { [ -f "$drive/info_log.txt" ] && [ "$(cat "$drive/info_log.txt")" = "Phase: $1"$'\r' ]; }

# Colour at a client point as "r,g,b".
pixel() {
  import -window root -crop "1x1+$((left + $1))+$((top_y + $2))" -depth 8 txt:- |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

# A fingerprint of a client rectangle, to notice when what is drawn there changes.
area() { import -window root -crop "$3x$4+$((left + $1))+$((top_y + $2))" rgb:- | md5sum; }
area_differs() { [ "$(area "$1" "$2" "$3" "$4")" != "$5" ]; }

# Gone, or a zombie waiting to be reaped.
ended() { ! [ -e "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

pointer_at() { [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "x:$1 y:$2" ]; }

# xdotool's own --sync waits forever when the pointer already stands at the target.
move_pointer() {
  xdotool mousemove "$1" "$2"
  wait_until 5 "the pointer to move" pointer_at "$1" "$2"
}

click() {
  move_pointer $((left + $1)) $((top_y + $2))
  sleep 0.1
  xdotool click 1
}

# The pointer goes off the window, so that no button shows its hover picture.
park_pointer() { move_pointer 5 5; }

capture() {
  park_pointer
  sleep 0.3
  import -window root -crop "670x441+$left+$top_y" +repage -strip "png:$out/$1-$lang.png"
  echo "  $1-$lang.png"
}

screenshots_in() {
  lang=$2
  drive="$work/drive-$lang"
  local tool="$drive/Velmor_Svcmend"
  mkdir -p "$tool/utils"
  cp "$top/build/Velmor_Svcmend" "$tool/"
  cp -r "$top/assets/pics" "$top/assets/eula" "$tool/"

  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  wait_until 10 "the virtual display" test -s "$work/display"
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY

  (
    cd "$tool"
    export LANG=$1 systemdrive="$drive" COMSPEC="$top/build/platform/cmdstandin/cmd_standin"
    export SVCMEND_CMD_LOG="$work/transcript.txt" SVCMEND_CMD_DELAY_MS=2000
    exec ./Velmor_Svcmend
  ) >"$work/tool-$lang.log" 2>&1 &
  tool_pid=$!

  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmor Svcmend$' | head -n 1)
  [ -n "$window" ] || { echo "screenshots: the tool's window did not appear" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^[XY]=')"
  left=$X
  top_y=$Y
  echo "$lang: window at $left,$top_y"

  # Painted once the bottom bar, the licence view and the Accept picture's frame show.
  wait_until 10 "the bottom bar" pixel_is 5 385 39,43,59
  wait_until 10 "the licence" pixel_is 15 110 255,255,255
  wait_until 10 "the Accept button" pixel_is 516 392 22,135,115
  wait_until 5 "the phase log" phase_is One
  capture agreement

  click 585 410  # Accept
  wait_until 10 "the description screen" phase_is Two
  wait_until 10 "the description box" pixel_is 110 110 39,43,57  # its title bar
  capture description

  click 658 10  # close button
  wait_until 10 "the quit confirmation" pixel_is 166 200 255,255,255  # its white frame
  capture quit

  click 411 220  # No
  wait_until 10 "the description again" pixel_is 110 110 39,43,57
  park_pointer
  sleep 0.3

  click 335 301  # Continue
  wait_until 10 "the work-in-progress screen" phase_is Three
  park_pointer
  # The pulse rests at the box's body colour; it is captured while it holds its brightest colour.
  wait_until 15 "the lit pulse bar" pixel_is 334 220 25,142,123
  import -window root -crop "670x441+$left+$top_y" +repage -strip "png:$out/work-$lang.png"
  echo "  work-$lang.png"

  wait_until 60 "the restart countdown" phase_is Four
  # The box is up once the Cancel button's raised face is drawn.
  wait_until 5 "the countdown box" pixel_is 262 220 241,240,238
  # A few seconds in: the figure ticks once a second from the log's change, so the second in which
  # a tick is seen tells which tick it was, even when the first went by before the box was seen.
  local shown ticks=0
  while [ "$ticks" -lt 3 ]; do
    shown=$(area 264 254 22 17)
    wait_until 5 "the countdown to tick" area_differs 264 254 22 17 "$shown"
    ticks=$((($(now_ms) - $(stat -c %.3Y "$drive/info_log.txt" | tr -d .)) / 1000))
  done
  capture countdown

  click 333 220  # Cancel: clean up and exit without restarting
  wait_until 10 "the tool to exit" ended "$tool_pid"
  wait "$tool_pid" 2>/dev/null || true
  tool_pid=""
  wait_until 30 "the clean-up script" cleaned_up
  wait_until 10 "the stand-in interpreter to finish" no_own_processes
  stop_all
}

screenshots_in en_US.UTF-8 en
screenshots_in cs_CZ.UTF-8 cs
ls -l "$out"
