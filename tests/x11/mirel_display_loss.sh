#!/usr/bin/env bash
# The real mirel binary when its display goes away, and when another client on the same
# display sends its window garbage. Always on an X server of its own (whatever DISPLAY
# says), since the server is killed:
#   - killed with the window up, with a mouse button held in it, and with the About box
#     open: mirel ends within a bounded time with status 1 and says exactly one line
#     about it on stderr, and leaves no shared-memory segment behind;
#   - a hostile client sends forged ConfigureNotify events (a huge screen and a huge
#     window among them), ClientMessages and property changes: mirel still draws, its
#     peak memory grows by less than one surface of the limit would take, and it still
#     ends on Escape with status 0.
#   mirel_display_loss.sh PATH/TO/mirel PATH/TO/hostile_client
set -uo pipefail

mirel="${1:?usage: mirel_display_loss.sh PATH/TO/mirel PATH/TO/hostile_client}"
hostile="${2:?usage: mirel_display_loss.sh PATH/TO/mirel PATH/TO/hostile_client}"
# shellcheck source=tests/x11/mirel_script.sh
. "$(dirname "$0")/mirel_script.sh"
need_tools Xvfb xdotool xdpyinfo ipcs
work="$(mktemp -d)"

# An Xvfb of our own (whatever DISPLAY says), since the server is killed.
start_server() {
  start_xvfb || skip "could not start Xvfb"
}

# Shared-memory segments that process $1 created (ipcs -m -p: shmid owner cpid lpid).
segments_of() {
  ipcs -m -p 2>/dev/null | awk -v pid="$1" '$3 == pid { print $1 }'
}

start_mirel() {
  launch_mirel "$mirel" "$work/stderr" "$1"
  # The first frames are drawn (and so the segments made) before the server goes.
  wait_for 50 pixel_is "$wid" 300 250 '#FFFFFF'
}

# ---- Display loss ---------------------------------------------------------------------
command -v import >/dev/null || skip "ImageMagick's import is not installed"

lose_display() {
  local name="$1" about=""
  start_server
  start_mirel "$name"
  case "$name" in
    "button held")
      xdotool mousemove --window "$wid" 300 250 mousedown 1 || fail "($name) xdotool could not press"
      ;;
    "About box open")
      xdotool mousemove --window "$wid" 200 150 click 3 || fail "($name) xdotool could not right-click"
      for _ in $(seq 50); do
        xdotool key a
        about="$(xdotool search --onlyvisible --name '关于' 2>/dev/null | head -n1)"
        [ -n "$about" ] && break
        sleep 0.1
      done
      [ -n "$about" ] || fail "($name) the About box did not open"
      ;;
  esac
  local pid="$app_pid" before
  before="$(wc -l <"$work/stderr")"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  wait_exit 100 || fail "($name) mirel did not end within 10 s of losing its display"
  [ "$exit_status" = 1 ] || { cat "$work/stderr" >&2; fail "($name) mirel ended with status $exit_status, not 1"; }
  # What it said about the loss: one line, after whatever it had said before.
  local said
  said="$(tail -n +"$((before + 1))" "$work/stderr")"
  [ "$said" = 'mirel: the connection to the X display was lost' ] ||
    { cat "$work/stderr" >&2; fail "($name) not one line about the lost display, but: $said"; }
  local left
  left="$(segments_of "$pid")"
  [ -z "$left" ] || fail "($name) shared-memory segments of mirel are left: $left"
  say "($name) ok"
}

lose_display "window up"
lose_display "button held"
lose_display "About box open"

# ---- A hostile client -----------------------------------------------------------------
start_server
start_mirel "hostile client"
# Mirel's peak resident memory in kB.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null; }
# Whether mirel used no processor time since the last look: it has done with what it read.
last_ticks=""
is_idle() {
  local ticks
  ticks="$(awk '{ print $14 + $15 }' "/proc/$app_pid/stat" 2>/dev/null)"
  [ -n "$ticks" ] && [ "$ticks" = "$last_ticks" ] && return 0
  last_ticks="$ticks"
  return 1
}
peak_before="$(peak_kb)"
"$hostile" "$wid" || fail "the hostile client could not run"
kill -0 "$app_pid" 2>/dev/null || { cat "$work/stderr" >&2; fail "mirel died of the hostile client's events"; }
# The forged sizes made no surface: the smallest limit on one (4096 x 4096 pixels, 64 MB)
# is more than the whole growth may be. Were a forged size taken, drawing the window at
# it would keep mirel busy for seconds; it is measured once it is idle.
wait_for 300 is_idle || say "mirel was still busy 30 s after the hostile client"
peak_after="$(peak_kb)"
{ [ -n "$peak_before" ] && [ -n "$peak_after" ]; } || fail "could not read mirel's peak memory from /proc"
grown=$((peak_after - peak_before))
say "peak resident memory $peak_before kB before the hostile client, $peak_after kB after"
[ "$grown" -lt 49152 ] || fail "mirel's peak memory grew by $grown kB under the hostile client's events"
# Still drawing: a redraw asked for now shows the white background again.
xdotool windowsize "$wid" 700 500 2>/dev/null || true
wait_for 50 pixel_is "$wid" 300 250 '#FFFFFF' ||
  fail "after the hostile client the client area is not white at (300, 250): $(pixel_of "$wid" 300 250)"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers Escape || fail "xdotool could not press Escape"
wait_exit 100 || fail "Escape did not end mirel within 10 s after the hostile client"
[ "$exit_status" = 0 ] || { cat "$work/stderr" >&2; fail "mirel ended with status $exit_status after the hostile client"; }
say "ok"
