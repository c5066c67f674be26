#!/usr/bin/env bash
# Runs the touch scenes against a 64-bit Mirel.exe under Wine, with the stand-in touch API
# that mirel-touch-inject.exe puts into its process, and says per scene what held.
#   run_scenes.sh INJECT.exe MIREL.exe SCENES_DIR OUT_DIR
# Every SCENES_DIR/NAME.scenes is one run of the program; a NAME.reg beside it is applied
# to a Wine prefix of that run's own (the screen's resolution, say). OUT_DIR gets each
# run's findings (NAME.txt) and a screenshot of every failed scene. Exit code 77 when
# Wine is not installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
inject="$1"
exe="$2"
scenes="$3"
out="$4"
runner="$here/../windows_build/wine-run.sh"

# shellcheck source=tests/windows_build/wine_prefix.sh
. "$here/../windows_build/wine_prefix.sh"

wine_find || { echo "touch scenes: wine64 is not installed; skipping"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || { echo "touch scenes: Xvfb is not installed; skipping"; exit 77; }
mkdir -p "$out"
# Wine's view of a path on this machine.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Each run of the runner has its prefix alone (it brings its own display).
base="$(wine_prefix_default)-touch"
fail=0
for file in "$scenes"/*.scenes; do
  name="$(basename "$file" .scenes)"
  prefix="$base"
  if [ -f "$scenes/$name.reg" ]; then
    prefix="$base-$name"
    key="$(sha256sum "$scenes/$name.reg" | cut -c1-16)"
    if [ ! -f "$prefix/.mirel-reg-$key" ]; then
      MIREL_WINEPREFIX="$prefix" DISPLAY='' "$runner" regedit /S "$(winpath "$scenes/$name.reg")" >/dev/null 2>&1
      touch "$prefix/.mirel-reg-$key"
    fi
  fi
  rm -f "$out/$name"-*.bmp
  set +e
  MIREL_WINEPREFIX="$prefix" DISPLAY='' "$runner" "$inject" "$(winpath "$exe")" "$(winpath "$file")" \
    "$(winpath "$out/$name.txt")" >"$out/$name.log" 2>&1
  rc=$?
  set -e
  sed "s/\r$//; s/^/touch scenes, 64-bit, $name: /" "$out/$name.log"
  [ "$rc" -eq 0 ] || fail=1
done
exit "$fail"
