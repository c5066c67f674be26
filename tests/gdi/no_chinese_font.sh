#!/usr/bin/env bash
# The whole program, replayed on the null driver, with fontconfig shown only the fonts of
# each case: without a font for Chinese it says so once on stderr, naming the face it
# looked for and the Debian packages that provide one, and still runs to the end; with
# this machine's own fonts (when one of them covers Chinese) it says nothing about fonts.
#   no_chinese_font.sh PATH/TO/mirel-replay
set -uo pipefail
replay="${1:?usage: no_chinese_font.sh PATH/TO/mirel-replay}"
say() { printf 'no_chinese_font: %s\n' "$*" >&2; }
fail() { say "FAIL: $*"; exit 1; }
command -v fc-list >/dev/null || { say "SKIP: fc-list is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/script.txt" <<'SCRIPT'
wait 300
rclick 200 150
wait 100
key escape
wait 100
snapshot shot.png
key escape
wait 300
SCRIPT

# fonts.conf for a folder of fonts, with a cache of its own so that the machine's cache
# is neither read nor written.
write_conf() {
  cat >"$work/$1.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/$1-fonts</dir>
  <cachedir>$work/$1-cache</cachedir>
</fontconfig>
CONF
  mkdir -p "$work/$1-fonts"
}

# run NAME [ENV...]: replays the script with the environment given, returns its stderr.
run() {
  local name="$1"
  shift
  mkdir -p "$work/$name"
  (cd "$work/$name" && env "$@" "$replay" "$work/script.txt" 2>"$work/$name.err" >/dev/null)
  local rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/$name.err" >&2; fail "$name: mirel-replay exited with status $rc"; }
  [ -f "$work/$name/shot.png" ] || fail "$name: the replay wrote no snapshot"
}

expect_said_once() {
  local name="$1" err="$work/$1.err" n
  n="$(grep -c 'no font for Chinese text' "$err")"
  [ "$n" -eq 1 ] || { cat "$err" >&2; fail "$name: the missing font was said $n times, not once"; }
  for part in 'asked for ' 'fonts-wqy-microhei' 'fonts-noto-cjk'; do
    grep 'no font for Chinese text' "$err" | grep -qF "$part" || { cat "$err" >&2; fail "$name: the message lacks '$part'"; }
  done
  say "$name: $(grep 'no font for Chinese text' "$err")"
}

# No font at all.
write_conf none
run none FONTCONFIG_FILE="$work/none.conf"
expect_said_once none

# Latin fonts only: one of this machine's fonts that does not cover Chinese.
latin="$(comm -23 <(fc-list -f '%{file}\n' ':lang=en:scalable=true' | sort -u) \
                  <(fc-list -f '%{file}\n' ':lang=zh-cn' | sort -u) | head -n1)"
if [ -n "$latin" ]; then
  write_conf latin
  ln -s "$latin" "$work/latin-fonts/"
  run latin FONTCONFIG_FILE="$work/latin.conf"
  expect_said_once latin
else
  say "no scalable Latin-only font on this machine: that case is skipped"
fi

# This machine's fonts.
if [ -n "$(fc-list ':lang=zh-cn')" ]; then
  run system
  ! grep -q 'font' "$work/system.err" || { cat "$work/system.err" >&2; fail "with a Chinese font installed Mirel spoke of fonts"; }
else
  say "no font on this machine covers Chinese: the case with its fonts is skipped"
fi
say ok
