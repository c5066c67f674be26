# shellcheck shell=bash
# The Wine that runs the 64-bit Windows build and the prefixes it runs in, for the scripts
# that run Windows programs (sourced).
#
# A prefix is a folder of this user's under TMPDIR, set up on its first use (wineboot, and
# the font substitution the dialogs need) and kept: setting one up takes half a minute and
# some 700 MB. Runs at the same time (two build trees, two CI jobs) must not trample each
# other in one: Wine's desktop process belongs to the display of the prefix's first
# program, so a program for another display loses its windows when that display goes, and
# `wineserver -k` ends every program of the prefix. So a run holds its prefix:
#   wine_prefix_take DIR   alone: for a run on a display of its own, which ends the
#                          prefix's programs (wine_prefix_end) before its display goes
#   wine_prefix_share DIR  together with the runs on the same display, never with a run
#                          on another one
# Both wait for the runs that hold the prefix otherwise (at most MIREL_WINE_WAIT_SECONDS,
# 1800 by default) and for what they left running in it to end, set it up if it is new and
# export WINEPREFIX; status 1 when the wait was too long. The hold is two descriptors
# of the script's (8 and 9), given up when it ends; wine_run keeps them from Wine's own
# processes, of which the server outlives the script by a few seconds.

wine=""
wineserver=""
# wine_find: sets wine (the 64-bit loader, MIREL_WINE overrides it) and wineserver; status 1
# when Wine is not installed.
wine_find() {
  local candidate
  for candidate in "${MIREL_WINE:-}" /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64 \
    "$(command -v wine64 || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      wine="$candidate"
      break
    fi
  done
  [ -n "$wine" ] || return 1
  wineserver="$(dirname "$wine")/wineserver"
  [ -x "$wineserver" ] || wineserver="$(command -v wineserver || echo wineserver)"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
}

# The prefix the runs of this user share unless MIREL_WINEPREFIX names another; scripts
# that need settings of their own use a folder beside it (its name and a suffix).
wine_prefix_default() {
  echo "${MIREL_WINEPREFIX:-${TMPDIR:-/tmp}/mirel-wine-$(id -u)}"
}

# Runs a Windows program, or one of Wine's (wineboot, regedit), in WINEPREFIX.
wine_run() {
  "$wine" "$@" 8>&- 9>&-
}

# Waits until the server of WINEPREFIX has gone: it goes with the last program of the
# prefix, and its desktop with it.
wine_prefix_wait() {
  "$wineserver" -w 8>&- 9>&- 2>/dev/null || true
}

# Ends every program of WINEPREFIX, for a run that holds it alone, and waits until its
# server has gone.
wine_prefix_end() {
  "$wineserver" -k 8>&- 9>&- 2>/dev/null || true
  wine_prefix_wait
}

# Called with the prefix held and no other holder in it: waits for what an earlier holder
# left running there (a desktop on another display) to end, rather than ending it, since a
# run of an older script may use the prefix without holding it; then sets the prefix up
# once.
wine_prefix_enter() {
  export WINEPREFIX="$1"
  wine_prefix_wait
  [ ! -f "$WINEPREFIX/.mirel-ready" ] || return 0
  mkdir -p "$WINEPREFIX"
  wine_run wineboot --init >/dev/null 2>&1 || true
  wine_prefix_wait
  # The dialogs ask for "MS Shell Dlg"; Wine's stand-in for it has no Chinese glyphs.
  wine_run regedit /S "$(dirname "${BASH_SOURCE[0]}")/mirel-fonts.reg" >/dev/null 2>&1 || true
  wine_prefix_wait
  touch "$WINEPREFIX/.mirel-ready"
}

wine_prefix_take() {
  local dir="$1"
  mkdir -p "$(dirname "$dir")"
  exec 8>"$dir.run.lock"
  flock -w "${MIREL_WINE_WAIT_SECONDS:-1800}" 8 || return 1
  wine_prefix_enter "$dir"
}

# The runs that share a prefix note their display beside it ("DIR.display"); the first
# of a group enters it alone (exclusive hold), then lets the others of its display in
# (shared hold). The short lock DIR.lock keeps the look at the note and the hold together.
wine_prefix_share() {
  local dir="$1" deadline=$((SECONDS + ${MIREL_WINE_WAIT_SECONDS:-1800}))
  mkdir -p "$(dirname "$dir")"
  exec 8>"$dir.run.lock" 9>"$dir.lock"
  while :; do
    flock 9
    if flock -n 8; then
      wine_prefix_enter "$dir"
      printf '%s\n' "$DISPLAY" >"$dir.display"
      flock -s 8
      flock -u 9
      return 0
    fi
    if [ "$(cat "$dir.display" 2>/dev/null)" = "$DISPLAY" ] && flock -n -s 8; then
      export WINEPREFIX="$dir"
      flock -u 9
      return 0
    fi
    flock -u 9
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 1
  done
}
