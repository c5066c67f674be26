#!/usr/bin/env bash
# Mirel's one entry point for people and CI.
#   ./mirel.sh          install what is missing, build the program alone, start Mirel
#                       (with no display: on a virtual one, printing a screenshot's path)
#   ./mirel.sh test     install, build everything in the same build/, run the whole suite
#                       (warnings are errors there when CI is set or build/ is new)
#   ./mirel.sh package  build mirel_<version>_<arch>.deb in build/
#   ./mirel.sh windows  build the 32-bit Windows Mirel.exe
#   ./mirel.sh windows-i386  run it and the i686 test programs on an emulated i386 PC
#   ./mirel.sh bench    the frame benchmarks, the ten-finger flood on a real Xorg, and
#                       the Windows build's frame cost under Wine (figures, not tests)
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
# The style checks: the layout, the lint and the shell scripts' (tests/style).
style_packages=(clang-format-16 clang-tidy shellcheck)
# The real-server tests: Xorg with its dummy video and evdev input drivers, a window
# manager, Xwayland under a headless weston, and the XI tools that inspect them.
realx_packages=(
  xserver-xorg-core xserver-xorg-video-dummy xserver-xorg-input-evdev openbox xinput
  weston xwayland libxdamage-dev
)
# Packaging and desktop-integration checks.
package_packages=(dpkg-dev file desktop-file-utils appstream lintian)
windows_packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 icoutils)
# The Windows build's tests run under Wine (64-bit: these machines run no 32-bit programs).
wine_packages=(wine wine64)
# The emulated i386 PC that runs the 32-bit build, and the tools that make its disks.
i386_guest_packages=(qemu-system-x86 mmdebstrap cpio kmod e2fsprogs)

install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    say "packages: all $# in place"
    return 0
  fi
  say "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure [CMAKE_ARGS...]: configures the build folder once (again when given
