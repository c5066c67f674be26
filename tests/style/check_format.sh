#!/usr/bin/env bash
# check_format.sh SOURCE_DIR [BASE]: checks that the tracked C++ sources are laid out as
# the tree's .clang-format says; with BASE (a git revision, or $MIREL_FORMAT_BASE), only
# those changed since BASE. Status 77 (a skip, with the reason) where clang-format 16
# cannot be had: other versions lay the same code out differently.
# check_format.sh --fix SOURCE_DIR: formats the same files in place.
#
# Left out: tests/gdi/shape_table.inc, which tests/gdi/make_shape_table.sh writes, and the
# layout test's fixture trees, whose include lines are that test's input.
set -euo pipefail
fix=false
if [ "${1:-}" = --fix ]; then
  fix=true
  shift
fi
src="${1:?usage: check_format.sh [--fix] SOURCE_DIR [BASE]}"
base="${2:-${MIREL_FORMAT_BASE:-}}"
skip() { echo "style_clang_format: $*; skipping"; exit 77; }
command -v clang-format-16 >/dev/null 2>&1 || skip "clang-format-16 is not installed (Debian's clang-format-16 package has it)"
version="$(clang-format-16 --version)"
[[ "$version" =~ version\ 16\. ]] || skip "the tree's .clang-format is written for clang-format 16, not for: $version"
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$src is not a git checkout: its sources cannot be listed"
cd "$src"
if [ -n "$base" ] && ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "style_clang_format: $base is no revision of $src"
  exit 2
fi

patterns=('*.cpp' '*.h' '*.inc')
files=()
while IFS= read -r -d '' f; do
  case "$f" in
    tests/gdi/shape_table.inc | tests/layout/fixtures/*) continue ;;
  esac
  [ -f "$f" ] && files+=("$f")
done < <(if [ -n "$base" ]; then
  git diff -z --name-only --diff-filter=ACMR "$base" -- "${patterns[@]}"
else
  git ls-files -z -- "${patterns[@]}"
fi)
if [ ${#files[@]} -eq 0 ]; then
  echo "style_clang_format: no C++ source${base:+ changed since $base}"
  exit 0
fi

if $fix; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format-16 -i --style=file
  echo "style_clang_format: formatted ${#files[@]} files"
  exit 0
fi
# --dry-run -Werror: each line clang-format would change is an error naming the file and line.
if printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format-16 --dry-run -Werror --style=file; then
  echo "style_clang_format: ${#files[@]} files${base:+ changed since $base} as .clang-format says"
else
  echo "style_clang_format: layout differs from .clang-format above; tests/style/check_format.sh --fix $src" \
    "${base:+$base }formats them"
  exit 1
fi
