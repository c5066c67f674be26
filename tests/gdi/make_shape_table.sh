#!/usr/bin/env bash
# Rewrites shape_table.inc from the real GDI: runs the Windows build of the GDI
# conformance test under Wine in its generator mode.
#   tests/gdi/make_shape_table.sh [WINDOWS_BUILD_DIR]   (default: build-windows64)
# Build the test first: cmake --build build-windows64 --target gdi_conformance_test
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build-windows64}"
exe="$build/tests/gdi/gdi_conformance_test.exe"
[ -f "$exe" ] || { echo "make_shape_table: $exe is not built" >&2; exit 1; }
out="$(mktemp "${TMPDIR:-/tmp}/shape_table.XXXXXX")"
trap 'rm -f "$out"' EXIT
# Wine runs the program with the current Unix folder as its current folder, on a drive
# that maps the whole Unix tree, so an absolute Unix path names the same file there.
MIREL_SHAPE_TABLE_OUT="$out" "$root/tests/windows_build/wine-run.sh" "$exe" --gtest_filter='GdiShapeTable.*'
[ -s "$out" ] || { echo "make_shape_table: the run wrote no table" >&2; exit 1; }
cp "$out" "$here/shape_table.inc"
echo "wrote $here/shape_table.inc ($(grep -c '^{' "$here/shape_table.inc") pictures)"