# arguments). `run`, `package` and `test` share it, so each builds only what the one
# before has not. The compiler cache is used when it is installed, never required.
configure() {
  local args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if command -v ccache >/dev/null 2>&1; then
    [ -n "${CMAKE_C_COMPILER_LAUNCHER:-}" ] || args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
    [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] || args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  [ ! -f "$build_dir/build.ninja" ] || [ $# -gt 0 ] || return 0
  say "configuring $build_dir"
  mkdir -p "$build_dir"
  cmake -S "$here" -B "$build_dir" "${args[@]}" "$@" >"$build_dir/configure.log" 2>&1 || {
    cat "$build_dir/configure.log" >&2
    say "configuring failed (log: $build_dir/configure.log)"
    return 1
  }
}

# build [TARGET...]: builds the targets (all of them when none is named). On a terminal
# Ninja keeps its progress on one line; elsewhere its output goes to a log that is shown
# only when the build fails, and a line with Ninja's step count every few seconds says
# that the build is getting on.
build() {
  local targets=() t
  for t in "$@"; do targets+=(--target "$t"); done
  say "building ${*:-everything} in $build_dir"
  if [ -t 2 ]; then
    cmake --build "$build_dir" -j "$jobs" "${targets[@]}" >&2
    return
  fi
  local rc=0
  cmake --build "$build_dir" -j "$jobs" "${targets[@]}" 2>&1 | tee "$build_dir/build.log" | thin_progress || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -n 80 "$build_dir/build.log" >&2
    say "building failed (log: $build_dir/build.log)"
    return 1
  fi
}

# thin_progress: reads Ninja's output and says its "[n/m]" step at most every
# MIREL_PROGRESS_SECONDS (5) seconds, and the last step, on stderr.
thin_progress() {
  local every="${MIREL_PROGRESS_SECONDS:-5}" next=0 line step="" said=""
  while IFS= read -r line; do
    [[ "$line" =~ ^\[([1-9][0-9]*)/([0-9]+)\] ]] || continue
    step="${BASH_REMATCH[1]} of ${BASH_REMATCH[2]}"
    if [ "$SECONDS" -ge "$next" ]; then
      say "building: step $step"
      said="$step"
      next=$((SECONDS + every))
    fi
  done
  [ -z "$step" ] || [ "$step" = "$said" ] || say "building: step $step"
}

# The suite's builds (the Linux one, the fuzz and sanitizer builds, the Windows ones)
# make compiler warnings errors wherever nobody's build is at stake: in CI, and in a
# build folder this command creates. A folder that `./mirel.sh` made
# keeps its settings, so that the test run builds on it instead of starting over.
test_configure_args() {
  if { [ -n "${CI:-}" ] && [ "${CI}" != false ]; } || [ ! -f "$build_dir/build.ninja" ]; then
    echo -DMIREL_WERROR=ON
  fi
}

# Starts Xvfb on a display number the server picks itself (-displayfd: it writes the
# number once it is ready) and exports DISPLAY; the caller stops it.
xvfb_pid=""
start_xvfb() {
  local fd_file
  command -v Xvfb >/dev/null 2>&1 || { say "Xvfb is not installed (Debian's xvfb package has it)"; return 1; }
  fd_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    grep -q '^[0-9]' "$fd_file" && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q '^[0-9]' "$fd_file"; then
    rm -f "$fd_file"
    stop_xvfb
    say "could not start Xvfb"
    return 1
  fi
  DISPLAY=":$(head -n1 "$fd_file")"
  export DISPLAY
  rm -f "$fd_file"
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
  # A short, bounded libFuzzer run of every fuzz target, built with clang, each from the
  # corpus it has grown so far and its seeds (written from mirel.res at build time).
  # MIREL_FUZZ_SECONDS sets the time per target.
  local started=$SECONDS
  local main_build="$build_dir"
  local build_dir="$build_dir-fuzz"
  local seconds="${MIREL_FUZZ_SECONDS:-20}"
  # shellcheck disable=SC2046  # one word or none
  [ -f "$build_dir/build.ninja" ] ||
    CC=clang CXX=clang++ configure -DMIREL_FUZZ=ON -DMIREL_TESTS=OFF -DMIREL_BENCH=OFF $(test_configure_args)
  build mirel_fuzz_targets
  local f name log corpus runs
  for f in "$build_dir"/fuzz/fuzz_*; do
    { [ -f "$f" ] && [ -x "$f" ]; } || continue
    name="$(basename "$f")"
    log="$build_dir/$name.log"
    corpus="$build_dir/corpus/$name"
    mkdir -p "$corpus"
    local dirs=("$corpus")
    [ -d "$build_dir/fuzz/seeds/$name" ] && dirs+=("$build_dir/fuzz/seeds/$name")
    # Crash inputs land in the build folder, never in the source tree.
    "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build_dir/$name-" "${dirs[@]}" >"$log" 2>&1 || {
      tail -n 40 "$log" >&2
      say "fuzz target $name failed (the input is $build_dir/$name-*)"
      return 1
    }
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    say "fuzzed $name for $seconds s: ${runs:-?} executions"
  done
  # The randomised test of the whole touch path (the ordinary build's, on an Xvfb of its
  # own) runs random sequences for as long, from a seed of the day so that every run
  # tries new ones; a failure prints its seed and its shrunk case.
  local path_test="$main_build/tests/touch_path/touch_path_test"
  if [ -x "$path_test" ]; then
    log="$build_dir/touch_path.log"
    MIREL_TOUCH_PATH_SECONDS="$seconds" MIREL_TOUCH_PATH_SEED="${MIREL_TOUCH_PATH_SEED:-$(date +%Y%m%d)00}" \
      "$path_test" --gtest_filter='TouchPath.RandomSequences*' >"$log" 2>&1 || {
      tail -n 40 "$log" >&2
      say "the touch path's invariants failed (the case is in $log)"
      return 1
    }
    say "touch path: $(sed -n 's/^touch path: //p' "$log") in $seconds s"
  fi
  say "fuzz stage: $((SECONDS - started)) s"
}

# The Linux suite once more, built with clang under AddressSanitizer, UBSan and leak
# detection (MIREL_SANITIZE) in a folder of its own; no benchmarks. The checks of the
# Windows build look at mingw and Wine output, not at Linux code, so they are left to
# the ordinary run: the mingw tools are hidden from this configuration and the tests
# that read the cross builds are excluded.
run_sanitized_suite() {
  local started=$SECONDS
  local build_dir="$build_dir-asan"
  # shellcheck disable=SC2046  # one word or none
  [ -f "$build_dir/build.ninja" ] ||
    CC=clang CXX=clang++ configure -DMIREL_SANITIZE=ON -DMIREL_BENCH=OFF \
      -DMIREL_MINGW_CXX=OFF -DMIREL_MINGW64_CXX=OFF -DMIREL_WINE=OFF $(test_configure_args)
  build
  say "sanitizer build: $((SECONDS - started)) s"
  started=$SECONDS
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 900 -E '^(res_)?windows_'
  say "sanitizer tests: $((SECONDS - started)) s"
}

cmd_test() {
  install_packages "${linux_packages[@]}" "${style_packages[@]}" "${realx_packages[@]}" "${package_packages[@]}" \
    "${windows_packages[@]}" "${wine_packages[@]}" "${i386_guest_packages[@]}"
  # shellcheck disable=SC2046  # one word or none
  configure $(test_configure_args)
  build
  run_fuzzers
  [ -n "${DISPLAY:-}" ] || start_xvfb
  local windows_rc=0
  windows_tests || windows_rc=$?
  cmd_windows_i386 >/dev/null || windows_rc=$?
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
  run_sanitized_suite
  return "$windows_rc"
}

cmd_run() {
  install_packages "${linux_packages[@]}"
  configure
  build mirel
  local exe="$build_dir/app/mirel"
  if [ -n "${DISPLAY:-}" ]; then
    say "starting $exe on $DISPLAY"
    exec "$exe"
  fi
  say "starting Mirel on a virtual display (there is no DISPLAY)"
  start_xvfb
  local log="$build_dir/mirel-headless.log"
  "$exe" 2>"$log" &
  local pid=$!
  local wid
  wid="$(wait_for_window "$pid")" || {
    cat "$log" >&2
    kill "$pid" 2>/dev/null || true
    return 1
  }
  local shot="$build_dir/mirel-screenshot.png"
  import -window "$wid" "$shot"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$shot"
}

# wait_for_window PID: waits until the window titled "Mirel" is mapped and its first
# frame is on the screen, and prints its id. Its background is left to the program (no
# default colour), so the first frame has arrived when a point of the client area far
# from the button and the text is white.
wait_for_window() {
  local pid="$1" wid=""
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || { say "mirel ended before it showed its window"; return 1; }
    wid="$(xdotool search --onlyvisible --name '^Mirel$' 2>/dev/null | head -n1)" || true
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { say "no window titled Mirel within 20 s"; return 1; }
  for _ in $(seq 100); do
    case "$(import -window "$wid" -crop 1x1+300+250 txt:- 2>/dev/null | tail -n1)" in
      *"#FFFFFF"*) echo "$wid"; return 0 ;;
    esac
    sleep 0.1
  done
  say "the Mirel window was not drawn within 10 s"
  return 1
}

