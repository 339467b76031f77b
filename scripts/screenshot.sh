#!/usr/bin/env bash
# Takes pictures of the windows under a virtual X display and puts them in
# docs/: both windows in both languages, the warnings shown before a build,
# a cancelled build, and the main window on a 1366x768 laptop screen at
# 125 %. The discs lie in a clean folder seen as /home/player (a mount of
# this script's own, in a namespace of its own: nothing is written to the
# real /home), so the pictures show the paths a user would see. Needs Xvfb
# (installed here when missing) and root for the mount.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/deps.sh
EBF_PACKAGES+=(xvfb xauth)
ebf_install_deps
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target ebootforge-screenshot make_bench_image
work=$(mktemp -d)
trap 'rm -rf "$work"; for p in ${xvfbs:-}; do kill "$p" 2>/dev/null || true; done' EXIT
home=$work/home
mkdir -p "$home/player/PS1" "$home/player/ebootforge"
# A disc image whose volume name and SYSTEM.CNF the window fills in.
build/bin/make_bench_image "$home/player/PS1/DEMO.BIN" 2 >/dev/null
# Beside it, a file that is no disc, as the batch window lists one.
head -c 200000 /dev/urandom >"$home/player/PS1/BROKEN.BIN"
# A disc that ends in half a sector, with a LibCrypt list that names only
# one sector of each pair: warnings before the build.
mkdir -p "$home/player/PS1/warned"
# (long enough to reach the LibCrypt sectors on minute 3)
build/bin/make_bench_image "$home/player/PS1/warned/WARNED.BIN" 40 >/dev/null
head -c 1000 /dev/zero >>"$home/player/PS1/warned/WARNED.BIN"
python3 - "$home/player/PS1/warned/WARNED.sbi" <<'PY'
import sys
# The first sector of each LibCrypt pair on minute 3, as absolute frames.
PAIRS = [14105, 14231, 14485, 14579, 14649, 14899, 15056, 15130,
         15242, 15312, 15378, 15628, 15919, 16031, 16101, 16167]
bcd = lambda v: (v // 10) << 4 | v % 10
msf = lambda f: bytes([bcd(f // 4500), bcd(f // 75 % 60), bcd(f % 75)])
out = bytearray(b"SBI\0")
for frame in PAIRS:
    # A type 1 record: the time, then the whole Q as the pressing left it.
    out += msf(frame) + b"\x01" + b"\x41\x01\x01" + msf(frame - 150) + b"\x00" + msf(frame)
open(sys.argv[1], "wb").write(out)
PY
# A disc large enough that a build is still running when it is cancelled.
mkdir -p "$home/player/PS1/big"
build/bin/make_bench_image "$home/player/PS1/big/BIG.BIN" 300 >/dev/null
mkdir -p docs
xvfbs=
start_display() { # display size
  Xvfb "$1" -screen 0 "$2" -nolisten tcp >/dev/null 2>&1 &
  xvfbs="$xvfbs $!"
  sleep 1
}
start_display :97 1024x768x24
start_display :98 1366x768x24
shots() {
  cd /home/player/ebootforge
  DISPLAY=:97 QT_QPA_PLATFORM=xcb "$repo/build/bin/ebootforge-screenshot" "$repo/docs" ../PS1/DEMO.BIN \
    ../PS1/warned/WARNED.BIN ../PS1/big/BIG.BIN
  DISPLAY=:98 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.25 "$repo/build/bin/ebootforge-screenshot" --laptop \
    "$repo/docs" ../PS1/DEMO.BIN
}
export -f shots
export repo
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  unshare -m bash -c "mount --make-rprivate / && mount --bind '$home' /home && shots"
else
  echo "screenshot.sh: not root; the pictures show the temporary folder" >&2
  (cd "$home/player/ebootforge" && shots)
fi
ls -l docs/*.png
