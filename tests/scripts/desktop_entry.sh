#!/usr/bin/env bash
# The desktop entry is valid, offers the program for every type it names,
# and the types it adds are understood by the system's MIME database:
# each extension and each signature gives its type.
#   desktop_entry.sh RESOURCES_DIR
set -euo pipefail
resources=$1
desktop=$resources/ebootforge.desktop
xml=$resources/ebootforge-mime.xml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hints=$(desktop-file-validate "$desktop")
if [ -n "$hints" ]; then echo "$hints" >&2; exit 1; fi
grep -qx 'Exec=ebootforge %F' "$desktop" || { echo "Exec takes no files" >&2; exit 1; }
offered=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d')

mkdir -p "$work/mime/packages"
cp "$xml" "$work/mime/packages/ebootforge.xml"
XDG_DATA_DIRS=$work XDG_DATA_HOME=$work update-mime-database "$work/mime" 2>"$work/errors"
if [ -s "$work/errors" ]; then cat "$work/errors" >&2; exit 1; fi

# type, a file name, the first bytes of such a file (printf form)
while read -r type name head; do
  grep -qx "$type" <<<"$offered" || { echo "$type is not offered" >&2; exit 1; }
  grep -q "^[0-9]*:$type:\*\.${name##*.}\$" "$work/mime/globs2" || { echo "no glob for $name" >&2; exit 1; }
  if [ "$head" != "-" ]; then
    grep -qa "$type" "$work/mime/magic" || { echo "no signature for $type" >&2; exit 1; }
  fi
done <<'CASES'
application/x-chd game.chd MComprHD
application/x-ecm game.ecm ECM\0
application/x-pbp EBOOT.pbp \0PBP
application/x-ccd game.ccd -
application/x-sbi game.sbi SBI\0
CASES

# The signatures are the bytes the formats start with.
hex() { od -An -tx1 -v | tr -d ' \n'; }
magic=$(hex <"$work/mime/magic")
for value in 'MComprHD' 'ECM\0' '\0PBP' 'SBI\0'; do
  [[ $magic == *"$(printf "$value" | hex)"* ]] || { echo "signature $value not in the database" >&2; exit 1; }
done
echo "desktop entry and types: fine"
