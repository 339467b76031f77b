#!/usr/bin/env bash
# The Windows command line under Wine against the Linux one on the same
# generated image in the same run (informational: Wine is not Windows).
# Needs build/ and build-windows/ (scripts/windows/build.sh) and a Wine
# prefix in WINEPREFIX.
#   bench/windows_vs_linux.sh [SIZE_MB]     (default 200)
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-200}
work=$(mktemp -d "${TMPDIR:-/tmp}/ebf-winbench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all
build/bin/make_bench_image "$work/GAME.BIN" "$size_mb"
windows=$PWD/build-windows/bin/ebootforge-cli.exe
image=$(winepath -w "$work/GAME.BIN")
# One start of Wine first, so that neither side pays for the prefix waking.
wine "$windows" --version >/dev/null
best() { # command...: the best of three wall times, in seconds
  local best=""
  for _ in 1 2 3; do
    rm -rf "$work/out"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) print t; else print b }')
  done
  echo "$best"
}
linux=$(best build/bin/ebootforge-cli build "$work/GAME.BIN" -o "$work/out" -q -j 2)
wine_time=$(best wine "$windows" build "$image" -o "$(winepath -w "$work")\\out" -q -j 2)
printf 'build of a %s MB image, 2 jobs: Linux %.2f s, Windows under Wine %.2f s, ratio %.2f\n' \
  "$size_mb" "$linux" "$wine_time" "$(awk -v w="$wine_time" -v l="$linux" 'BEGIN { print w / l }')"
