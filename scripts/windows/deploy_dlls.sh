#!/usr/bin/env bash
# Copies beside the programs in a folder every DLL they load that Windows
# itself does not have, following the DLLs' own imports; and the Qt
# plugins the windows platform needs.
#   deploy_dlls.sh FOLDER PREFIX_PATH(colon-separated)
set -euo pipefail
folder=$1
IFS=: read -r -a prefixes <<< "$2"
search=()
for p in "${prefixes[@]}"; do search+=("$p/bin" "$p/lib"); done
search+=(/usr/x86_64-w64-mingw32/bin /usr/x86_64-w64-mingw32/lib /usr/lib/gcc/x86_64-w64-mingw32/12-posix)

find_dll() {
  local d
  for d in "${search[@]}"; do
    if [ -f "$d/$1" ]; then echo "$d/$1"; return; fi
  done
}

# Qt's windows platform plugin, the styles and the picture formats (JPEG,
# ICO), when Qt is in the prefix.
for p in "${prefixes[@]}"; do
  if [ -f "$p/plugins/platforms/qwindows.dll" ]; then
    mkdir -p "$folder/platforms" "$folder/styles" "$folder/imageformats"
    cp -u "$p/plugins/platforms/qwindows.dll" "$folder/platforms/"
    cp -u "$p"/plugins/styles/*.dll "$folder/styles/" 2>/dev/null || true
    cp -u "$p"/plugins/imageformats/*.dll "$folder/imageformats/" 2>/dev/null || true
  fi
done

declare -A seen=()
queue=()
while IFS= read -r -d '' f; do queue+=("$f"); done < <(find "$folder" -name '*.exe' -print0 -o -name '*.dll' -print0)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    src=$(find_dll "$dll")
    [ -z "$src" ] && continue # a DLL of Windows itself
    if [ ! -f "$folder/$dll" ] || [ "$src" -nt "$folder/$dll" ]; then cp "$src" "$folder/$dll"; fi
    queue+=("$folder/$dll")
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
