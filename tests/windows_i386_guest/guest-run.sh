#!/bin/busybox sh
# shellcheck shell=dash
# The test run inside the i386 guest, started as its first program on the real root by the
# initramfs. The host's files are in /mnt/mirel/in (Mirel.exe, the test programs, and in
# settings.reg the font substitution and quiet crash reports); everything this run finds
# goes to /mnt/mirel/out, where the host judges it:
#   steps      one "NAME SECONDS" line per step, as it ends
#   *.xwd      screenshots of the whole screen (Xvfb's frame buffer), *.geom their windows
#   *.rc       exit codes; tests/NAME.log and tests/NAME.rc for every test program
#   done       written last: the run got to its end
# The machine is switched off at the end, whatever happened.
share_in=/mnt/mirel/in
out=/mnt/mirel/out
# The programs run from a copy in the guest's own memory: the larger test programs, when
# Wine loaded them from the share, had pages of zeros where their code should be.
in=/tmp/in

/bin/busybox mkdir -p /usr/local/bin
/bin/busybox --install -s /usr/local/bin
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin
# The packages were only unpacked: the mount points of the system's own file systems are made here.
mkdir -p /proc /sys /tmp /run /root
# Xvfb runs the keymap compiler through /bin/sh, which comes from no package here.
[ -e /bin/sh ] || ln -s busybox /bin/sh
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t tmpfs tmp /tmp
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs shm /dev/shm
hostname mirel-i386
printf '127.0.0.1 localhost mirel-i386\n' >/etc/hosts
mkdir -p "$out/tests"
exec >"$out/guest.log" 2>&1
cp -r "$share_in" "$in"

started=$(date +%s)
mark=$started
# The kernel's time since it started, in whole seconds.
echo "boot $(cut -d. -f1 /proc/uptime)" >>"$out/steps"
step() {
  now=$(date +%s)
  echo "$1 $((now - mark))" >>"$out/steps"
  echo "mirel-guest: $1 took $((now - mark)) s" >/dev/console
  mark=$now
}
finish() {
  dmesg >"$out/dmesg.log"
  echo "run $(($(date +%s) - started))" >>"$out/steps"
  : >"$out/done"
  sync
  reboot -f
}

wine=/usr/lib/wine/wine
wineserver=/usr/lib/wine/wineserver32
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
export WINESERVER="$wineserver" HOME=/root WINEPREFIX=/root/.wine WINEDEBUG=fixme-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=:0
mkdir -p /tmp/fb "$HOME"
Xvfb :0 -screen 0 1280x800x24 -fbdir /tmp/fb -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb did not start"; finish; }
step xvfb

# The prefix's first start; then the dialogs' font is replaced by one with Chinese glyphs
# and crashes are reported without a dialog.
"$wine" wineboot --init
"$wineserver" -w
step wineboot
"$wine" regedit /S "$in/settings.reg"
"$wineserver" -w
step settings

# One Wine session for everything that follows.
"$wineserver" -p
shot() { cp /tmp/fb/Xvfb_screen0 "$out/$1.xwd"; }
# within SECONDS COMMAND...: runs the command until it succeeds, for at most that long by
# the clock (under emulation every xdotool start takes a good part of a second).
within() {
  deadline=$(($(date +%s) + $1))
  shift
  while [ "$(date +%s)" -le "$deadline" ]; do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
# shown_window PATTERN [EXCEPT]: prints a shown window whose name matches, other than EXCEPT.
# The guest has no UTF-8 locale, so a Chinese title cannot be matched as such.
shown_window() {
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    [ "$w" != "${2:-}" ] && { echo "$w"; return 0; }
  done
  return 1
}
not_shown() { ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; }
geometry() { xdotool getwindowgeometry --shell "$1" >"$out/$2.geom"; }

cd /tmp || finish
"$wine" "$in/Mirel.exe" &
app=$!
if main=$(within 180 shown_window "^Mirel\$"); then
  step mirel_window
  sleep 3  # the first frame and the first timer tick
  geometry "$main" main
  shot main
  xdotool windowfocus --sync "$main"
  xdotool key alt+space
  sleep 3
  shot sysmenu
  # The About item is the menu's last one: Up from the first item wraps round to it.
  xdotool key Up
  sleep 2
  shot sysmenu-last
  xdotool key Return
  # The About box's title ends in the program's name.
  if about=$(within 60 shown_window 'Mirel$' "$main"); then
    sleep 3
    geometry "$about" about
    shot about
    xdotool windowfocus --sync "$about"
    xdotool key Escape
    within 30 not_shown "$about" || echo open >"$out/about-after-escape"
    sleep 2
    shot closed
  fi
  xdotool windowfocus --sync "$main"
  xdotool key Escape
  for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null; then
    echo running >"$out/mirel.rc"
    kill "$app"
  else
    wait "$app"
    echo $? >"$out/mirel.rc"
  fi
fi
step mirel

# The test programs, one after the other, as under the 64-bit Wine.
if [ -f "$in/tests.list" ]; then
  while read -r name; do
    # A program that hangs is ended, so that the others still run.
    timeout -s KILL "${MIREL_GUEST_TEST_SECONDS:-900}" "$wine" "$in/tests/$name.exe" >"$out/tests/$name.log" 2>&1 </dev/null
    echo $? >"$out/tests/$name.rc"
    step "test:$name"
  done <"$in/tests.list"
fi
# The touch scenes (tests/windows_touch), each file one run of Mirel.exe with the stand-in
# touch API in its process. A NAME.reg beside a scene file changes the prefix for that run
# and the ones after it, in a new Wine session: those runs come after the others.
if [ -d "$in/touch" ]; then
  mkdir -p "$out/touch"
  for scenes in $(for f in "$in"/touch/*.scenes; do [ -f "${f%.scenes}.reg" ] || echo "$f"; done) \
    $(for f in "$in"/touch/*.scenes; do [ ! -f "${f%.scenes}.reg" ] || echo "$f"; done); do
    name=$(basename "$scenes" .scenes)
    if [ -f "$in/touch/$name.reg" ]; then
      "$wineserver" -k
      "$wine" regedit /S "Z:\\tmp\\in\\touch\\$name.reg"
      "$wineserver" -w
      "$wineserver" -p
    fi
    MIREL_TOUCH_SLACK_MS=1500 timeout -s KILL 900 "$wine" "$in/touch/mirel-touch-inject.exe" \
      "Z:\\tmp\\in\\Mirel.exe" "Z:\\tmp\\in\\touch\\$name.scenes" "Z:\\mnt\\mirel\\out\\touch\\$name.txt" \
      >"$out/touch/$name.log" 2>&1 </dev/null
    echo $? >"$out/touch/$name.rc"
    step "touch:$name"
  done
fi
"$wineserver" -k
finish
