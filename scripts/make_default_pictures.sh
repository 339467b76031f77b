#!/usr/bin/env bash
# Redraws the default pictures (templates/default_*.png) and the program's
# icon (src/app/resources/ebootforge.png) with Qt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ebf_install_deps
cmake -S scripts/default_pictures -B build-tools/default_pictures -G Ninja >/dev/null
cmake --build build-tools/default_pictures >/dev/null
QT_QPA_PLATFORM=offscreen build-tools/default_pictures/make_default_pictures templates src/app/resources
