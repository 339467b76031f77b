#!/usr/bin/env bash
# Takes pictures of both windows under a virtual X display and puts them in
# docs/. Needs Xvfb (installed here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
EBF_PACKAGES+=(xvfb xauth)
ebf_install_deps
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target ebootforge-screenshot make_bench_image ebootforge-cli
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
# A disc image whose volume name and SYSTEM.CNF the window fills in.
build/bin/make_bench_image "$work/DEMO.BIN" 2 >/dev/null
# Beside it, a file that is no disc, as the batch window lists one.
head -c 200000 /dev/urandom >"$work/BROKEN.BIN"
mkdir -p docs
display=:97
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb build/bin/ebootforge-screenshot docs "$work/DEMO.BIN"
ls -l docs/main_window_*.png docs/manual_window_*.png docs/batch_window_*.png
