#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest:
# the normal build (GCC); the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, built with clang (a second compiler); clang-tidy
# over src/, file by file (a batch can hide a missing include or a clash of
# names); the core's tests and the windows' worker under ThreadSanitizer;
# then every fuzz target for a short while.
#   EBF_SKIP_SANITIZERS=1  skips the sanitizer passes
#   EBF_SKIP_TIDY=1        skips clang-tidy
#   EBF_FUZZ_SECONDS=N     seconds per fuzz target (default 15; 0 skips)
#   EBF_SKIP_WINDOWS=1     skips the Windows stage (the cross build and its
#                          tests under Wine)
set -euo pipefail
cd "$(dirname "$0")"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# Each stage's wall time, printed at the end, so it is plain where the time goes.
stage_times=()
stage() { # name command...: runs the command and records how long it took
  local name=$1 start=$SECONDS
  shift
  "$@"
  stage_times+=("$(printf '%-28s %5d s' "$name" $((SECONDS - start)))")
}
trap 'printf "%s\n" "== time by stage" "${stage_times[@]}" "total $SECONDS s" >&2' EXIT

source scripts/deps.sh
stage "dependencies" ebf_install_deps test

ebf_ccache_env

# What chdman and bchunk make for the tests is kept here for the Windows
# tests, which start no Linux program.
export EBF_FIXTURE_DIR=$PWD/build/fixtures
mkdir -p "$EBF_FIXTURE_DIR"

stage "configure" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${EBF_CACHE[@]}"
stage "build" cmake --build build -j "$jobs"
stage "tests" ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${EBF_SKIP_SANITIZERS:-0}" != "1" ]; then
  stage "asan configure" cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEBF_SANITIZE=ON \
    -DCMAKE_CXX_COMPILER=clang++ "${EBF_CACHE[@]}"
  stage "asan build" cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    stage "asan tests" ctest --test-dir build-asan --output-on-failure -j "$jobs"

  # The whole core suite (the ordered pipeline and the builds, reads and
  # checks that run on it, the write-behind flusher) and the windows' worker.
  stage "tsan configure" cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEBF_TSAN=ON -DEBF_CORE_ONLY=ON "${EBF_CACHE[@]}"
  stage "tsan build" cmake --build build-tsan -j "$jobs" --target core_tests job_runner_test
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp \
    stage "tsan tests" ctest --test-dir build-tsan --output-on-failure -j "$jobs"
fi

# clang-tidy reads each file of src/ as the compiler would, one by one, from
# a tree that is only configured (its moc and uic outputs made); a finding
# fails the run, as a file that does not compile on its own does.
if [ "${EBF_SKIP_TIDY:-0}" != "1" ]; then
  stage "tidy configure" cmake -S . -B build-tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEBF_UNITY=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER=clang++
  stage "tidy generated sources" cmake --build build-tidy -j "$jobs" --target app_lib_autogen job_runner_autogen
  stage "clang-tidy" run-clang-tidy -j "$jobs" -p build-tidy -quiet -header-filter="^$PWD/src/" "^$PWD/src/"
fi

fuzz_seconds=${EBF_FUZZ_SECONDS:-15}
if [ "$fuzz_seconds" != "0" ]; then
  stage "fuzz (build and run)" fuzz/run.sh "$fuzz_seconds"
fi

# Windows: the core, the command line and their tests cross-built with
# MinGW-w64 against the prefix that scripts/windows/build.sh makes from
# Debian's source packages (kept outside the clone), run under Wine.
windows_tests() {
  local prefix
  prefix=$(scripts/windows/build.sh --print-prefix)
  if [ -n "$prefix" ]; then
    echo "windows prefix: cached ($prefix)"
  else
    echo "windows prefix: building (about an hour on two cores)"
    scripts/windows/build.sh --prefix-only
    prefix=$(scripts/windows/build.sh --print-prefix)
  fi
  scripts/windows/build_ebootforge.sh "$prefix" >/dev/null
  # A Wine prefix of the stage's own, copied from the ready one, and one
  # wineserver for every run in it.
  rm -rf build-windows/wine
  cp -a "$prefix/wine" build-windows/wine
  export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all
  # An X screen for the windows' tests (they draw through Windows' own
  # platform plugin, which Wine shows on X), started before the server.
  local display=:$((100 + RANDOM % 400))
  Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  export DISPLAY=$display
  wineserver -f -p &
  local server=$!
  # Wine's own services start with the prefix's first program and keep its
  # output open as long as the server runs: started here, they hold
  # /dev/null instead of the pipe of the first test, which CTest would wait
  # on for ever.
  wine wineboot </dev/null >/dev/null 2>&1 || true
  local status=0
  ctest --test-dir build-windows --output-on-failure -j "$jobs" || status=$?
  # The same discs built by both command lines: byte for byte the same.
  tests/windows/identity.sh build/bin/ebootforge-cli build-windows/bin/ebootforge-cli.exe \
    build/bin/make_identity_discs build-windows/identity || status=$?
  # The zip, checked as it is made (every DLL and plugin), then its window
  # as a user starts it: the package must be the command line's.
  local zip
  if zip=$(scripts/windows/release.sh build-windows/bin | tail -1); then
    tests/windows/window_smoke.sh "$zip" build/bin/ebootforge-cli build/bin/make_identity_discs \
      build-windows/smoke || status=$?
    # The main window at 125, 150 and 200 % (Wine's density is per prefix).
    tests/windows/window_dpi.sh build-windows/bin "$prefix/wine" build-windows/dpi || status=$?
  else
    status=1
  fi
  wineserver -k || true
  wait "$server" || true
  kill "$xvfb" 2>/dev/null || true
  unset DISPLAY
  return "$status"
}
if [ "${EBF_SKIP_WINDOWS:-0}" != "1" ]; then
  stage "windows (build and tests)" windows_tests
fi
