#!/usr/bin/env bash
# The real mirel binary under openbox, on an Xvfb of its own: the About box, opened from
# the system menu (right click in the client area, then its "A" item), appears centred
# over the main window, both where the window manager first put the main window and
# after the main window was moved.
#   mirel_about_openbox.sh PATH/TO/mirel
set -uo pipefail

mirel="${1:?usage: mirel_about_openbox.sh PATH/TO/mirel}"
# shellcheck source=tests/x11/mirel_script.sh
. "$(dirname "$0")/mirel_script.sh"
need_tools xdotool xdpyinfo xprop Xvfb openbox

start_xvfb || skip "could not start Xvfb"
# openbox runs its start command once it has taken the screen and is about to handle
# events; naming itself on the root comes earlier, and a window mapped in between may
# be shown without a frame on a loaded machine.
ready="$(mktemp -u)"
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm_pid=$!
wm_running() { [ -e "$ready" ]; }
wait_for 400 wm_running || fail "openbox did not start"
rm -f "$ready"

log="$(mktemp)"
launch_mirel "$mirel" "$log"

# centre WID: the middle of the window's client area on the screen, as "X Y".
centre() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}

# check_centred CASE: opens the About box, compares its middle with the main window's and
# closes it again. Both have openbox's frame with the same title bar, so the middles of
# the client areas meet where the frames' do, within a few pixels of border.
check_centred() {
  local name="$1" about="" mx my ax ay
  read -r mx my < <(centre "$wid")
  xdotool mousemove --window "$wid" 60 150 click 3 || fail "($name) xdotool could not right-click"
  wait_for 50 shows_windows "$app_pid" 2 || fail "($name) the right click showed no system menu"
  xdotool key a
  about="$(wait_about_box 50)" || fail "($name) the About box did not open"
  # The box is placed before it is mapped; give the window manager a moment all the same.
  sleep 0.3
  read -r ax ay < <(centre "$about")
  say "($name) main window's middle $mx,$my; About box's middle $ax,$ay"
  local dx=$((ax - mx)) dy=$((ay - my))
  { [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]; } || fail "($name) the About box is not centred over the main window"
  xdotool windowactivate --sync "$about" 2>/dev/null || true
  xdotool key Escape
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name '关于' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '关于' >/dev/null 2>&1 && fail "($name) Escape did not close the About box"
}

check_centred "as placed by openbox"
xdotool windowmove --sync "$wid" 420 300 || fail "xdotool could not move the main window"
sleep 0.3
check_centred "after the main window was moved"
kill -0 "$app_pid" 2>/dev/null || { cat "$log" >&2; fail "mirel ended"; }
say "ok"
