#!/usr/bin/env bash
# A layout check itself: a tree that keeps the rules passes, and in a tree that breaks
# them every violation is found, with its file and line, and nothing else.
#
# usage: check_app_layout_selftest.sh [CHECK GOOD_TREE BAD_TREE EXPECTED_REPORT]
# (without arguments: the application layout check on fixtures/good and fixtures/bad)
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fixtures="$here/fixtures"
check="${1:-$here/check_app_layout.sh}"
good="${2:-$fixtures/good}"
bad="${3:-$fixtures/bad}"
expected="${4:-$fixtures/bad.expected}"
fail=0

if ! out="$("$check" "$good" 2>&1)"; then
    echo "the good tree was refused:" >&2
    echo "$out" >&2
    fail=1
fi

if out="$("$check" "$bad" 2>&1 >/dev/null)"; then
    echo "the bad tree passed" >&2
    fail=1
fi
if ! diff -u "$expected" <(printf '%s\n' "$out") >&2; then
    echo "the bad tree's report differs from the expected one (above)" >&2
    fail=1
fi
exit "$fail"
