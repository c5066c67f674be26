#!/usr/bin/env bash
# Installs the package the contents test made with apt-get, as a user would, starts the
# installed mirel on a virtual display of its own until its window shows, removes the
# package, and checks that none of its files is left. It changes the machine's
# installed packages, so it runs only as root, offline (every dependency already
# installed), and where no mirel package is installed already; otherwise it skips.
#   install_package.sh DEB_DIR VERSION
set -uo pipefail
dir="${1:?usage: install_package.sh DEB_DIR VERSION}"
version="${2:?usage: install_package.sh DEB_DIR VERSION}"
say() { printf 'install_package: %s\n' "$*" >&2; }
fail() { say "FAIL: $*"; exit 1; }
skip() { say "SKIP: $*"; exit 77; }
# shellcheck source=tests/common/xvfb.sh
. "$(dirname "$0")/../common/xvfb.sh"

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg-query flock Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
deb="$dir/mirel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || skip "no package at $deb (package_contents makes it)"

# One install test at a time on this machine, whichever build tree it comes from.
exec 9>/run/lock/mirel-package-test.lock
flock -w 300 9 || skip "another package test holds the lock for 5 minutes"
state() { dpkg-query -W -f='${db:Status-Status}' mirel 2>/dev/null || true; }
case "$(state)" in
  "" | not-installed) ;;
  *) skip "a mirel package is already installed here ($(state)); it is left alone" ;;
esac

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=120)
# Offline: apt may install nothing but this package.
plan="$("${apt[@]}" -s install "$deb" 2>&1)" || { printf '%s\n' "$plan" >&2; fail "apt-get cannot plan the install"; }
others="$(printf '%s\n' "$plan" | awk '$1 == "Inst" && $2 != "mirel"')"
[ -z "$others" ] || skip "the package's dependencies are not all installed: $others"

scratch="$(mktemp -d)"
app_pid="" installed=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  # A failed check must not leave the package on the machine.
  [ -n "$installed" ] && "${apt[@]}" remove mirel >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

# Set before the attempt: a half-done install is cleaned up as well.
installed=1
"${apt[@]}" install "$deb" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; fail "apt-get install failed"; }
[ "$(state)" = installed ] || fail "after apt-get install mirel is '$(state)'"
[ "$(dpkg-query -W -f='${Version}' mirel)" = "$version" ] || fail "the installed version is not $version"
dpkg-query -L mirel >"$scratch/files" || fail "dpkg -L mirel failed"
[ "$(command -v mirel)" = /usr/bin/mirel ] || fail "mirel is not on PATH as /usr/bin/mirel"

# The installed program shows its window on a display of its own.
start_xvfb || fail "Xvfb did not start"
mirel 2>"$scratch/mirel.log" &
app_pid=$!
wait_window '^Mirel$' "$app_pid" >/dev/null ||
  { cat "$scratch/mirel.log" >&2; fail "the installed mirel showed no window within 10 s"; }
kill "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=""
say "the installed mirel showed its window"

"${apt[@]}" remove mirel >"$scratch/remove.log" 2>&1 || { cat "$scratch/remove.log" >&2; fail "apt-get remove failed"; }
installed=""
case "$(state)" in
  "" | not-installed) ;;
  *) fail "after apt-get remove mirel is '$(state)' (files or settings kept)" ;;
esac
# Every file is gone; a listed folder may stay only if something else keeps it in use.
left=""
while IFS= read -r path; do
  if [ -z "$path" ] || [ "$path" = "/." ]; then continue; fi
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    [ -z "$(ls -A "$path")" ] && left+="$path (empty folder)"$'\n'
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+="$path"$'\n'
  fi
done <"$scratch/files"
[ -z "$left" ] || fail "left behind after apt-get remove:
$left"
say ok
