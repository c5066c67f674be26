#!/usr/bin/env bash
# Runs one cross-built Windows program under Wine (64-bit loader), headless.
#   wine-run.sh PROGRAM.exe [ARGS...]
# Without a DISPLAY the program gets an Xvfb of its own and the Wine prefix alone for the
# run; with one it shares the prefix with the runs on that display only (wine_prefix.sh
# says why). The prefix lives in a temporary folder and is set up once (MIREL_WINEPREFIX
# names another). The program's exit code is passed on. Exit code 77 means "Wine is not
# installed here".
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/windows_build/wine_prefix.sh
. "$here/wine_prefix.sh"
# shellcheck source=tests/common/xvfb.sh
. "$here/../common/xvfb.sh"

say() { echo "wine-run: $*" >&2; }
wine_find || { say "wine64 is not installed (apt-get install wine64); skipping $*"; exit 77; }

prefix="$(wine_prefix_default)"
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  # The prefix's programs go before the display they run on.
  if [ -n "$xvfb_pid" ]; then wine_prefix_end; fi
  stop_xvfb
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  start_xvfb || { say "could not start Xvfb"; exit 1; }
  wine_prefix_take "$prefix" || { say "the Wine prefix $prefix stayed in use by other runs"; exit 1; }
else
  wine_prefix_share "$prefix" || { say "the Wine prefix $prefix stayed in use on another display"; exit 1; }
fi

set +e
wine_run "$@"
rc=$?
set -e
exit "$rc"
