#!/usr/bin/env bash
# Runs the 32-bit Windows build where it ships: on an emulated i386 PC (qemu-system-i386,
# TCG: these machines run no 32-bit code), under the 32-bit Wine of Debian's i386 packages
# on an Xvfb inside the guest.
#   guest.sh GUEST_DIR MIREL_EXE [TESTS_BUILD_DIR]
#   guest.sh --prepare GUEST_DIR
# GUEST_DIR holds the guest (built from Debian's i386 packages the first time, then kept)
# and each run's files. MIREL_EXE is the shipped 32-bit Mirel.exe: its window must show the
# hint, Alt+Space and the About item must open the About box, Escape must close it and a
# second Escape end the program with status 0. TESTS_BUILD_DIR, an i686 build with its
# tests, gives the test programs that the 64-bit build runs under Wine; all of them run in
# the guest's one Wine session and must pass. Stage lines go to stderr; stdout gets only
# the path of the screenshot of Mirel's window. Exit code 77: the guest cannot be had here.
# Where TESTS_BUILD_DIR has the touch scenes' launcher and DLL, the guest also plays the
# touch scenes (tests/windows_touch) against MIREL_EXE, and each of them must hold.
# With --prepare it only makes the guest (mostly downloading its packages), so that this can
# go on beside the builds; a run waits for a preparation under way in the same GUEST_DIR.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/windows_build/window_checks.sh
. "$here/../windows_build/window_checks.sh"

prepare_only=0
if [ "${1:-}" = --prepare ]; then
  prepare_only=1
  shift
fi
gdir="$1"
exe="${2:-}"
tests_build="${3:-}"

say() { printf 'windows-i386: %s\n' "$*" >&2; }
skip() { say "$*; skipping"; exit 77; }

[ "$prepare_only" -eq 1 ] || [ -f "$exe" ] || skip "$exe is not built"
for tool in qemu-system-i386 mmdebstrap mke2fs cpio convert flock; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
for tool in depmod modprobe ldconfig; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/sbin/$tool" ] || skip "$tool is not installed"
done
[ "$(id -u)" -eq 0 ] || skip "building the guest's root file system needs root"

# The guest's packages (i386), with their hard dependencies. Their documentation, the
# translations and the 3D drivers (Xvfb runs without them) are left out.
packages=(linux-image-686 busybox-static wine32 wine xvfb xdotool fonts-wqy-microhei)
excluded=('/usr/share/doc/*' '/usr/share/man/*' '/usr/share/locale/*' '/usr/share/info/*'
  '/usr/lib/i386-linux-gnu/dri/*' '/usr/lib/i386-linux-gnu/libLLVM*' '/usr/lib/i386-linux-gnu/libz3*')
# The modules the initramfs loads (with what they need), for the root disk and the share.
modules=(virtio_pci virtio_blk ext4 9pnet_virtio 9p)
# Changing how the guest is laid out changes this, so that an older guest is rebuilt.
layout=1
key="$(printf '%s\n' "$layout" "${packages[@]}" "${excluded[@]}" "${modules[@]}" "$(cat "$here/initramfs-init")" |
  sha256sum | cut -c1-16)"

mkdir -p "$gdir"
elapsed() { echo $((SECONDS - $1)); }

