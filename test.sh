#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest:
# the normal build; the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer; then every fuzz target for a short while.
#   EBF_SKIP_SANITIZERS=1  skips the sanitizer pass
#   EBF_FUZZ_SECONDS=N     seconds per fuzz target (default 20; 0 skips)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ebf_install_deps test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${EBF_SKIP_SANITIZERS:-0}" != "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEBF_SANITIZE=ON
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi

fuzz_seconds=${EBF_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != "0" ]; then
  fuzz/run.sh "$fuzz_seconds"
fi
