#!/usr/bin/env bash
# The same discs built by the Linux command line and by the Windows one
# under Wine: packages, keys.bin and .sbi files byte for byte the same;
# extract --cue --split under Wine gives the disc back; verify agrees.
#   identity.sh LINUX_CLI WINDOWS_CLI MAKE_IDENTITY_DISCS WORK_FOLDER
# WINEPREFIX names the Wine prefix to run in.
set -euo pipefail
linux=$1 windows=$2 maker=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
"$maker" "$work/discs"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

win() { wine "$windows" "$@"; }
winpath() { winepath -w "$1" 2>/dev/null; }
first() { find "$1" -maxdepth 1 -name "$2" | sort | head -1; }

failures=0
row() { # name input code options...: builds on both sides and compares
  local name=$1 input=$2 code=$3
  shift 3
  local codeArgs=()
  [ -n "$code" ] && codeArgs=(-c "$code")
  "$linux" build "$input" -o "$work/linux/$name" "${codeArgs[@]}" --lang en -q "$@" >/dev/null 2>&1
  win build "$(winpath "$input")" -o "$(winpath "$work/windows/$name")" "${codeArgs[@]}" --lang en -q "$@" >/dev/null 2>&1
  # A folder that tells names apart in case gets the .sbi under both
  # spellings emulators look for; Windows has one name for both.
  local ignore=()
  while IFS= read -r upper; do
    local lower=${upper%.SBI}.sbi
    if cmp -s "$upper" "$lower" && [ -f "${lower/$work\/linux/$work/windows}" ]; then
      ignore+=(-x "$(basename "$upper")")
    fi
  done < <(find "$work/linux/$name" -name '*.SBI')
  if diff -r "${ignore[@]}" "$work/linux/$name" "$work/windows/$name" >/dev/null; then
    printf '%-24s same\n' "$name"
  else
    printf '%-24s DIFFERENT\n' "$name"
    diff -r "$work/linux/$name" "$work/windows/$name" | head -5
    failures=$((failures + 1))
  fi
}

d=$work/discs
row raw "$d/raw/GAME.bin" "" -j 2
row raw-zlib-9 "$d/raw/GAME.bin" "" --zlib -l 9 -j 2
row raw-one-thread "$d/raw/GAME.bin" "" -j 1
row cue-one-file "$(first "$d/onefile" '*.cue')" SLUS01234 -j 2
row cue-one-file-zlib-9 "$(first "$d/onefile" '*.cue')" SLUS01234 --zlib -l 9 -j 2
row cue-per-track "$(first "$d/pertrack" '*.cue')" SLUS01234 -j 2
row chd "$d/chd/GAME.chd" SLUS01234 -j 2
row ecm-in-cue "$(first "$d/ecm" '*.cue')" SLUS01234 -j 2
row two-discs-m3u "$d/m3u/GAME.m3u" "" -j 2
row libcrypt-sbi "$(first "$d/libcrypt" '*.cue')" SLES01234 -j 2
row flat-layout "$d/raw/GAME.bin" "" --layout flat -j 2

# Back out again under Wine: the split set holds the disc's sectors.
for name in cue-one-file cue-per-track; do
  package=$(find "$work/windows/$name" -name EBOOT.PBP | head -1)
  mkdir -p "$work/back/$name"
  win extract "$(winpath "$package")" --cue --split -o "$(winpath "$work/back/$name/Game.cue")" -q --lang en >/dev/null
  source=$d/$([ "$name" = cue-one-file ] && echo onefile || echo pertrack)
  if cmp -s <(find "$source" -name '*.bin' -print0 | sort -z | xargs -0 cat) <(find "$work/back/$name" -name '*.bin' -print0 | sort -z | xargs -0 cat); then
    printf '%-24s extracted whole\n' "$name"
  else
    printf '%-24s EXTRACTED DIFFERENTLY\n' "$name"
    failures=$((failures + 1))
  fi
  linuxVerdict=0 windowsVerdict=0
  "$linux" verify "$package" --lang en >/dev/null 2>&1 || linuxVerdict=$?
  win verify "$(winpath "$package")" --lang en >/dev/null 2>&1 || windowsVerdict=$?
  if [ "$linuxVerdict" != "$windowsVerdict" ]; then
    printf '%-24s verify: Linux %s, Windows %s\n' "$name" "$linuxVerdict" "$windowsVerdict"
    failures=$((failures + 1))
  fi
done

# A disc in a folder of Chinese and Japanese names, with a Chinese title.
folder=$(find "$d/unicode" -mindepth 1 -maxdepth 1 -type d)
image=$(find "$folder" -maxdepth 1 -name '*.bin')
win build "$(winpath "$image")" -o "$(winpath "$folder/out")" -t "中文标题" --lang en -q >/dev/null 2>&1 || echo "unicode-folder: the build failed"
package=$(find "$folder/out" -name EBOOT.PBP)
# verify agrees with Linux's verdict on the same package.
linuxVerdict=0 windowsVerdict=0
"$linux" verify "$package" --lang en >/dev/null 2>&1 || linuxVerdict=$?
win verify "$(winpath "$package")" --lang en >/dev/null 2>&1 || windowsVerdict=$?
win extract "$(winpath "$package")" -o "$(winpath "$folder/back.bin")" -q --lang en >/dev/null
if [ "$linuxVerdict" = "$windowsVerdict" ] && cmp -s "$image" "$folder/back.bin" &&
  "$linux" info "$package" --lang en | grep -q "中文标题"; then
  printf '%-24s built, verified, extracted\n' "unicode-folder"
else
  printf '%-24s FAILED\n' "unicode-folder"
  failures=$((failures + 1))
fi
if win info "$(winpath "$package")" --lang zh | grep -q "标题"; then
  printf '%-24s speaks Chinese\n' "lang-zh"
else
  printf '%-24s NO CHINESE\n' "lang-zh"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ]
