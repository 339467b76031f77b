#!/usr/bin/env bash
# Installs what is missing, builds, and runs ebootforge.
#   ./run.sh                 opens the desktop program
#   ./run.sh build game.bin  runs the command-line program with these arguments
# The build happens in the checkout; the program runs in the caller's folder,
# so relative paths in the arguments mean what the caller meant.
set -euo pipefail
caller=$PWD
checkout=$(cd "$(dirname "$0")" && pwd)
cd "$checkout"
source scripts/deps.sh
ebf_install_deps
ebf_ccache_env
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${EBF_CACHE[@]}" >/dev/null
cmake --build build >/dev/null
cd "$caller"
if [ $# -eq 0 ]; then
  if [ -x "$checkout/build/bin/ebootforge" ]; then
    exec "$checkout/build/bin/ebootforge"
  fi
  exec "$checkout/build/bin/ebootforge-cli" --help
fi
exec "$checkout/build/bin/ebootforge-cli" "$@"
