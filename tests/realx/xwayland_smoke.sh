#!/usr/bin/env bash
# The real mirel binary under Xwayland, on a headless weston: it starts, its window
# titled "Mirel" is mapped, and it draws (the client area white, the clear button's
# face grey). That X server has no touch device, so mirel runs without touch there.
#   xwayland_smoke.sh PATH/TO/mirel
set -uo pipefail
# shellcheck source=tests/common/xvfb.sh
. "$(dirname "$0")/../common/xvfb.sh"

mirel="${1:?usage: xwayland_smoke.sh PATH/TO/mirel}"
say() { printf 'xwayland_smoke: %s\n' "$*" >&2; }
fail() { say "FAIL: $*"; [ -n "${dir:-}" ] && [ -f "$dir/weston.log" ] && tail -n 20 "$dir/weston.log" >&2; exit 1; }

for tool in weston Xwayland xdotool import xwininfo; do
  command -v "$tool" >/dev/null || { say "SKIP: $tool is not installed"; exit 77; }
done

dir="$(mktemp -d /tmp/mirel-xwayland-XXXXXX)"
chmod 700 "$dir"
weston_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

XDG_RUNTIME_DIR="$dir" weston --backend=headless-backend.so --xwayland --socket=mirel-wayland \
  --width=1280 --height=800 --idle-time=0 --log="$dir/weston.log" >/dev/null 2>&1 &
weston_pid=$!

display_of_log() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$dir/weston.log" 2>/dev/null | head -n1; }
has_display() { [ -n "$(display_of_log)" ]; }
if ! wait_for 150 has_display; then
  kill -0 "$weston_pid" 2>/dev/null || { say "SKIP: weston cannot run headless with Xwayland here"; tail -n 20 "$dir/weston.log" >&2; exit 77; }
  fail "weston announced no Xwayland display within 15 s"
fi
DISPLAY="$(display_of_log)"
export DISPLAY
export XDG_RUNTIME_DIR="$dir"
say "Xwayland on $DISPLAY"

"$mirel" >"$dir/mirel.log" 2>&1 &
app_pid=$!

wid=""
find_window() { wid="$(xdotool search --onlyvisible --name '^Mirel$' 2>/dev/null | head -n1)"; [ -n "$wid" ]; }
if ! wait_for 200 find_window; then
  kill -0 "$app_pid" 2>/dev/null || { cat "$dir/mirel.log" >&2; fail "mirel ended before showing its window"; }
  fail "no visible window titled Mirel within 20 s"
fi
say "window $wid is mapped"

# Far from the button and the text: the white background of the frame.
wait_for 100 pixel_is "$wid" 300 250 "#FFFFFF" ||
  fail "the client area at (300, 250) did not turn white within 10 s: $(pixel_of "$wid" 300 250)"
# The clear button at the top left is drawn too: its face has the button colour.
pixel_is "$wid" 3 3 "#F0F0F0" ||
  fail "the clear button's face at (3, 3) is not the button colour #F0F0F0: $(pixel_of "$wid" 3 3)"
kill -0 "$app_pid" 2>/dev/null || fail "mirel ended"
say "ok"
