#!/usr/bin/env bash
# Checks that a Windows zip holds everything its programs load: every DLL
# that each .exe and DLL in it imports is in the zip or is one of Windows'
# own; and, since plugins loaded at run time show in no import table, runs
# `ebootforge-cli.exe manual`, `ebootforge-cli.exe preview` and
# `ebootforge.exe --version` from the unpacked zip in a new Wine prefix.
#   check_release.sh ZIP
set -euo pipefail
zip=$1
work=$(mktemp -d)
trap 'WINEPREFIX=$work/wine wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/unpacked"
top=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)
# Windows' own DLLs (and the API sets it maps to them) that the programs use.
system='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|imm32|winmm|ws2_32|msvcrt|shlwapi|uxtheme|dwmapi|version|netapi32|userenv|wtsapi32|setupapi|mpr|authz|d3d9|d3d11|d3d12|dxgi|dwrite|d2d1|bcrypt|crypt32|secur32|ntdll|rpcrt4|shcore|winspool\.drv|api-ms-win-.*)\.dll$'
faults=0
declare -A present=()
while IFS= read -r -d '' f; do present[$(basename "${f,,}")]=1; done < <(find "$top" -maxdepth 1 -name '*.dll' -print0)
while IFS= read -r -d '' file; do
  while read -r dll; do
    key=${dll,,}
    if [ -z "${present[$key]:-}" ] && ! [[ $key =~ $system ]]; then
      echo "check_release: ${file#"$top"/} imports $dll, which is neither in the zip nor Windows' own" >&2
      faults=$((faults + 1))
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$top" \( -name '*.exe' -o -name '*.dll' \) -print0)
for f in ebootforge.exe ebootforge-cli.exe platforms/qwindows.dll ebootforge.ini qt.conf translations/qtbase_zh_CN.qm; do
  [ -f "$top/$f" ] || { echo "check_release: $f is missing" >&2; faults=$((faults + 1)); }
done

# A prefix of its own, as on a machine that never saw the program.
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine wineboot -i >/dev/null 2>&1 || true
run() { # what, then the command: run from the unpacked folder
  local what=$1
  shift
  if ! (cd "$top" && timeout 120 wine "$@") >"$work/out" 2>&1; then
    echo "check_release: $what failed:" >&2
    sed 's/^/  /' "$work/out" >&2
    faults=$((faults + 1))
  fi
}
printf '说明书 Manual\r\n' > "$work/page.txt"
run "ebootforge-cli.exe manual" ./ebootforge-cli.exe manual -c SLES12345 -o "Z:$work/manual" "Z:$work/page.txt"
[ -f "$work/manual/SLES12345/DOCUMENT.DAT" ] || { echo "check_release: manual wrote no DOCUMENT.DAT" >&2; faults=$((faults + 1)); }
run "ebootforge-cli.exe preview" ./ebootforge-cli.exe preview -o "Z:$work/preview.png"
[ -s "$work/preview.png" ] || { echo "check_release: preview wrote no picture" >&2; faults=$((faults + 1)); }
run "ebootforge.exe --version" ./ebootforge.exe --version
cat "$work/out" >&2
grep -q '^ebootforge ' "$work/out" || { echo "check_release: ebootforge.exe --version said no version" >&2; faults=$((faults + 1)); }
if [ "$faults" -gt 0 ]; then
  echo "check_release: $faults fault(s) in $zip" >&2
  exit 1
fi
echo "check_release: $zip holds every DLL and plugin its programs load" >&2
