#!/usr/bin/env bash
# Runs a desktop-data validator and fails on anything it reports: errors and warnings,
# and also the hints and infos that the validators themselves let pass, except the ones
# this project has chosen to live with (listed below with the reason).
#   validate_desktop_data.sh desktop FILE.desktop
#   validate_desktop_data.sh metainfo FILE.metainfo.xml
set -uo pipefail
kind="${1:?usage: validate_desktop_data.sh desktop|metainfo FILE}"
file="${2:?usage: validate_desktop_data.sh desktop|metainfo FILE}"
say() { printf 'validate_desktop_data: %s\n' "$*" >&2; }

case "$kind" in
  desktop) tool=desktop-file-validate; cmd=(desktop-file-validate "$file") ;;
  metainfo) tool=appstreamcli; cmd=(appstreamcli validate --no-net --explain "$file") ;;
  *) say "unknown kind: $kind"; exit 2 ;;
esac
command -v "$tool" >/dev/null || { say "SKIP: $tool is not installed"; exit 77; }
[ -f "$file" ] || { say "FAIL: no file $file"; exit 1; }

out="$("${cmd[@]}" 2>&1)"
rc=$?
# The maker's site is served over plain http (the About box opens the same address),
# so appstreamcli's advice to use https is noted, not obeyed.
findings="$(printf '%s\n' "$out" | grep -E '^[EWIP]: |^[^ ].*: (error|warning|hint): ' \
  | grep -v -E '(url-not-secure|screenshot-media-url-not-secure)( |$)')"
if [ "$rc" -ne 0 ] || [ -n "$findings" ]; then
  printf '%s\n' "$out" >&2
  say "FAIL: $tool does not accept $file"
  exit 1
fi
say "ok: $file"
