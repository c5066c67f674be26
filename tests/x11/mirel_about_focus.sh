#!/usr/bin/env bash
# The real mirel binary on an X server with no window manager: after the About box,
# opened from the system menu (right click in the client area, then its "A" item) and
# closed again, Escape still reaches the main window and ends the program. Closing the
# box once left no window active, and the key went nowhere.
#   mirel_about_focus.sh PATH/TO/mirel
set -uo pipefail

mirel="${1:?usage: mirel_about_focus.sh PATH/TO/mirel}"
# shellcheck source=tests/x11/mirel_script.sh
. "$(dirname "$0")/mirel_script.sh"
need_tools xdotool xdpyinfo Xvfb

# Always an Xvfb of our own: the point is a server with no window manager on it.
start_xvfb || skip "could not start Xvfb"

# Each way of closing the box: Escape, and Return (its default OK button); the X focus
# left to the pointer, set on the main window as a user's tool would, or on the box.
run_case() {
  local close_key="$1" focus="$2"
  local log
  log="$(mktemp)"
  launch_mirel "$mirel" "$log" "$close_key, $focus"
  [ "$focus" = main ] && xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool mousemove --window "$wid" 200 150 click 3 || fail "xdotool could not right-click"
  # The system menu is a window of its own, shown next to the main window.
  wait_for 50 shows_windows "$app_pid" 2 || fail "($close_key, $focus) the right click showed no system menu"
  xdotool key a
  local about=""
  about="$(wait_about_box 30)" || fail "($close_key, $focus) the About box did not open"
  # The X focus on the box itself, and the pointer away from every window of ours once
  # the box is gone: the focus falls back to the root, and only the program can give
  # it to the main window again.
  if [ "$focus" = about ]; then
    xdotool windowfocus --sync "$about" 2>/dev/null
  fi
  xdotool key "$close_key"
  [ "$focus" = about ] && xdotool mousemove 1000 700
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name '关于' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '关于' >/dev/null 2>&1 && fail "($close_key, $focus) $close_key did not close the About box"
  kill -0 "$app_pid" 2>/dev/null || fail "($close_key, $focus) mirel ended with the About box"
  # The program gives the main window the X focus back; the key goes wherever it is then.
  wait_for 30 has_focus "$wid" || say "($close_key, $focus) the main window has not got the X focus back"
  xdotool key Escape
  wait_exit 50 || fail "($close_key, $focus) Escape after the About box did not end mirel within 5 s"
  [ "$exit_status" -eq 0 ] || { cat "$log" >&2; fail "($close_key, $focus) mirel exited with status $exit_status"; }
  rm -f "$log"
}

run_case Escape pointer
run_case Return pointer
run_case Escape main
run_case Return about
say "ok"
