#!/usr/bin/env bash
# The main window under Wine at the pixel densities Windows users set:
# 125 % on a 1366x768 laptop, 150 % on a 1920x1080 screen and 200 % on a
# 2560x1440 one (Wine takes the density per prefix, from LogPixels). At each,
# the window's first size must fit the screen and nothing in it may overlap
# or be cut (the tests windowFitsTheScreen and layoutLeavesNothingOverlappingOrCut).
#   window_dpi.sh TEST_BIN WINE_PREFIX_TO_COPY WORK_FOLDER
set -euo pipefail
bin=$(realpath "$1") source=$(realpath "$2") work=$(realpath -m "$3")
rm -rf "$work"
mkdir -p "$work"
status=0
for row in "120 1366x768" "144 1920x1080" "192 2560x1440"; do
  read -r dpi screen <<< "$row"
  prefix=$work/wine-$dpi
  cp -a "$source" "$prefix"
  display=:$((500 + RANDOM % 400))
  Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  (
    export WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY=$display WINEDLLOVERRIDES="mscoree,mshtml="
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w
    cd "$bin"
    if ! timeout 300 wine ./main_window_test.exe -platform windows windowFitsTheScreen \
        layoutLeavesNothingOverlappingOrCut -o "$(winepath -w "$work/$dpi.txt"),txt" >/dev/null 2>&1; then
      echo "window_dpi: at $dpi dpi on $screen:" >&2
      grep -E '^FAIL' "$work/$dpi.txt" >&2 || true
      exit 1
    fi
    echo "window_dpi: $((dpi * 100 / 96)) % on $screen: fits, nothing overlaps or is cut" >&2
    wineserver -k || true
  ) || status=1
  kill "$xvfb" 2>/dev/null || true
done
exit "$status"
