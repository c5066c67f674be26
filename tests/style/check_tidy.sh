#!/usr/bin/env bash
# check_tidy.sh SOURCE_DIR BUILD_DIR [all|program]: runs clang-tidy with the tree's .clang-tidy
# over the sources BUILD_DIR compiles (its compile_commands.json; port/'s libraries are
# compiled as unity sources there, which clang-tidy reads through): all of them, or with
# "program" only port/, the program's own folders and tools/, without tests, benchmarks
# and fuzz targets. A finding in one of the project's headers is reported too, once per source
# that includes it. MIREL_TIDY_JOBS (the processor count) sets how many run at once.
# Status 77 (a skip, with the reason) where clang-tidy cannot be had.
set -euo pipefail
src="$(cd "${1:?usage: check_tidy.sh SOURCE_DIR BUILD_DIR [all|program]}" && pwd)"
build="$(cd "${2:?usage: check_tidy.sh SOURCE_DIR BUILD_DIR [all|program]}" && pwd)"
scope="${3:-all}"
skip() { echo "style_clang_tidy: $*; skipping"; exit 77; }
command -v clang-tidy >/dev/null 2>&1 || skip "clang-tidy is not installed (Debian's clang-tidy package has it)"
runner="$(command -v run-clang-tidy || command -v run-clang-tidy.py || true)"
[ -n "$runner" ] || skip "run-clang-tidy is not installed (Debian's clang-tidy package has it)"
[ -f "$build/compile_commands.json" ] || skip "$build has no compile_commands.json"

# Regular expressions of paths; the folders may hold characters that are special there.
# shellcheck disable=SC2016  # the dollar sign is sed's
quote() { printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g'; }
case "$scope" in
  all) folders='app|bench|fuzz|port|render|tests|tools|touch|ui' ;;
  program) folders='app|port|render|tools|touch|ui' ;;
  *) echo "style_clang_tidy: unknown scope '$scope' (all or program)"; exit 2 ;;
esac
ours="^$(quote "$src")/($folders)/"
# The unity sources of port/'s libraries are written into the build folder. The variants of
# tests/afxwin/handler_signature_check.cpp are meant not to compile (their test says so).
sources="^(?!.*/handler_signature_check\.cpp\$)($ours|^$(quote "$build")/port/.*/Unity/)"

log="$build/clang-tidy.log"
started=$SECONDS
rc=0
# -Wno-error: the build's own warnings are its compiler's business, not clang-tidy's.
"$runner" -p "$build" -j "${MIREL_TIDY_JOBS:-$(nproc 2>/dev/null || echo 2)}" -quiet \
  -header-filter="$ours" -extra-arg=-Wno-error "$sources" >"$log" 2>&1 || rc=$?
sed -i 's/\x1b\[[0-9;]*m//g' "$log"
count="$(grep -c '^clang-tidy' "$log" || true)"
if [ "$rc" -ne 0 ] || grep -q ': \(warning\|error\): ' "$log"; then
  # Each finding once, with the lines clang-tidy shows under it.
  awk '/: (warning|error): / { show = !seen[$0]++ } /^clang-tidy|warnings? generated|errors? generated/ { show = 0 } show' "$log"
  echo "style_clang_tidy: findings above, in $count sources (the whole output is $log)"
  exit 1
fi
[ "$count" -gt 0 ] || { echo "style_clang_tidy: no source matched $sources in $build/compile_commands.json"; exit 1; }
echo "style_clang_tidy: $count sources ($scope), no finding, in $((SECONDS - started)) s"