build_guest() {
  local started=$SECONDS root="$gdir/rootfs" opts=() p
  rm -rf "$root" "$gdir"/root.img "$gdir"/vmlinuz "$gdir"/initrd.img "$gdir"/ready-*
  for p in "${excluded[@]}"; do opts+=(--dpkgopt="path-exclude=$p"); done
  # The host's own package sources, for the same release.
  local suite sources
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  sources=()
  for p in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$p" ] && grep -Eq '^[[:space:]]*(deb |URIs:)' "$p" && sources+=("$p")
  done
  if [ -z "$suite" ] || [ ${#sources[@]} -eq 0 ]; then
    skip "no Debian release or package source is configured"
  fi
  local include
  include="$(IFS=,; echo "${packages[*]}")"
  if ! mmdebstrap --mode=root --variant=extract --architectures=i386 --include="$include" \
    "${opts[@]}" "$suite" "$root" "${sources[@]}" >"$gdir/mmdebstrap.log" 2>&1; then
    tail -n 20 "$gdir/mmdebstrap.log" >&2
    skip "the i386 packages could not be had (log: $gdir/mmdebstrap.log)"
  fi
  say "guest packages: $(elapsed "$started") s ($(du -sm "$root" | cut -f1) MB)"
  started=$SECONDS

  local kver
  kver="$(ls "$root/lib/modules")"
  [ -f "$root/boot/vmlinuz-$kver" ] || { say "no kernel in the guest's packages"; return 1; }
  cp "$root/boot/vmlinuz-$kver" "$gdir/vmlinuz"
  PATH="$PATH:/sbin:/usr/sbin" depmod -b "$root" "$kver"
  # Nothing ran the packages' scripts: the library cache is made here, for the guest.
  PATH="$PATH:/sbin:/usr/sbin" ldconfig -r "$root"

  # What libwine's installation does: the mingw zlib becomes one of Wine's builtin DLLs,
  # marked as such after its DOS header.
  local zlib="$root/usr/i686-w64-mingw32/lib/zlib1.dll"
  { head -c 64 "$zlib"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$zlib"; } \
    >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

  # The initramfs: busybox, the modules in load order and the first program.
  local initramfs="$gdir/initramfs" m
  rm -rf "$initramfs"
  mkdir -p "$initramfs/bin" "$initramfs/modules"
  cp "$root/bin/busybox" "$initramfs/bin/"
  cp "$here/initramfs-init" "$initramfs/init"
  chmod 755 "$initramfs/init"
  for m in "${modules[@]}"; do
    PATH="$PATH:/sbin:/usr/sbin" modprobe -d "$root" -S "$kver" --show-depends "$m"
  done | awk '$1 == "insmod" && !seen[$2]++ {print $2}' | while read -r m; do
    cp "$m" "$initramfs/modules/"
    basename "$m" >>"$initramfs/modules/modules.load"
  done
  (cd "$initramfs" && find . | cpio -o -H newc --quiet) | gzip -1 >"$gdir/initrd.img"
  rm -rf "$initramfs"

  # The root disk: the tree as an ext4 image, with room for Wine's prefix. Runs never
  # change it (qemu keeps their writes aside), so it is kept for the next run.
  local mb
  mb=$(($(du -sm "$root" | cut -f1) * 5 / 4 + 512))
  mke2fs -q -t ext4 -O ^has_journal -L mirel-i386 -d "$root" "$gdir/root.img" "${mb}M" >&2
  rm -rf "$root"
  touch "$gdir/ready-$key"
  say "guest image: $(elapsed "$started") s (${mb} MB disk)"
}

# One maker of the guest at a time: a run started while a preparation is under way waits
# for it, then finds the guest ready.
exec 8>"$gdir/.lock"
if ! flock -n 8; then
  say "waiting for the guest being made in $gdir"
  flock 8
fi
if [ ! -f "$gdir/ready-$key" ]; then
  say "building the i386 guest in $gdir"
  build_guest
else
  say "guest: reusing $gdir"
fi
[ "$prepare_only" -eq 0 ] || exit 0

# The share: what the guest runs, and where it leaves what it found.
share="$gdir/share"
rm -rf "$share"
mkdir -p "$share/in/tests" "$share/out"
cp "$exe" "$share/in/Mirel.exe"
cp "$here/guest-run.sh" "$share/in/"
# The suite's font substitution and the guest's own settings, for one regedit run.
{ cat "$here/../windows_build/mirel-fonts.reg"; tail -n +2 "$here/guest.reg"; } >"$share/in/settings.reg"
if [ -n "$tests_build" ]; then
  # The test programs that CTest lists there (its other entries run host tools).
  ctest --test-dir "$tests_build" -N -V 2>/dev/null | sed -n 's/^[0-9]*: Test command: \(.*\.exe\)$/\1/p' |
    while read -r prog; do
      cp "$prog" "$share/in/tests/"
      basename "$prog" .exe >>"$share/in/tests.list"
    done
  [ -s "$share/in/tests.list" ] || { say "no test programs in $tests_build"; exit 1; }
fi

# The touch scenes' launcher and stand-in DLL from the i686 build, and the scenes.
touch_build="$tests_build/tests/windows_touch"
if [ -n "$tests_build" ] && [ -f "$touch_build/mirel-touch-inject.exe" ]; then
  mkdir -p "$share/in/touch"
  cp "$touch_build/mirel-touch-inject.exe" "$touch_build/mirel-touch-standin.dll" "$here/../windows_touch/scenes/"* \
    "$share/in/touch/"
fi

# The processor has no SMAP: qemu's TCG reads the user stack of a 32-bit IRET as the
# kernel, which SMAP forbids, and Wine returns from its system calls with IRET.
# At most four: with eight, the guest's kernel double-faulted in its allocator twice
# during ext4 writes on a loaded host, while two ran clean every time.
cpus="$(nproc 2>/dev/null || echo 2)"
[ "$cpus" -le 4 ] || cpus=4
limit="${MIREL_I386_GUEST_TIMEOUT:-1800}"
say "booting the guest (${cpus} processors, TCG; at most ${limit} s)"
started=$SECONDS
set +e
timeout "$limit" qemu-system-i386 -M pc -cpu max,smap=off -accel tcg,thread=multi -smp "$cpus" -m 2048 \
  -nographic -no-reboot -net none -kernel "$gdir/vmlinuz" -initrd "$gdir/initrd.img" \
  -append "console=ttyS0 panic=-1" \
  -drive file="$gdir/root.img",format=raw,if=virtio,snapshot=on \
  -virtfs local,path="$share",mount_tag=mirel,security_model=none,id=mirel \
  </dev/null >"$gdir/console.log" 2>&1
qemu_rc=$?
set -e
say "guest ran $(elapsed "$started") s"
if [ -f "$share/out/steps" ]; then
  while read -r name seconds; do say "  $name: $seconds s"; done <"$share/out/steps"
fi
if [ ! -f "$share/out/done" ]; then
  tail -n 30 "$gdir/console.log" >&2
  [ ! -f "$share/out/guest.log" ] || tail -n 30 "$share/out/guest.log" >&2
  [ "$qemu_rc" -ne 124 ] || say "the guest did not finish within $limit s"
  say "the guest's run did not get to its end (console: $gdir/console.log)"
  exit 1
fi

# Judging what the guest left. A window's place comes as xdotool's X=, Y=, WIDTH= and
# HEIGHT= lines.
o="$share/out"
fail=0
failed() { say "$*"; fail=1; }
geometry() { sed -n "s/^$2=\([0-9]*\)\$/\1/p" "$o/$1.geom"; }
png() { convert "xwd:$o/$1.xwd" "$gdir/$1.png" && echo "$gdir/$1.png"; }
shot=""
if [ -f "$o/main.geom" ] && [ -f "$o/main.xwd" ]; then
  shot="$(png main)"
  figures="$(check_hint_window "$shot" "$(geometry main X)" "$(geometry main Y)" "$(geometry main WIDTH)" "$(geometry main HEIGHT)")" ||
    fail=1
  while read -r line; do say "Mirel.exe: $line"; done <<<"$figures"
else
  failed "Mirel.exe showed no window named Mirel"
fi
if [ -f "$o/about.geom" ] && [ -f "$o/about.xwd" ]; then
  about="$(png about)"
  ax="$(geometry about X)" ay="$(geometry about Y)" aw="$(geometry about WIDTH)" ah="$(geometry about HEIGHT)"
  # The About box's icon, texts and button: dark pixels on its light face.
  dark="$(dark_pixels "$about" "$aw" "$ah" "$ax" "$ay")"
  say "About box: ${aw}x${ah} at ${ax},${ay}, $dark dark pixels of $((aw * ah))"
  if [ "$dark" -lt 200 ] || [ "$dark" -gt $((aw * ah / 2)) ]; then
    failed "the About box shows no icon, text and button"
  fi
  if [ -f "$o/about-after-escape" ]; then
    failed "Escape did not close the About box"
  elif [ -f "$o/closed.xwd" ]; then
    figures="$(check_hint_window "$(png closed)" "$(geometry main X)" "$(geometry main Y)" "$(geometry main WIDTH)" "$(geometry main HEIGHT)")" ||
      fail=1
    while read -r line; do say "after the About box: $line"; done <<<"$figures"
  fi
else
  failed "Alt+Space and the About item opened no window named 关于Mirel"
fi
rc="$(cat "$o/mirel.rc" 2>/dev/null || echo "not known")"
if [ "$rc" = 0 ]; then say "Escape ended Mirel.exe with status 0"; else failed "Mirel.exe ended with status $rc"; fi

if [ -f "$share/in/tests.list" ]; then
  passed=0
  while read -r name; do
    rc="$(cat "$o/tests/$name.rc" 2>/dev/null || echo "not known")"
    if [ "$rc" = 0 ]; then
      passed=$((passed + 1))
    else
      tail -n 40 "$o/tests/$name.log" >&2 2>/dev/null || true
      failed "test program $name ended with status $rc (log: $o/tests/$name.log)"
    fi
  done <"$share/in/tests.list"
  say "test programs: $passed of $(wc -l <"$share/in/tests.list") passed"
  # The touch tests say which record layout they were built with.
  layout="$(grep -h 'sizeof(TOUCHINPUT)' "$o"/tests/*.log 2>/dev/null | head -n 1)"
  say "touch: ${layout:-no layout line}"
  [[ "$layout" == "sizeof(TOUCHINPUT) = 40 in a 32-bit program"* ]] || failed "the touch tests did not show 40-byte TOUCHINPUT records"
fi
# The touch scenes: every run must get to its end with every scene held.
if [ -d "$share/in/touch" ]; then
  for scenes in "$share"/in/touch/*.scenes; do
    name="$(basename "$scenes" .scenes)"
    if [ -f "$o/touch/$name.log" ]; then
      # Wine's console output ends its lines with a carriage return.
      while read -r line; do say "touch scenes, 32-bit, $name: ${line%$'\r'}"; done <"$o/touch/$name.log"
    fi
    rc="$(cat "$o/touch/$name.rc" 2>/dev/null || echo "not known")"
    [ "$rc" = 0 ] || failed "the touch scenes of $name did not all hold (status $rc; screens in $o/touch)"
  done
fi
[ -z "$shot" ] || echo "$shot"
exit "$fail"
