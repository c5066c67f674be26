#!/usr/bin/env bash
# How runs at the same time hold a Wine prefix (wine_prefix.sh), with a stand-in for Wine
# that notes when each program starts and ends: runs on one display share the prefix and
# overlap, a run on another display never overlaps them, a run that takes the prefix alone
# overlaps nobody, and the prefix is set up once.
#   wine_prefix_test.sh
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
say() { printf 'wine_prefix_test: %s\n' "$*" >&2; }

# The stand-in: wineboot counts the set-ups, regedit does nothing, a program holds on for
# a while between its two notes; the server has nothing to end or wait for.
mkdir -p "$work/wine"
cat >"$work/wine/wine64" <<'WINE'
#!/usr/bin/env bash
case "$1" in
  wineboot) echo boot >>"$WINEPREFIX/set-ups"; exit 0 ;;
  regedit) exit 0 ;;
esac
echo "start $1" >>"$NOTES"
sleep 1.5
echo "end $1" >>"$NOTES"
WINE
printf '#!/bin/sh\nexit 0\n' >"$work/wine/wineserver"
chmod +x "$work/wine/wine64" "$work/wine/wineserver"

# run HOW NAME [DISPLAY]: one run that holds the prefix (share or take) and starts the
# program NAME in it.
run() {
  DISPLAY="${3:-}" MIREL_WINE="$work/wine/wine64" NOTES="$work/notes" bash -c '
    . "$1/wine_prefix.sh"
    wine_find
    if [ "$2" = share ]; then wine_prefix_share "$4"; else wine_prefix_take "$4"; fi || exit 1
    wine_run "$3"
    [ "$2" = share ] || wine_prefix_end' _ "$here" "$1" "$2" "$work/prefix"
}

# Three runs on display A, two on B and two alone, all at once.
pids=()
for name in A1 A2 A3; do run share "$name" :A & pids+=($!); done
for name in B1 B2; do run share "$name" :B & pids+=($!); done
for name in T1 T2; do run take "$name" & pids+=($!); done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ "$status" -eq 0 ] || { say "FAIL: a run could not hold the prefix"; exit 1; }

# Replays the notes: which programs run at each moment. The first letter of a name is its
# group (A and B by display, T alone).
fail=0
awk '
  $1 == "start" { running[$2] = 1; group = substr($2, 1, 1)
    for (other in running) if (other != $2) {
      if (group == "T" || substr(other, 1, 1) != group) { print "FAIL: " $2 " started while " other " ran"; bad = 1 }
      else overlapped[group] = 1
    } }
  $1 == "end" { delete running[$2] }
  END {
    if (!overlapped["A"]) { print "FAIL: the runs on display A did not share the prefix"; bad = 1 }
    exit bad }' "$work/notes" >&2 || fail=1
[ "$(wc -l <"$work/notes")" -eq 14 ] || { say "FAIL: not every program ran: $(paste -sd' ' "$work/notes")"; fail=1; }
[ "$(wc -l <"$work/prefix/set-ups" 2>/dev/null || echo 0)" -eq 1 ] || { say "FAIL: the prefix was not set up exactly once"; fail=1; }
[ "$fail" -eq 0 ] || { say "notes: $(paste -sd' ' "$work/notes")"; exit 1; }
say "ok: $(paste -sd' ' "$work/notes")"
