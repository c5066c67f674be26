#!/usr/bin/env bash
# Makes the Debian package from a build tree and checks it without installing it: its
# name and control fields (the library dependencies must have been computed), every
# file it carries and nothing more, byte for byte the files the build made, owned by
# root, the program stripped and its libraries found.
#   check_package.sh BUILD_DIR OUT_DIR VERSION APP_ID
set -uo pipefail
build="${1:?usage: check_package.sh BUILD_DIR OUT_DIR VERSION APP_ID}"
out="${2:?}" version="${3:?}" app_id="${4:?}"
say() { printf 'check_package: %s\n' "$*" >&2; }
fail() { say "FAIL: $*"; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { say "SKIP: $tool is not installed (./mirel.sh package installs it)"; exit 77; }
done

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log" >&2; fail "cpack failed"; }

arch="$(dpkg --print-architecture)"
deb="$out/mirel_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$out" >&2; fail "no $(basename "$deb")"; }
say "$(basename "$deb"): $(stat -c %s "$deb") bytes"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  local got
  got="$(field "$1")"
  [ "$got" = "$2" ] || fail "$1 is '$got', not '$2'"
}
expect_field Package mirel
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section utils
depends="$(field Depends)"
say "Depends: $depends"
# Computed ones carry the minimum versions of this machine's libraries; the font is
# the one dependency written by hand.
for lib in 'libc6 (>= ' 'libx11-6 (>= ' 'libxi6 (>= ' libpixman-1-0 libfreetype6 libfontconfig1 libpng16-16 'fonts-wqy-microhei | '; do
  case ", $depends" in
    *", $lib"*) ;;
    *) fail "Depends lacks $lib" ;;
  esac
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read the package"

# Every entry is root's: a package built by an ordinary user must not install files
# owned by that user's uid.
others="$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')"
[ -z "$others" ] || fail "entries not owned by root: $others"

root="$out/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
expected=(
  usr/bin/mirel
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  usr/share/doc/mirel/copyright
  usr/share/doc/mirel/changelog.gz
  usr/share/man/man1/mirel.1.gz
  usr/share/mirel/screenshots/hint.png
  usr/share/mirel/screenshots/ten-fingers.png
)
for size in 16 24 32 48 256; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/mirel.png"); done
got="$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)"
want="$(printf '%s\n' "${expected[@]}" | sort)"
[ "$got" = "$want" ] || fail "the package's files differ from the expected list:
$(diff <(printf '%s\n' "$want") <(printf '%s\n' "$got"))"

# The shipped desktop data is exactly what the build made (and the suite validates).
src="$(cd "$(dirname "$0")/../.." && pwd)"
cmp "$root/usr/share/applications/$app_id.desktop" "$src/res/linux/$app_id.desktop" || fail "the desktop entry differs from the source"
cmp "$root/usr/share/metainfo/$app_id.metainfo.xml" "$build/res/linux/$app_id.metainfo.xml" || fail "the metainfo differs from the build's"
for shot in hint ten-fingers; do
  cmp "$root/usr/share/mirel/screenshots/$shot.png" "$build/res/linux/screenshots/$shot.png" || fail "$shot.png differs from the build's"
done

# Debian's machine-readable copyright format.
copyright="$root/usr/share/doc/mirel/copyright"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file does not declare Debian's format"
grep -q '^Files: \*$' "$copyright" || fail "the copyright file has no paragraph for all files"
grep -q '^License: ' "$copyright" || fail "the copyright file names no licence"

# The changelog's latest entry is of this very version, by the package's maintainer.
changelog="$(gzip -dc "$root/usr/share/doc/mirel/changelog.gz")" || fail "the changelog is not gzip"
top="$(printf '%s\n' "$changelog" | head -n1)"
[ "$top" = "mirel ($version) unstable; urgency=medium" ] || fail "the changelog's latest entry is '$top', not of $version"
printf '%s\n' "$changelog" | grep -q "^ -- $(field Maintainer)  " || fail "the changelog's entry is not signed by $(field Maintainer)"

# The program: stripped, and every library it needs is on this machine.
file -b "$root/usr/bin/mirel" | grep -q ', stripped' || fail "usr/bin/mirel is not stripped: $(file -b "$root/usr/bin/mirel")"
missing="$(ldd "$root/usr/bin/mirel" | grep 'not found')"
[ -z "$missing" ] || fail "usr/bin/mirel needs missing libraries: $missing"
say ok
