# shellcheck shell=bash
# Sourced by the X11 scripts: waits for a state instead of sleeping a fixed time, and
# starts the X server a script needs.

#   wait_for TENTHS COMMAND [ARG...]
# runs COMMAND every tenth of a second until it succeeds (status 0) or TENTHS tries have
# failed (status 1).
wait_for() {
  local tries="$1"
  shift
  local i
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# How many visible windows the process has (the main window, a popup menu, a dialog).
visible_windows_of() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Whether the process shows at least N visible windows.
shows_windows() {
  [ "$(visible_windows_of "$1")" -ge "$2" ]
}

# Waits up to TENTHS tenths of a second for the visible About box (titled "关于…") and
# prints its window id; status 1 when it has not appeared by then.
#   wait_about_box TENTHS
wait_about_box() {
  local about=""
  for _ in $(seq "$1"); do
    about="$(xdotool search --onlyvisible --name '关于' 2>/dev/null | head -n1)"
    [ -n "$about" ] && { echo "$about"; return 0; }
    sleep 0.1
  done
  return 1
}

# Whether the X input focus is on the window.
has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# The colour of one pixel of a window as ImageMagick names it ("#FFFFFF").
pixel_of() {
  import -window "$1" -crop "1x1+$2+$3" txt:- 2>/dev/null | tail -n1 | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# Whether a pixel of the window is the given colour.
pixel_is() {
  [ "$(pixel_of "$1" "$2" "$3")" = "$4" ]
}

# Starts an Xvfb of the script's own and exports DISPLAY once it answers. The server
# picks a free display itself and names it on a descriptor, so scripts running at the
# same time never race for a number. Sets xvfb_pid (for the script's cleanup) as soon
# as the server runs; status 1 when it cannot be started or does not answer.
start_xvfb() {
  local named n=""
  named="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$named" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    n="$(head -n1 "$named" 2>/dev/null)"
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$named"
  [ -n "$n" ] || return 1
  export DISPLAY=":$n"
  wait_for 50 xdpyinfo_quiet
}

xdpyinfo_quiet() {
  xdpyinfo >/dev/null 2>&1
}

# Waits up to 10 s for a visible window whose name matches PATTERN and prints its ID;
# status 1 when there is none by then or process PID has ended first.
#   wait_window PATTERN PID
wait_window() {
  local pattern="$1" pid="$2" wid=""
  for _ in $(seq 100); do
    wid="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1)"
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to TENTHS tenths of a second for the script's child $app_pid to end, then
# sets exit_status and clears app_pid; status 1 if it is still running. Call it in
# the script's own shell (not in $(...)): only that shell can wait for its child.
#   wait_exit TENTHS
exit_status=""
# shellcheck disable=SC2034 # exit_status is read by the scripts that source this one
wait_exit() {
  exit_status=""
  for _ in $(seq "$1"); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      exit_status=$?
      app_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}