cmd_package() {
  install_packages "${linux_packages[@]}" "${package_packages[@]}"
  configure
  build mirel mirel_screenshots
  say "packaging with cpack"
  local out
  out="$(cd "$build_dir" && cpack -G DEB 2>&1)" || { printf '%s\n' "$out" >&2; say "cpack failed"; return 1; }
  # cpack names the file it made on its last "package: ... generated." line.
  printf '%s\n' "$out" | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' | tail -n1
}

# cmd_windows [CMAKE_ARG...]: the arguments go to the first configuration only.
cmd_windows() {
  install_packages "${windows_packages[@]}"
  local out="$here/build-windows"
  if [ ! -f "$out/build.ninja" ]; then
    say "configuring $out"
    mkdir -p "$out"
    cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-w64-mingw32.cmake" -DMIREL_TESTS=OFF "$@" \
      >"$out/configure.log" 2>&1 || {
      cat "$out/configure.log" >&2
      say "configuring failed (log: $out/configure.log)"
      return 1
    }
  fi
  build_dir="$out" build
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
  # shellcheck disable=SC2046  # one word or none
  cmd_windows $(build_dir="$here/build-windows" test_configure_args) >/dev/null || return 1
  if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null 2>&1; then
    say "wine64 is not installed: the Windows tests are skipped"
    return 0
  fi
  local out64="$here/build-windows64"
  windows_test_build "$out64" x86_64 || return 1
  local rc=0
  ctest --test-dir "$out64" --output-on-failure -j "$jobs" --timeout 600 || rc=$?
  say_touch_scenes "$out64/tests/windows_touch/scenes-out"
  return "$rc"
}

