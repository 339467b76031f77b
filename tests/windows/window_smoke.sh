#!/usr/bin/env bash
# The Windows zip as a user meets it: unpacked into a new Wine prefix,
# ebootforge.exe started with a disc on its command line (what dropping the
# disc on the program does) and an ebootforge.ini beside it that names the
# output folder; the start key pressed with xdotool on an Xvfb screen. The
# package must be the Linux command line's, byte for byte.
#   window_smoke.sh ZIP LINUX_CLI MAKE_IDENTITY_DISCS WORK_FOLDER
set -euo pipefail
zip=$(realpath "$1") linux=$(realpath "$2") discs=$(realpath "$3") work=$(realpath -m "$4")
rm -rf "$work"
mkdir -p "$work"
"$discs" "$work/discs" >/dev/null
disc=$work/discs/raw/GAME.bin
"$linux" build "$disc" -o "$work/linux" --lang en -q >/dev/null 2>&1

unzip -q "$zip" -d "$work/unpacked"
top=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { wineserver -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=$display
wine wineboot -i >/dev/null 2>&1 || true
out=$(winepath -w "$work/window")
mkdir -p "$work/window"
# The settings of a portable copy: English (its default pictures are the
# command line's --lang en) and the output folder.
printf '[General]\r\nlanguage=en\r\n[output]\r\nfolder=%s\r\nlayout=psp\r\n' "${out//\\/\\\\}" > "$top/ebootforge.ini"
(cd "$top" && exec wine ./ebootforge.exe "$(winepath -w "$disc")") >/dev/null 2>&1 &
disown
window=
for _ in $(seq 1 120); do
  window=$(xdotool search --onlyvisible --name '^ebootforge' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "window_smoke: the window did not open" >&2; exit 1; }
package=$work/window/SLES12345/EBOOT.PBP
# The disc is read in the background first; the key does nothing until the
# start button can be pressed, so it is pressed until the package is there.
for _ in $(seq 1 120); do
  [ -f "$package" ] && break
  xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+Return >/dev/null 2>&1 || true
  sleep 0.5
done
# The package is renamed into place whole; the folder settles once the set is.
for _ in $(seq 1 60); do
  [ -f "$work/window/SLES12345/keys.bin" ] && break
  sleep 0.5
done
if [ ! -f "$package" ]; then
  echo "window_smoke: the window wrote no package" >&2
  exit 1
fi
if ! cmp -s "$package" "$work/linux/SLES12345/EBOOT.PBP"; then
  echo "window_smoke: the window's package differs from the command line's" >&2
  exit 1
fi
echo "window smoke: the window under Wine built the command line's package" >&2
