#!/usr/bin/env bash
# Brings the windows' translation up to date with their sources: new texts
# appear unfinished in the .ts (fill them with Qt Linguist), gone ones go.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/lib/qt6/bin/lupdate -no-obsolete -locations none -source-language zh_CN -target-language en \
  src/app -ts src/app/translations/ebootforge_en.ts
