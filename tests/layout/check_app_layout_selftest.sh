#!/usr/bin/env bash
# The layout check itself: a tree that keeps the rules passes, and in a tree that breaks
# them every violation is found, with its file and line, and nothing else.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$here/check_app_layout.sh"
fixtures="$here/fixtures"
fail=0

if ! out="$("$check" "$fixtures/good" 2>&1)"; then
    echo "the good tree was refused:" >&2
    echo "$out" >&2
    fail=1
fi

if out="$("$check" "$fixtures/bad" 2>&1 >/dev/null)"; then
    echo "the bad tree passed" >&2
    fail=1
fi
if ! diff -u "$fixtures/bad.expected" <(printf '%s\n' "$out") >&2; then
    echo "the bad tree's report differs from the expected one (above)" >&2
    fail=1
fi
exit "$fail"
