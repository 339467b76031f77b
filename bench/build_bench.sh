#!/usr/bin/env bash
# Times ebootforge-cli build on a generated disc image of mixed content.
#   bench/build_bench.sh [SIZE_MB]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-100}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ebootforge-cli make_bench_image >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bin/make_bench_image "$work/image.bin" "$size_mb"
ls -l "$work/image.bin"
for level in 1 6 9; do
  cmd="build/bin/ebootforge-cli build $work/image.bin -o $work/out -q -l $level"
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 3 "$cmd"
  else
    echo "level $level"; time $cmd
  fi
  stat -c 'package: %s bytes' "$work/out/SCUS94476/EBOOT.PBP"
done
echo "reading limit:"; time cat "$work/image.bin" > /dev/null
