#!/usr/bin/env bash
# Pictures of the Windows window under Wine for the README, in both
# languages: docs/windows_main_zh.png and docs/windows_main_en.png. Takes the
# zip that scripts/windows/release.sh made and a disc from the tests' maker.
#   screenshot_wine.sh ZIP MAKE_IDENTITY_DISCS
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$1 discs=$2
work=$(mktemp -d)
prefix=$(scripts/windows/build.sh --print-prefix)
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=$display
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
# The prefix the tests use: it has a font that draws Chinese.
cp -a "$prefix/wine" "$WINEPREFIX"
"$discs" "$work/discs" >/dev/null
unzip -q "$zip" -d "$work/unpacked"
top=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)
for language in zh en; do
  printf '[General]\r\nlanguage=%s\r\n' "$language" > "$top/ebootforge.ini"
  (cd "$top" && exec wine ./ebootforge.exe "$(winepath -w "$work/discs/unicode/"*/*.bin)") >/dev/null 2>&1 &
  disown
  for _ in $(seq 1 60); do
    xdotool search --onlyvisible --name '^ebootforge' >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 4 # the disc is read and its warnings listed
  window=$(xdotool search --onlyvisible --name '^ebootforge' | head -1)
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng > "docs/windows_main_$language.png"
  wineserver -k >/dev/null 2>&1 || true
  sleep 1
done
echo "docs/windows_main_zh.png docs/windows_main_en.png"
