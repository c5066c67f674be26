# shellcheck shell=bash
# What the scripts that run the real program on X11 share (sourced): the X server and the
# waits of tests/common/xvfb.sh, messages named after the script, skipping when a tool is
# missing, and the cleanup that ends whatever the script started.

# shellcheck source=tests/common/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../common/xvfb.sh"

script_name="$(basename "$0" .sh)"
say() { printf '%s: %s\n' "$script_name" "$*" >&2; }
fail() { say "FAIL: $*"; exit 1; }
skip() { say "SKIP: $*"; exit 77; }

# need_tools TOOL...: skips the script (status 77) when one of the tools is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
}

# What the script starts, ended when it exits however it exits: the program (app_pid), a
# window manager (wm_pid), its X server (xvfb_pid) and its scratch folder (work).
app_pid=""
wm_pid=""
work=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT

# launch_mirel MIREL LOG [CASE]: starts the program MIREL with its stderr in LOG and sets
# app_pid, then wid once its window titled "Mirel" is visible; otherwise it fails the
# script, with what the program said. CASE, where given, heads the failure.
wid=""
launch_mirel() {
  local log="$2" case="${3:+($3) }"
  "$1" 2>"$log" &
  app_pid=$!
  wid="$(wait_window '^Mirel$' "$app_pid")" && return 0
  cat "$log" >&2
  kill -0 "$app_pid" 2>/dev/null || fail "${case}mirel exited before showing its window"
  fail "${case}no visible window titled Mirel within 10 s"
}

# How many visible windows the process has (the main window, a popup menu, a dialog).
visible_windows_of() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Whether the process shows at least N visible windows.
shows_windows() {
  [ "$(visible_windows_of "$1")" -ge "$2" ]
}

# Waits up to TENTHS tenths of a second for the visible About box (titled "关于…") and
# prints its window id; status 1 when it has not appeared by then.
#   wait_about_box TENTHS
wait_about_box() {
  local about=""
  for _ in $(seq "$1"); do
    about="$(xdotool search --onlyvisible --name '关于' 2>/dev/null | head -n1)"
    [ -n "$about" ] && { echo "$about"; return 0; }
    sleep 0.1
  done
  return 1
}

# Whether the X input focus is on the window.
has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Waits up to TENTHS tenths of a second for the script's child $app_pid to end, then
# sets exit_status and clears app_pid; status 1 if it is still running. Call it in
# the script's own shell (not in $(...)): only that shell can wait for its child.
#   wait_exit TENTHS
exit_status=""
# shellcheck disable=SC2034 # exit_status is read by the scripts that source this one
wait_exit() {
  exit_status=""
  for _ in $(seq "$1"); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      exit_status=$?
      app_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}
