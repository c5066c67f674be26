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
# shellcheck source=tests/windows_build/wine_prefix.sh
. "$here/wine_prefix.sh"
# shellcheck source=tests/common/xvfb.sh
. "$here/../common/xvfb.sh"
exe="$1"
shot="${2:-${TMPDIR:-/tmp}/mirel-wine-smoke-$$.png}"

skip() { echo "wine_smoke: $*; skipping"; exit 77; }
[ -f "$exe" ] || skip "$exe is not built"
wine_find || skip "wine64 is not installed"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

app_pid=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  [ -z "${WINEPREFIX:-}" ] || wine_prefix_end
  stop_xvfb
}
trap cleanup EXIT

start_xvfb || { echo "wine_smoke: could not start Xvfb"; exit 1; }
# A prefix of its own, held for the whole run: its desktop belongs to this Xvfb.
wine_prefix_take "$(wine_prefix_default)-smoke" || { echo "wine_smoke: the Wine prefix stayed in use by other runs"; exit 1; }

wine_run "$exe" &
app_pid=$!

# Wine takes a while to start its first program in a prefix.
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
