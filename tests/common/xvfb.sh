# shellcheck shell=bash
# Starting an X server of one's own and waiting for what it shows, instead of sleeping a
# fixed time. Sourced by mirel.sh and by the tests' scripts, each from its own path.
#   start_xvfb / stop_xvfb      an Xvfb of the caller's own, DISPLAY exported
#   wait_for TENTHS CMD [ARG]   CMD again every tenth of a second until it succeeds
#   wait_window PATTERN PID     the id of a visible window whose name matches
#   pixel_of / pixel_is         one pixel of a window, as ImageMagick names its colour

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

# Whether the display in DISPLAY answers.
xdpyinfo_quiet() {
  xdpyinfo >/dev/null 2>&1
}

# Starts an Xvfb of the caller's own (1280 x 800, 24 bits) and exports DISPLAY once it
# answers. The server picks a free display itself and names it on a descriptor once it is
# ready, so scripts running at the same time never race for a number. Sets xvfb_pid as
# soon as the server runs, for the caller's cleanup (stop_xvfb); status 1, with xvfb_pid
# empty again, when it cannot be started or does not answer.
xvfb_pid=""
start_xvfb() {
  local named n=""
  command -v Xvfb >/dev/null 2>&1 || return 1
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
  if [ -z "$n" ]; then
    stop_xvfb
    return 1
  fi
  export DISPLAY=":$n"
  # The number comes once the server listens; xdpyinfo, where it is installed, confirms
  # that it also answers.
  command -v xdpyinfo >/dev/null 2>&1 || return 0
  wait_for 50 xdpyinfo_quiet && return 0
  stop_xvfb
  return 1
}

# Ends the server start_xvfb started, if it still runs.
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# Waits up to TENTHS (100) tenths of a second for a visible window whose name matches
# PATTERN and prints its id; status 1 when there is none by then or process PID has
# ended first.
#   wait_window PATTERN PID [TENTHS]
wait_window() {
  local pattern="$1" pid="$2" wid=""
  for _ in $(seq "${3:-100}"); do
    wid="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1)"
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The colour of one pixel of a window as ImageMagick names it ("#FFFFFF").
#   pixel_of WID X Y
pixel_of() {
  import -window "$1" -crop "1x1+$2+$3" txt:- 2>/dev/null | tail -n1 | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# Whether a pixel of the window is the given colour.
#   pixel_is WID X Y COLOUR
pixel_is() {
  [ "$(pixel_of "$1" "$2" "$3")" = "$4" ]
}
