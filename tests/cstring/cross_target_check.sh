#!/usr/bin/env bash
# Builds cross_target_sample.cpp for Windows (mingw-w64, the real windows.h), runs it
# under Wine and compares its output with the Linux build's: CString and the touch text
# must come out the same on both targets. Wine runs it in the suite's prefix
# (tests/windows_build/wine-run.sh), never in the user's own.
#
# usage: cross_target_check.sh LINUX_SAMPLE SOURCE_ROOT WORK_DIR
set -eu
linux_sample="$1"
root="$2"
work="$3"
mkdir -p "$work"

x86_64-w64-mingw32-g++ -std=c++20 -DUNICODE -D_UNICODE -O1 -static \
    -I"$root/port/afx" -I"$root/port" -I"$root/touch" -I"$root/tests/cstring" \
    "$root/tests/cstring/cross_target_sample.cpp" "$root"/touch/*.cpp \
    "$root/port/afx/cstring.cpp" "$root/port/afx/cstring_format.cpp" -o "$work/cross_target_sample.exe"

"$linux_sample" >"$work/linux.txt"
"$root/tests/windows_build/wine-run.sh" "$work/cross_target_sample.exe" 2>"$work/wine.log" | tr -d '\r' >"$work/windows.txt"

if [ ! -s "$work/windows.txt" ]; then
    echo "the Windows build printed nothing; Wine said:" >&2
    tail -n 20 "$work/wine.log" >&2
    exit 1
fi
diff -u "$work/linux.txt" "$work/windows.txt"
