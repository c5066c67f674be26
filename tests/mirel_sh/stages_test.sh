#!/usr/bin/env bash
# The failure policy of `./mirel.sh test`: every stage runs whatever failed before it, each
# failure is said when it happens and again in the summary at the end, and the run ends
# with status 1; a stage that needs a failed one is skipped and counts as failed; a stage
# ends at its first failing command. mirel.sh is sourced and the work of its stages is
# replaced by stubs that note that they ran and fail where a case says so.
#   stages_test.sh PATH/TO/mirel.sh
set -uo pipefail
mirel_sh="${1:?usage: stages_test.sh PATH/TO/mirel.sh}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bad=0
say() { printf 'mirel_sh_stages: %s\n' "$*" >&2; }

# run_case FAILING: runs cmd_test in a shell of its own with the stubs named in FAILING (a
# space-separated list) failing; its stderr goes to $work/err, the stubs' notes to
# $work/ran, its status to $work/status.
# shellcheck disable=SC2317  # the stubs are called by mirel.sh's cmd_test
run_case() {
  : >"$work/ran"
  (
    # Not followed: what it defines is replaced below.
    # shellcheck source=/dev/null
    MIREL_BUILD_DIR="$work/build" . "$mirel_sh"
    failing=" $1 "
    stub() {
      local name="$1"
      echo "$name" >>"$work/ran"
      echo "ran $name" >&2
      if [[ "$failing" == *" $name "* ]]; then
        false
        # Never reached: errexit holds in a stage.
        echo "$name went on after its failure" >>"$work/ran"
      fi
    }
    install_packages() { stub packages; }
    configure_and_build() { stub build; }
    run_fuzzers() { stub fuzz; }
    run_touch_path() { stub touch-path; }
    # Called in a condition, where errexit does not hold, and so told apart.
    start_xvfb() {
      echo display >>"$work/ran"
      echo "ran display" >&2
      [[ "$failing" != *" display "* ]]
    }
    windows_build_32() { stub windows; }
    windows_tests_64() { stub windows64; }
    cmd_windows_i386() { stub windows-i386; }
    # The i386 guest made beside the builds: real, it would download its packages.
    start_guest_preparation() { :; }
    end_guest_preparation() { :; }
    ctest() { stub tests; }
    run_sanitized_suite() { stub sanitizer; }
    unset DISPLAY
    cmd_test
  ) 2>"$work/err"
  echo $? >"$work/status"
}

check() {
  local name="$1"
  shift
  "$@" && return 0
  say "FAIL ($name): $*"
  sed 's/^/  | /' "$work/err" >&2
  bad=1
}
ran() { paste -sd' ' "$work/ran"; }
# shellcheck disable=SC2317  # called through check
said() { grep -qxF -- "mirel: $1" "$work/err"; }
# said_before A B: the line "mirel: A" comes before the line "B" on stderr.
# shellcheck disable=SC2317  # called through check
said_before() {
  local a b
  a="$(grep -nxF -- "mirel: $1" "$work/err" | head -n1 | cut -d: -f1)"
  b="$(grep -nxF -- "$2" "$work/err" | head -n1 | cut -d: -f1)"
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}

all="packages build fuzz touch-path display windows windows64 windows-i386 tests sanitizer"
# FAILING | stages that run | status | the summary's lines after its first
while IFS='|' read -r failing runs status summary; do
  run_case "$failing"
  name="${failing:-nothing fails}"
  check "$name" [ "$(ran)" = "$runs" ]
  check "$name" [ "$(cat "$work/status")" = "$status" ]
  if [ "$status" = 0 ]; then
    check "$name" said "test: all 10 stages passed"
    continue
  fi
  IFS=';' read -ra lines <<<"$summary"
  check "$name" said "test: ${#lines[@]} of 10 stages FAILED:"
  for line in "${lines[@]}"; do
    check "$name" said "  $line"
    stage="${line%%: *}"
    # Said at once, before the next stage ran, as well as in the summary.
    next="$(tr ' ' '\n' <<<"$all" | grep -A1 -xF -- "$stage" | sed -n 2p)"
    check "$name" said "stage $stage FAILED: ${line#*: }"
    [ -z "$next" ] || [[ "$line" == *skipped* ]] ||
      check "$name" said_before "stage $stage FAILED: ${line#*: }" "ran $next"
  done
done <<CASES
|$all|0|
fuzz|$all|1|fuzz: status 1
build|packages build fuzz display windows windows64 windows-i386 sanitizer|1|build: status 1;touch-path: skipped, since it needs stage build;tests: skipped, since it needs stage build
packages fuzz windows64|$all|1|packages: status 1;fuzz: status 1;windows64: status 1
windows|packages build fuzz touch-path display windows windows64 tests sanitizer|1|windows: status 1;windows-i386: skipped, since it needs stage windows
display sanitizer|$all|1|display: could not start Xvfb (the tests that need a display start their own or skip);sanitizer: status 1
CASES
[ "$bad" -eq 0 ] && say "ok"
exit "$bad"
