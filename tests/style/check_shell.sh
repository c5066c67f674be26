#!/usr/bin/env bash
# check_shell.sh SOURCE_DIR: runs shellcheck over the project's shell scripts, the tracked
# *.sh files and every tracked file whose first line starts sh, dash or bash (busybox's sh
# too). Sourced files are followed (their `# shellcheck source=` lines name them, from the
# script's own folder or from SOURCE_DIR). Where a finding is deliberate the script says so
# with a `# shellcheck disable=` line and its reason, so any other finding fails.
set -euo pipefail
src="${1:?usage: check_shell.sh SOURCE_DIR}"
skip() { echo "style_shellcheck: $*; skipping"; exit 77; }
command -v shellcheck >/dev/null 2>&1 || skip "shellcheck is not installed (Debian's shellcheck package has it)"
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$src is not a git checkout: its scripts cannot be listed"
cd "$src"

scripts=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  if [[ "$f" == *.sh ]] || head -n 1 "$f" | grep -Eq '^#! *(/usr)?/bin/(env +|busybox +)?(sh|dash|bash)( |$)'; then
    scripts+=("$f")
  fi
done < <(git ls-files -z)
[ ${#scripts[@]} -gt 0 ] || { echo "style_shellcheck: no shell script found in $src"; exit 1; }

if shellcheck --external-sources --source-path=SCRIPTDIR --format=gcc "${scripts[@]}"; then
  echo "style_shellcheck: ${#scripts[@]} scripts, no finding"
else
  echo "style_shellcheck: findings above (shellcheck $(shellcheck --version | sed -n 's/^version: //p'))"
  exit 1
fi
