#!/usr/bin/env bash
# Smoke test of the real mirel binary on X11: the window titled "Mirel" appears,
# shows a white client area, survives a click on "清屏", and Escape ends the program
# with status 0. Uses $DISPLAY when it answers, else an Xvfb of its own.
#   mirel_smoke.sh PATH/TO/mirel
set -uo pipefail

mirel="${1:?usage: mirel_smoke.sh PATH/TO/mirel}"
# shellcheck source=tests/x11/mirel_script.sh
. "$(dirname "$0")/mirel_script.sh"
need_tools xdotool xdpyinfo

# Without a display it says which one it tried and why, and exits with status 1: with
# no DISPLAY at all, with an empty one, and with one that no server answers (display
# 999 has no socket here, and nothing listens on TCP for it).
while IFS='|' read -r how want; do
  case "$how" in
    unset) nodisplay="$(env -u DISPLAY timeout 10 "$mirel" 2>&1 >/dev/null)" ;;
    *) nodisplay="$(DISPLAY="$how" timeout 10 "$mirel" 2>&1 >/dev/null)" ;;
  esac
  nd_status=$?
  [ "$nd_status" -eq 1 ] || fail "mirel with DISPLAY '$how' exited with status $nd_status, not 1"
  [ "$nodisplay" = "$want" ] || fail "mirel with DISPLAY '$how' said: $nodisplay"
done <<'CASES'
unset|mirel: DISPLAY is not set
|mirel: DISPLAY is not set
:999|mirel: cannot open display :999
CASES

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo_quiet; then
  command -v Xvfb >/dev/null || skip "no X server and no Xvfb"
  start_xvfb || skip "could not start Xvfb"
fi

log="$(mktemp)"
launch_mirel "$mirel" "$log"
say "window $wid is up"

# The client area, far from the button and the text, is the white background once the
# first frame is drawn.
if command -v import >/dev/null; then
  wait_for 50 pixel_is "$wid" 300 250 '#FFFFFF' ||
    fail "the client area is not white at (300, 250): $(pixel_of "$wid" 300 250)"
fi

# The "清屏" button sits at the top left of the client area. After the click the window
# is still there and drawn.
xdotool mousemove --window "$wid" 12 8 click 1 || fail "xdotool could not click"
if command -v import >/dev/null; then
  wait_for 30 pixel_is "$wid" 300 250 '#FFFFFF' || fail "the client area is not white after the click on 清屏"
fi
kill -0 "$app_pid" 2>/dev/null || { cat "$log" >&2; fail "mirel died after the click on 清屏"; }

xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers Escape || fail "xdotool could not press Escape"
wait_exit 50 || fail "Escape did not end mirel within 5 s"
[ "$exit_status" -eq 0 ] || { cat "$log" >&2; fail "mirel exited with status $exit_status"; }

say "ok"
