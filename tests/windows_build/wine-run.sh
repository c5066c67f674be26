#!/usr/bin/env bash
# Runs one cross-built Windows program under Wine (64-bit loader), headless.
#   wine-run.sh PROGRAM.exe [ARGS...]
# The Wine prefix lives in a temporary folder and is set up once (MIREL_WINEPREFIX
# overrides it); without a DISPLAY the program gets its own Xvfb. The program's exit
# code is passed on. Exit code 77 means "Wine is not installed here".
set -euo pipefail

wine=""
for candidate in "${MIREL_WINE:-}" /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64 "$(command -v wine64 || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine="$candidate"; break; fi
done
if [ -z "$wine" ]; then
  echo "wine-run: wine64 is not installed (apt-get install wine64); skipping $*" >&2
  exit 77
fi

export WINEPREFIX="${MIREL_WINEPREFIX:-${TMPDIR:-/tmp}/mirel-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$WINEPREFIX"

xvfb_pid=""
own_display=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$own_display" ]; then "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  # A private Xvfb: Wine's desktop process binds to the first display that the prefix
  # sees, so runs that bring their own display take turns and end the prefix's
  # processes before their display goes away.
  exec 8>"$WINEPREFIX.run.lock"
  flock 8
  own_display=1
  for n in $(seq 140 200); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    kill -0 "$xvfb_pid" 2>/dev/null && break
    xvfb_pid=""
  done
fi

# The first run creates the prefix; one lock keeps parallel tests from racing on it.
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.mirel-ready" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
    # The dialogs ask for "MS Shell Dlg"; Wine's stand-in for it has no Chinese glyphs.
    "$wine" regedit /S "$(dirname "${BASH_SOURCE[0]}")/mirel-fonts.reg" >/dev/null 2>&1 || true
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
    touch "$WINEPREFIX/.mirel-ready"
  fi
) 9>"$WINEPREFIX.lock"

set +e
"$wine" "$@"
rc=$?
set -e
exit "$rc"
