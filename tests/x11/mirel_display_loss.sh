#!/usr/bin/env bash
# The real mirel binary when its display goes away, and when another client on the same
# display sends its window garbage. Always on an X server of its own (whatever DISPLAY
# says), since the server is killed:
#   - killed with the window up, with a mouse button held in it, and with the About box
#     open: mirel ends within a bounded time with status 1 and says exactly one line
#     about it on stderr, and leaves no shared-memory segment behind;
#   - a hostile client sends forged ConfigureNotify events, ClientMessages and property
#     changes: mirel still draws and still ends on Escape with status 0.
#   mirel_display_loss.sh PATH/TO/mirel PATH/TO/hostile_client
set -uo pipefail

mirel="${1:?usage: mirel_display_loss.sh PATH/TO/mirel PATH/TO/hostile_client}"
hostile="${2:?usage: mirel_display_loss.sh PATH/TO/mirel PATH/TO/hostile_client}"
say() { printf 'mirel_display_loss: %s\n' "$*" >&2; }
fail() { say "FAIL: $*"; exit 1; }

for tool in Xvfb xdotool xdpyinfo ipcs; do
  command -v "$tool" >/dev/null || { say "SKIP: $tool is not installed"; exit 77; }
done

xvfb_pid=""
app_pid=""
work="$(mktemp -d)"
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# An Xvfb of our own; it names its display on the descriptor we give it.
start_server() {
  exec 3>"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  local n=""
  for _ in $(seq 100); do
    n="$(head -n1 "$work/displayfd" 2>/dev/null)"
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$n" ] || { say "SKIP: could not start Xvfb"; exit 77; }
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  say "SKIP: Xvfb on $DISPLAY does not answer"
  exit 77
}

# Waits (bounded) for a visible window whose name matches; prints its ID.
wait_window() {
  local pattern="$1" wid=""
  for _ in $(seq 100); do
    wid="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1)"
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits (bounded, 10 s) for mirel to end and sets $exit_status; false if it hangs. (Not
# run in a subshell: only this shell can wait for its child.)
exit_status=""
wait_exit() {
  exit_status=""
  for _ in $(seq 100); do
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

# Shared-memory segments that process $1 created (ipcs -m -p: shmid owner cpid lpid).
segments_of() {
  ipcs -m -p 2>/dev/null | awk -v pid="$1" '$3 == pid { print $1 }'
}

start_mirel() {
  "$mirel" 2>"$work/stderr" &
  app_pid=$!
  wid="$(wait_window '^Mirel$')" || { cat "$work/stderr" >&2; fail "($1) no Mirel window within 10 s"; }
  # The first frames are drawn (and so the segments made) before the server goes.
  for _ in $(seq 50); do
    pixel="$(import -window "$wid" -crop 1x1+300+250 txt:- 2>/dev/null | tail -n1)"
    case "$pixel" in *"#FFFFFF"*) break ;; esac
    sleep 0.1
  done
}

# ---- Display loss ---------------------------------------------------------------------
command -v import >/dev/null || { say "SKIP: ImageMagick's import is not installed"; exit 77; }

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
  wait_exit || fail "($name) mirel did not end within 10 s of losing its display"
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
"$hostile" "$wid" || fail "the hostile client could not run"
kill -0 "$app_pid" 2>/dev/null || { cat "$work/stderr" >&2; fail "mirel died of the hostile client's events"; }
# Still drawing: a redraw asked for now shows the white background again.
xdotool windowsize "$wid" 700 500 2>/dev/null || true
white=""
for _ in $(seq 50); do
  pixel="$(import -window "$wid" -crop 1x1+300+250 txt:- 2>/dev/null | tail -n1)"
  case "$pixel" in *"#FFFFFF"*) white=1; break ;; esac
  sleep 0.1
done
[ -n "$white" ] || fail "after the hostile client the client area is not white at (300, 250): $pixel"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers Escape || fail "xdotool could not press Escape"
wait_exit || fail "Escape did not end mirel within 10 s after the hostile client"
[ "$exit_status" = 0 ] || { cat "$work/stderr" >&2; fail "mirel ended with status $exit_status after the hostile client"; }
say "ok"
