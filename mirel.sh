#!/usr/bin/env bash
# Mirel's one entry point for people and CI.
#   ./mirel.sh          install what is missing, build, start Mirel
#                       (with no display: on a virtual one, saving a screenshot)
#   ./mirel.sh test     install, build, run the whole test suite
#   ./mirel.sh windows  build the 32-bit Windows Mirel.exe
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
build_dir="${MIREL_BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

say() { printf 'mirel: %s\n' "$*" >&2; }

# Debian packages the build, the tests and the headless run need.
linux_packages=(
  build-essential cmake ninja-build pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxi-dev libxext-dev libxtst-dev libpixman-1-dev libfreetype-dev libfontconfig-dev libpng-dev
  binutils-mingw-w64-i686 fonts-wqy-microhei
  xvfb xdotool imagemagick x11-utils
)
# The real-server tests: Xorg with its dummy video and evdev input drivers, a window
# manager, Xwayland under a headless weston, and the XI tools that inspect them.
realx_packages=(
  xserver-xorg-core xserver-xorg-video-dummy xserver-xorg-input-evdev openbox xinput
  weston xwayland
)
# Packaging and desktop-integration checks.
package_packages=(dpkg-dev file desktop-file-utils appstream)
windows_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 icoutils)
# The Windows build's tests run under Wine (64-bit: these machines run no 32-bit programs).
wine_packages=(wine wine64)

install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build_dir" -j "$jobs"
}

# Starts Xvfb on a free display number and exports DISPLAY; the caller stops it.
xvfb_pid=""
start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
  done
  say "could not start Xvfb"
  return 1
}
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
trap stop_xvfb EXIT

run_fuzzers() {
  # A short, bounded libFuzzer run of every fuzz target, built with clang.
  local fuzz_dir="$build_dir-fuzz"
  if [ ! -f "$fuzz_dir/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMIREL_FUZZ=ON -DMIREL_TESTS=OFF -DMIREL_BENCH=OFF >/dev/null
  fi
  cmake --build "$fuzz_dir" -j "$jobs" --target mirel_fuzz_targets
  local f
  for f in "$fuzz_dir"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    say "fuzzing $(basename "$f") for 20 s"
    "$f" -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=0 >"$fuzz_dir/$(basename "$f").log" 2>&1 || {
      tail -n 40 "$fuzz_dir/$(basename "$f").log" >&2
      say "fuzz target $(basename "$f") failed"
      return 1
    }
  done
}

cmd_test() {
  install_packages "${linux_packages[@]}" "${realx_packages[@]}" "${package_packages[@]}" \
    "${windows_packages[@]}" "${wine_packages[@]}"
  configure_and_build
  run_fuzzers
  [ -n "${DISPLAY:-}" ] || start_xvfb
  local windows_rc=0
  windows_tests || windows_rc=$?
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
  return "$windows_rc"
}

cmd_run() {
  install_packages "${linux_packages[@]}"
  configure_and_build
  local exe="$build_dir/app/mirel"
  if [ ! -x "$exe" ]; then
    say "built; the Mirel window is not part of this build yet"
    return 0
  fi
  if [ -n "${DISPLAY:-}" ]; then
    exec "$exe"
  fi
  start_xvfb
  local shot="$build_dir/mirel-screenshot.png"
  "$exe" &
  local pid=$!
  sleep 3
  import -window root "$shot"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$shot"
}

cmd_windows() {
  install_packages "${windows_packages[@]}"
  local out="$here/build-windows"
  if [ ! -f "$out/build.ninja" ]; then
    cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-w64-mingw32.cmake" -DMIREL_TESTS=OFF
  fi
  cmake --build "$out" -j "$jobs"
  echo "$out/app/Mirel.exe"
}

# The Windows side of "test", where mingw-w64 is installed: the 32-bit Mirel.exe (whose
# image the Linux suite checks) and, where Wine is installed too, the 64-bit build with
# its Win32 conformance tests run under Wine (these machines cannot run 32-bit programs).
windows_tests() {
  if ! command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
    say "mingw-w64 is not installed: no Windows build is tested (./mirel.sh windows installs it)"
    return 0
  fi
  cmd_windows >/dev/null || return 1
  if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null 2>&1; then
    say "wine64 is not installed: the Windows tests are skipped"
    return 0
  fi
  local out64="$here/build-windows64"
  if [ ! -f "$out64/build.ninja" ]; then
    cmake -S "$here" -B "$out64" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREL_BENCH=OFF \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-x86_64-w64-mingw32.cmake"
  fi
  cmake --build "$out64" -j "$jobs" || return 1
  ctest --test-dir "$out64" --output-on-failure -j "$jobs" --timeout 600
}

case "${1:-run}" in
  run) cmd_run ;;
  test) cmd_test ;;
  windows) cmd_windows ;;
  *) say "usage: ./mirel.sh [test|windows]"; exit 2 ;;
esac
