#!/usr/bin/env bash
# run.sh from another folder: the arguments' relative paths are the caller's.
#   run_sh_test.sh CHECKOUT MAKE_BENCH_IMAGE
set -euo pipefail
checkout=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$2" game.bin 1 >/dev/null
"$checkout/run.sh" build game.bin -o out -c SLES12345 -q >/dev/null
test -f "$work/out/SLES12345/EBOOT.PBP"
test ! -e "$checkout/out"
echo "run.sh resolved game.bin and out in $work"
