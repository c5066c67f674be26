#!/usr/bin/env bash
# Starts the cross-built Mirel.exe under Wine on a private Xvfb and checks what a user
# sees first: a window named "Mirel" with the clear button at its top left and the hint
# text below it; then Escape must end the program with exit code 0.
#   wine_smoke.sh EXE [SCREENSHOT.png]
# Exit code 77 (skipped) when the program, Wine, Xvfb, xdotool or ImageMagick is missing.
# Wine has no touch input: RegisterTouchWindow fails there, so touch is not part of this.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/windows_build/window_checks.sh
. "$here/window_checks.sh"
exe="$1"
shot="${2:-${TMPDIR:-/tmp}/mirel-wine-smoke-$$.png}"

skip() { echo "wine_smoke: $*; skipping"; exit 77; }
[ -f "$exe" ] || skip "$exe is not built"
[ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 || skip "wine64 is not installed"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

# A prefix of its own: Wine binds a prefix's desktop to the first display it sees.
export MIREL_WINEPREFIX="${MIREL_WINEPREFIX:-${TMPDIR:-/tmp}/mirel-wine-$(id -u)}-smoke"

xvfb_pid=""
app_pid=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  WINEPREFIX="$MIREL_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

for n in $(seq 201 260); do
  { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  kill -0 "$xvfb_pid" 2>/dev/null && break
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "wine_smoke: could not start Xvfb"; exit 1; }

"$here/wine-run.sh" "$exe" &
app_pid=$!

# The first run sets the prefix up, which takes a while.
window=""
for _ in $(seq 240); do
  window="$(xdotool search --name '^Mirel$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" || true; echo "wine_smoke: Mirel ended before showing its window"; app_pid=""; exit 1; }
  sleep 0.5
done
[ -n "$window" ] || { echo "wine_smoke: no window named \"Mirel\" appeared"; exit 1; }
sleep 2  # the first frame and the first timer tick

eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$shot"
fail=0
# shellcheck disable=SC2153  # the eval above sets X, Y, WIDTH and HEIGHT
check_hint_window "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT" | sed 's/^/wine_smoke: /' || fail=1

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" Escape
rc=""
for _ in $(seq 60); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    set +e; wait "$app_pid"; rc=$?; set -e
    app_pid=""
    break
  fi
  sleep 0.25
done
if [ -z "$rc" ]; then
  echo "wine_smoke: Escape did not end Mirel"
  exit 1
fi
if [ "$rc" -ne 0 ]; then
  echo "wine_smoke: Mirel ended with exit code $rc"
  fail=1
else
  echo "wine_smoke: Escape ended Mirel with exit code 0"
fi
exit "$fail"
