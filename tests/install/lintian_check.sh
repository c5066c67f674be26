#!/usr/bin/env bash
# Runs lintian on the package the contents test made: no error may be reported; every
# warning and note lintian gives is listed in the test's output.
#   lintian_check.sh DEB_DIR VERSION
set -uo pipefail
dir="${1:?usage: lintian_check.sh DEB_DIR VERSION}"
version="${2:?}"
say() { printf 'lintian_check: %s\n' "$*" >&2; }
command -v lintian >/dev/null || { say "SKIP: lintian is not installed (./mirel.sh test installs it)"; exit 77; }
deb="$dir/mirel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { say "FAIL: no $deb (the package_contents test makes it)"; exit 1; }

# Every tag lintian knows, info and pedantic ones too, and no limit on repeats. As root
# (in CI) lintian says that it would rather not run so; that line is no finding.
out="$(lintian --display-info --pedantic --tag-display-limit 0 "$deb" 2>&1)"
rc=$?
findings="$(printf '%s\n' "$out" | grep -v 'running with root privileges' | grep -E '^[EWIPXO]: ' || true)"
if [ -n "$findings" ]; then
  say "lintian says:"
  printf '%s\n' "$findings" >&2
else
  say "lintian says nothing about $(basename "$deb")"
fi
errors="$(printf '%s\n' "$findings" | grep -c '^E: ')"
# Lintian's status is 1 when it reports an error, 2 when it could not check at all.
if [ "$errors" -ne 0 ] || [ "$rc" -ne 0 ]; then
  [ -n "$findings" ] || printf '%s\n' "$out" >&2
  say "FAIL: lintian reports $errors errors (status $rc)"
  exit 1
fi
say "ok: no errors, $(printf '%s\n' "$findings" | grep -c '^W: ') warnings"
