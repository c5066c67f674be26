#!/usr/bin/env bash
# Checks a cross-built Mirel.exe: its PE format and machine, the GUI subsystem, the
# four touch functions imported directly from USER32, and no DLL beyond the system's.
#   check_pe.sh EXE i386|x86-64
# Exit code 77 (skipped) when the file or objdump is missing.
set -euo pipefail
exe="$1"
machine="$2"

if [ ! -f "$exe" ]; then
  echo "check_pe: $exe is not built (./mirel.sh windows builds it); skipping"
  exit 77
fi
# Each objdump reads the images of its own machine only.
if [ "$machine" = i386 ]; then objdump=i686-w64-mingw32-objdump; else objdump=x86_64-w64-mingw32-objdump; fi
if ! command -v "$objdump" >/dev/null 2>&1; then
  echo "check_pe: $objdump is not installed; skipping"
  exit 77
fi

dump="$("$objdump" -p "$exe")"
fail=0
expect() {
  if ! grep -Eq "$1" <<<"$dump"; then
    echo "check_pe: $exe: expected $2"
    fail=1
  fi
}

if [ "$machine" = i386 ]; then
  expect 'file format pei-i386' "a 32-bit x86 image (pei-i386)"
  expect '^Magic[[:space:]]+010b' "the PE32 optional header (magic 010b)"
else
  expect 'file format pei-x86-64' "a 64-bit x86 image (pei-x86-64)"
  expect '^Magic[[:space:]]+020b' "the PE32+ optional header (magic 020b)"
fi
expect '^Subsystem[[:space:]]+0+2[[:space:]]' "the Windows GUI subsystem"

# The import table, as "DLL: function" lines.
imports="$(awk '/DLL Name:/ {dll=toupper($3); next} dll != "" && NF >= 3 && $1 ~ /^[0-9a-f]+$/ {print dll ": " $3}' <<<"$dump")"
for fn in RegisterTouchWindow UnregisterTouchWindow GetTouchInputInfo CloseTouchInputHandle; do
  if ! grep -qx "USER32.DLL: $fn" <<<"$imports"; then
    echo "check_pe: $exe: $fn is not imported from USER32.dll"
    fail=1
  fi
done

allowed=" KERNEL32.DLL USER32.DLL GDI32.DLL COMCTL32.DLL SHELL32.DLL MSVCRT.DLL ADVAPI32.DLL "
while read -r dll; do
  [ -n "$dll" ] || continue
  if [[ "$allowed" != *" $dll "* ]]; then
    echo "check_pe: $exe: needs $dll, which is not a system DLL"
    fail=1
  fi
done < <(awk '/DLL Name:/ {print toupper($3)}' <<<"$dump")

if [ "$fail" -eq 0 ]; then
  echo "check_pe: $exe is a GUI program for $machine that imports the touch functions from USER32 and needs only:"
  awk '/DLL Name:/ {print "  " $3}' <<<"$dump"
fi
exit "$fail"
