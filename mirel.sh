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

# configure DIR [CMAKE_ARG...] [-- CMAKE_ARG...]: configures the build folder DIR with
# Ninja, the compiler cache where it is installed (never required) and the arguments, when
# DIR has no build yet. The arguments after "--" also apply to a folder that exists: it is
# configured again when its cache does not hold them yet. `run`, `package` and `test`
# share build/, so each builds only what the one before has not.
configure() {
  local dir="$1" first=() again=() arg
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    first+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  again=("$@")
  local args=()
  if [ -f "$dir/build.ninja" ]; then
    # A folder that exists keeps its settings, but for what the caller asks again.
    for arg in "${again[@]}"; do
      cache_holds "$dir" "$arg" || args=("${again[@]}")
    done
    [ ${#args[@]} -gt 0 ] || return 0
  else
    args=(-G Ninja)
    if command -v ccache >/dev/null 2>&1; then
      [ -n "${CMAKE_C_COMPILER_LAUNCHER:-}" ] || args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
      [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] || args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    args+=("${first[@]}" "${again[@]}")
  fi
  say "configuring $dir"
  mkdir -p "$dir"
  cmake -S "$here" -B "$dir" "${args[@]}" >"$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log" >&2
    say "configuring failed (log: $dir/configure.log)"
    return 1
  }
}

# cache_holds DIR -DNAME[:TYPE]=VALUE: whether the cache of DIR has NAME set to VALUE.
cache_holds() {
  [[ "$2" == -D*=* ]] || return 1
  local setting="${2#-D}"
  local name="${setting%%=*}"
  awk -v name="${name%%:*}" -v value="${setting#*=}" '
    { split($0, key, "="); split(key[1], part, ":") }
    part[1] == name && substr($0, length(key[1]) + 2) == value { found = 1 }
    END { exit !found }' "$1/CMakeCache.txt" 2>/dev/null
}

# build DIR [TARGET...]: builds the targets in DIR (all of them when none is named). On a
# terminal Ninja keeps its progress on one line; elsewhere its output goes to a log that
# is shown only when the build fails, and a line with Ninja's step count every few seconds
# says that the build is getting on.
build() {
  local dir="$1" targets=() t
  shift
  for t in "$@"; do targets+=(--target "$t"); done
  say "building ${*:-everything} in $dir"
  if [ -t 2 ]; then
    cmake --build "$dir" -j "$jobs" "${targets[@]}" >&2
    return
  fi
  local rc=0
  cmake --build "$dir" -j "$jobs" "${targets[@]}" 2>&1 | tee "$dir/build.log" | thin_progress || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -n 80 "$dir/build.log" >&2
    say "building failed (log: $dir/build.log)"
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

# suite_args DIR: the suite's builds (the Linux one, the fuzz and sanitizer builds, the
# Windows ones) make compiler warnings errors wherever nobody's build is at stake: in CI,
# and in a build folder this command creates. A folder that `./mirel.sh` made keeps its
# settings, so that the test run builds on it instead of starting over. Given after the
# "--" of configure.
suite_args() {
  if { [ -n "${CI:-}" ] && [ "${CI}" != false ]; } || [ ! -f "$1/build.ninja" ]; then
    echo -DMIREL_WERROR=ON
  fi
}

# The Linux builds' type, unless build/ was made otherwise.
linux_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fuzz_dir="$build_dir-fuzz"
asan_dir="$build_dir-asan"
windows_dir="$here/build-windows"
windows64_dir="$here/build-windows64"
windows32_dir="$here/build-windows32"
guest_dir="$here/build-i386-guest"

# configure_windows DIR x86_64|i686 BUILD_TYPE [CMAKE_ARG...] [-- CMAKE_ARG...]: configure
# for a cross build for Windows with mingw-w64.
configure_windows() {
  local dir="$1" arch="$2" type="$3"
  shift 3
  configure "$dir" "-DCMAKE_TOOLCHAIN_FILE=$here/cmake/toolchain-$arch-w64-mingw32.cmake" \
    "-DCMAKE_BUILD_TYPE=$type" "$@"
}

# Xvfb, and the waits for a window on it.
# shellcheck source=tests/common/xvfb.sh
. "$here/tests/common/xvfb.sh"
trap stop_xvfb EXIT

# fuzz_target PROGRAM SECONDS: one bounded libFuzzer run from the target's corpus and
# seeds; its output goes to NAME.log and its exit status to NAME.rc in the fuzz folder.
fuzz_target() {
  local f="$1" seconds="$2" name corpus
  name="$(basename "$f")"
  corpus="$fuzz_dir/corpus/$name"
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [ -d "$fuzz_dir/fuzz/seeds/$name" ] && dirs+=("$fuzz_dir/fuzz/seeds/$name")
  # Crash inputs land in the build folder, never in the source tree.
  local rc=0
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$fuzz_dir/$name-" "${dirs[@]}" >"$fuzz_dir/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$fuzz_dir/$name.rc"
}

run_fuzzers() {
  # A short, bounded libFuzzer run of every fuzz target, built with clang, each from the
  # corpus it has grown so far and its seeds (written from mirel.res at build time).
  # MIREL_FUZZ_SECONDS sets the time per target. Every target runs; each one that fails
  # is said, and the stage fails.
  local started=$SECONDS seconds="${MIREL_FUZZ_SECONDS:-20}" rc=0
  # shellcheck disable=SC2046  # one word or none
  configure "$fuzz_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMIREL_FUZZ=ON -DMIREL_TESTS=OFF \
    -DMIREL_BENCH=OFF -- $(suite_args "$fuzz_dir")
  build "$fuzz_dir" mirel_fuzz_targets
  # The targets are single-threaded: as many run at once as there are processors, and
  # what each found is said in the targets' order once all have ended.
  local f names=() running=0
  for f in "$fuzz_dir"/fuzz/fuzz_*; do
    { [ -f "$f" ] && [ -x "$f" ]; } || continue
    names+=("$(basename "$f")")
    rm -f "$fuzz_dir/${names[-1]}.rc"
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    fuzz_target "$f" "$seconds" &
    running=$((running + 1))
  done
  wait || true
  local name log runs
  for name in "${names[@]}"; do
    log="$fuzz_dir/$name.log"
    if [ "$(cat "$fuzz_dir/$name.rc" 2>/dev/null)" != 0 ]; then
      tail -n 40 "$log" >&2
      say "fuzz target $name failed (the input is $fuzz_dir/$name-*)"
      rc=1
      continue
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    say "fuzzed $name for $seconds s: ${runs:-?} executions"
  done
  say "fuzz stage: $((SECONDS - started)) s"
  return "$rc"
}

# The randomised test of the whole touch path (build/'s, on an Xvfb of its own) runs
# random sequences for as long as each fuzz target, from a seed of the day so that every
# run tries new ones; a failure prints its seed and its shrunk case.
run_touch_path() {
  local seconds="${MIREL_FUZZ_SECONDS:-20}" log="$fuzz_dir/touch_path.log"
  local path_test="$build_dir/tests/touch_path/touch_path_test"
  [ -x "$path_test" ] || { say "this build has no X11 driver: no random run of the touch path"; return 0; }
  mkdir -p "$fuzz_dir"
  MIREL_TOUCH_PATH_SECONDS="$seconds" MIREL_TOUCH_PATH_SEED="${MIREL_TOUCH_PATH_SEED:-$(date +%Y%m%d)00}" \
    "$path_test" --gtest_filter='TouchPath.RandomSequences*' >"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    say "the touch path's invariants failed (the case is in $log)"
    return 1
  }
  say "touch path: $(sed -n 's/^touch path: //p' "$log") in $seconds s"
}

# The Linux suite once more, built with clang under AddressSanitizer, UBSan and leak
# detection (MIREL_SANITIZE) in a folder of its own; no benchmarks. The checks of the
# Windows build look at mingw and Wine output, not at Linux code, so they are left to
# the ordinary run: the mingw tools are hidden from this configuration and the tests
# that read the cross builds are excluded.
run_sanitized_suite() {
  local started=$SECONDS
  # shellcheck disable=SC2046  # one word or none
  configure "$asan_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMIREL_SANITIZE=ON -DMIREL_BENCH=OFF \
    -DMIREL_MINGW_CXX=OFF -DMIREL_MINGW64_CXX=OFF -DMIREL_WINE=OFF -- $(suite_args "$asan_dir")
  build "$asan_dir"
  say "sanitizer build: $((SECONDS - started)) s"
  started=$SECONDS
  ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs" --timeout 900 -E '^(res_)?windows_'
  say "sanitizer tests: $((SECONDS - started)) s"
}

# The stages of `test`, in order. Every stage runs, whatever came before: a stage that
# fails says so at once, and the run ends with a summary of the failures and status 1. A
# stage runs in a subshell of its own, where its first failing command ends it (errexit,
# which a function called in a condition would lose); one that needs what an earlier stage
# makes is skipped when that stage failed, and counts as failed too.
failed_stages=()
stages_run=0

# stage_failed NAME WHY: says at once that a stage failed, and notes it for the summary.
stage_failed() {
  say "stage $1 FAILED: $2"
  failed_stages+=("$1: $2")
}

# stage NAME NEEDS FUNCTION [ARG...]: runs FUNCTION as the stage NAME; NEEDS names the
# earlier stage it needs, or is "-".
stage() {
  local name="$1" needs="$2" rc=0 f
  shift 2
  stages_run=$((stages_run + 1))
  if [ "$needs" != - ]; then
    for f in "${failed_stages[@]}"; do
      if [ "${f%%: *}" = "$needs" ]; then
        stage_failed "$name" "skipped, since it needs stage $needs"
        return 0
      fi
    done
  fi
  say "stage $name"
  local started=$SECONDS
  set +e
  (
    set -e
    "$@"
  )
  rc=$?
  set -e
  say "stage $name: $((SECONDS - started)) s"
  [ "$rc" -eq 0 ] || stage_failed "$name" "status $rc"
}

# Making the i386 guest is mostly downloading its packages, so it goes on beside the
# builds; the guest's stage waits for it (guest.sh holds a lock while it makes the guest)
# and says what it did. Only root can make the guest; elsewhere the stage says why not.
guest_preparation=""
start_guest_preparation() {
  [ "$(id -u)" -eq 0 ] || return 0
  mkdir -p "$guest_dir"
  nice -n 10 "$here/tests/windows_i386_guest/guest.sh" --prepare "$guest_dir" >"$guest_dir/prepare.log" 2>&1 &
  guest_preparation=$!
}
end_guest_preparation() {
  [ -n "$guest_preparation" ] || return 0
  wait "$guest_preparation" || true
  guest_preparation=""
  grep '^windows-i386: ' "$guest_dir/prepare.log" >&2 || true
}

cmd_test() {
  stage packages - install_packages "${linux_packages[@]}" "${style_packages[@]}" "${realx_packages[@]}" \
    "${package_packages[@]}" "${windows_packages[@]}" "${wine_packages[@]}" "${i386_guest_packages[@]}"
  start_guest_preparation
  # shellcheck disable=SC2046  # one word or none
  stage build - configure_and_build "$build_dir" "${linux_args[@]}" -- $(suite_args "$build_dir")
  stage fuzz - run_fuzzers
  stage touch-path build run_touch_path
  # The display the Windows tests and the Linux suite share, unless there is one. Started
  # here rather than in a stage's subshell: the stages after it need its DISPLAY.
  stages_run=$((stages_run + 1))
  say "stage display"
  if [ -n "${DISPLAY:-}" ]; then
    say "using DISPLAY $DISPLAY"
  elif ! start_xvfb; then
    stage_failed display "could not start Xvfb (the tests that need a display start their own or skip)"
  fi
  stage windows - windows_build_32
  stage windows64 - windows_tests_64
  end_guest_preparation
  stage windows-i386 windows cmd_windows_i386 >/dev/null
  stage tests build ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
  stage sanitizer - run_sanitized_suite
  if [ ${#failed_stages[@]} -eq 0 ]; then
    say "test: all $stages_run stages passed"
    return 0
  fi
  say "test: ${#failed_stages[@]} of $stages_run stages FAILED:"
  local f
  for f in "${failed_stages[@]}"; do say "  $f"; done
  return 1
}

# configure_and_build DIR [CMAKE_ARG...] [-- CMAKE_ARG...]: configure, then build everything.
configure_and_build() {
  local dir="$1"
  configure "$@"
  build "$dir"
}

cmd_run() {
  install_packages "${linux_packages[@]}"
  configure "$build_dir" "${linux_args[@]}"
  build "$build_dir" mirel
  local exe="$build_dir/app/mirel"
  if [ -n "${DISPLAY:-}" ]; then
    say "starting $exe on $DISPLAY"
    exec "$exe"
  fi
  say "starting Mirel on a virtual display (there is no DISPLAY)"
  command -v Xvfb >/dev/null 2>&1 || { say "Xvfb is not installed (Debian's xvfb package has it)"; return 1; }
  start_xvfb || { say "could not start Xvfb"; return 1; }
  local log="$build_dir/mirel-headless.log"
  "$exe" 2>"$log" &
  local pid=$!
  local wid
  wid="$(wait_until_drawn "$pid")" || {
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

# wait_until_drawn PID: waits until the window titled "Mirel" is mapped and its first
# frame is on the screen, and prints its id. Its background is left to the program (no
# default colour), so the first frame has arrived when a point of the client area far
# from the button and the text is white.
wait_until_drawn() {
  local pid="$1" wid=""
  wid="$(wait_window '^Mirel$' "$pid" 200)" || {
    if kill -0 "$pid" 2>/dev/null; then say "no window titled Mirel within 20 s"; else say "mirel ended before it showed its window"; fi
    return 1
  }
  wait_for 100 pixel_is "$wid" 300 250 '#FFFFFF' || { say "the Mirel window was not drawn within 10 s"; return 1; }
  echo "$wid"
}

cmd_package() {
  install_packages "${linux_packages[@]}" "${package_packages[@]}"
  configure "$build_dir" "${linux_args[@]}"
  build "$build_dir" mirel mirel_screenshots
  say "packaging with cpack"
  local out
  out="$(cd "$build_dir" && cpack -G DEB 2>&1)" || { printf '%s\n' "$out" >&2; say "cpack failed"; return 1; }
  # cpack names the file it made on its last "package: ... generated." line.
  printf '%s\n' "$out" | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' | tail -n1
}

# cmd_windows [CMAKE_ARG...]: the 32-bit Mirel.exe alone; the arguments go to the folder's
# configuration (those of the suite again, to a folder that exists).
cmd_windows() {
  install_packages "${windows_packages[@]}"
  configure_windows "$windows_dir" i686 Release -DMIREL_TESTS=OFF -- "$@"
  build "$windows_dir"
  echo "$windows_dir/app/Mirel.exe"
}

mingw_installed() {
  command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 && command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1
}
wine64_installed() {
  [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1
}

# The Windows side of "test", where mingw-w64 is installed: the 32-bit Mirel.exe, whose
# image the Linux suite checks and which the i386 guest runs.
windows_build_32() {
  if ! mingw_installed; then
    say "mingw-w64 is not installed: no Windows build is tested (./mirel.sh windows installs it)"
    return 0
  fi
  # shellcheck disable=SC2046  # one word or none
  cmd_windows $(suite_args "$windows_dir") >/dev/null
}

# Where Wine is installed too, the 64-bit build with its Win32 conformance tests and the
# touch scenes, run under Wine (these machines cannot run 32-bit programs).
windows_tests_64() {
  mingw_installed || { say "mingw-w64 is not installed: the 64-bit Windows build is not tested"; return 0; }
  wine64_installed || { say "wine64 is not installed: the Windows tests are skipped"; return 0; }
  windows_test_build "$windows64_dir" x86_64
  local rc=0
  ctest --test-dir "$windows64_dir" --output-on-failure -j "$jobs" --timeout 600 || rc=$?
  say_touch_scenes "$windows64_dir/tests/windows_touch/scenes-out"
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
  # shellcheck disable=SC2046  # one word or none
  configure_windows "$1" "$2" RelWithDebInfo -DMIREL_BENCH=OFF -- $(suite_args "$1")
  build "$1"
}

# The shipped 32-bit Mirel.exe and the i686 test programs, run under 32-bit Wine on an
# emulated i386 PC (tests/windows_i386_guest/guest.sh); stdout gets the screenshot's path.
# Status 77 from the guest means it cannot be had here: said, and not a failure.
cmd_windows_i386() {
  install_packages "${windows_packages[@]}" "${i386_guest_packages[@]}"
  cmd_windows >&2
  windows_test_build "$windows32_dir" i686 >&2
  local rc=0
  "$here/tests/windows_i386_guest/guest.sh" "$guest_dir" "$windows_dir/app/Mirel.exe" \
    "$windows32_dir" || rc=$?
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
  configure "$build_dir" "${linux_args[@]}"
  build "$build_dir" bench_frame realx-flood-bench mirel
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
  if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 && wine64_installed; then
    configure_windows "$windows64_dir" x86_64 RelWithDebInfo -DMIREL_BENCH=OFF
    build "$windows64_dir" mirel_frame_cost
    say "the Windows build's frame under Wine's GDI"
    "$here/tests/windows_build/wine-run.sh" "$windows64_dir/tests/windows_build/mirel_frame_cost.exe"
  else
    say "mingw-w64 or wine64 is not installed: no frame cost under Wine"
  fi
}

# Sourced, as its tests do, it only defines what is above.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "${1:-run}" in
  run) cmd_run ;;
  test) cmd_test ;;
  package) cmd_package ;;
  windows) cmd_windows ;;
  windows-i386) cmd_windows_i386 ;;
  bench) cmd_bench ;;
  *) say "usage: ./mirel.sh [run|test|package|windows|windows-i386|bench]"; exit 2 ;;
esac