# The touch scenes' findings under Wine, scene by scene, also when all held (CTest
# shows a test's output only when it fails).
say_touch_scenes() {
  local log
  for log in "$1"/*.log; do
    [ -f "$log" ] || continue
    sed "s/\r$//; s/^/mirel: touch scenes, 64-bit, $(basename "$log" .log): /" "$log" >&2
  done
}

# windows_test_build DIR x86_64|i686: a Windows build with its test programs.
windows_test_build() {
  if [ ! -f "$1/build.ninja" ]; then
    # shellcheck disable=SC2046  # one word or none
    cmake -S "$here" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREL_BENCH=OFF \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-$2-w64-mingw32.cmake" $(build_dir="$1" test_configure_args)
  fi
  cmake --build "$1" -j "$jobs"
}

# The shipped 32-bit Mirel.exe and the i686 test programs, run under 32-bit Wine on an
# emulated i386 PC (tests/windows_i386_guest/guest.sh); stdout gets the screenshot's path.
# Status 77 from the guest means it cannot be had here: said, and not a failure.
cmd_windows_i386() {
  install_packages "${windows_packages[@]}" "${i386_guest_packages[@]}"
  cmd_windows >&2
  windows_test_build "$here/build-windows32" i686 >&2 || return 1
  local rc=0
  "$here/tests/windows_i386_guest/guest.sh" "$here/build-i386-guest" "$here/build-windows/app/Mirel.exe" \
    "$here/build-windows32" || rc=$?
  [ "$rc" -eq 77 ] && return 0
  return "$rc"
}

# The figures of ./mirel.sh bench: the frame of the real dialog by trail length against
# the plain span-stamping loop, with what each call of a dot costs; the ten-finger flood
# on a real Xorg (MIREL_FLOOD_SECONDS long, 60 by default; it needs root, as the
# real-server tests do); the Windows build's frame under Wine's GDI where mingw-w64 and
# wine64 are installed. MIREL_BENCH_FILTER picks bench_frame's cases.
cmd_bench() {
  install_packages "${linux_packages[@]}" "${realx_packages[@]}"
  configure
  build bench_frame realx-flood-bench mirel
  say "bench_frame (the frame of the real dialog, and the span-stamping loop beside it)"
  "$build_dir/bench/bench_frame" \
    --benchmark_filter="${MIREL_BENCH_FILTER:-BM_(EraseBackground|SpanStamp|EraseOverSpanStamp|DotCalls)/}" \
    --benchmark_repetitions="${MIREL_BENCH_REPETITIONS:-3}" --benchmark_report_aggregates_only=true
  if [ "$(id -u)" -eq 0 ] && [ -x /usr/lib/xorg/Xorg ]; then
    say "the flood on a real Xorg (${MIREL_FLOOD_SECONDS:-60} s)"
    MIREL_FLOOD_SECONDS="${MIREL_FLOOD_SECONDS:-60}" "$build_dir/tests/realx/realx-flood-bench" \
      --gtest_brief=1 || say "the flood did not run to its end"
  else
    say "the flood needs root and Xorg (xserver-xorg-core): skipped"
  fi
  if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 && { [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1; }; then
    local out64="$here/build-windows64"
    if [ ! -f "$out64/build.ninja" ]; then
      cmake -S "$here" -B "$out64" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREL_BENCH=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-x86_64-w64-mingw32.cmake" >"$out64.configure.log" 2>&1 || {
        cat "$out64.configure.log" >&2
        return 1
      }
    fi
    build_dir="$out64" build mirel_frame_cost
    say "the Windows build's frame under Wine's GDI"
    "$here/tests/windows_build/wine-run.sh" "$out64/tests/windows_build/mirel_frame_cost.exe"
  else
    say "mingw-w64 or wine64 is not installed: no frame cost under Wine"
  fi
}

case "${1:-run}" in
  run) cmd_run ;;
  test) cmd_test ;;
  package) cmd_package ;;
  windows) cmd_windows ;;
  windows-i386) cmd_windows_i386 ;;
  bench) cmd_bench ;;
  *) say "usage: ./mirel.sh [run|test|package|windows|windows-i386|bench]"; exit 2 ;;
esac
