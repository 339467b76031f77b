#!/usr/bin/env bash
# Installs what is missing, builds, and runs ebootforge.
#   ./run.sh                 opens the desktop program
#   ./run.sh build game.bin  runs the command-line program with these arguments
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ebf_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build >/dev/null
if [ $# -eq 0 ]; then
  if [ -x build/bin/ebootforge ]; then
    exec build/bin/ebootforge
  fi
  exec build/bin/ebootforge-cli --help
fi
exec build/bin/ebootforge-cli "$@"
