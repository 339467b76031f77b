#!/usr/bin/env bash
# Packs the Windows programs into one zip that runs from any folder, without
# an installer or administrator rights:
#   dist/ebootforge-<version>-windows-x64.zip
# holding ebootforge.exe and ebootforge-cli.exe, every DLL they load that
# Windows lacks, the Qt plugins (windows platform, styles, picture formats),
# Qt's Chinese translation, qt.conf, the README and an ebootforge.ini, whose
# presence keeps the settings beside the program (portable). Every zip made
# is checked by check_release.sh before it is called done.
#   release.sh [BUILD_BIN]   (default: build-windows/bin, as build_ebootforge.sh makes it)
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
bin=${1:-$EBF_WIN_REPO/build-windows/bin}
prefix=$("$EBF_WIN_HERE/build.sh" --print-prefix)
[ -n "$prefix" ] || { echo "release: no Windows prefix; run scripts/windows/build.sh first" >&2; exit 1; }
version=$(sed -n 's/^project(ebootforge VERSION \([0-9.]*\).*/\1/p' "$EBF_WIN_REPO/CMakeLists.txt")
name=ebootforge-$version-windows-x64
dist=$EBF_WIN_REPO/dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/translations"
cp "$bin/ebootforge.exe" "$bin/ebootforge-cli.exe" "$top/"
"$EBF_WIN_HERE/deploy_dlls.sh" "$top" "$(cat "$prefix/prefix-path")"
# The debugging symbols stay in the build; the zip is a third the size.
find "$top" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Qt's own dialogs in Chinese; the data files are the same on every system.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$top/translations/"
# Qt finds its plugins and translations relative to the program, wherever
# the folder is unpacked.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' > "$top/qt.conf"
sed 's/$/\r/' "$EBF_WIN_REPO/README.md" > "$top/README.txt"
printf '; Settings of this copy of ebootforge, kept beside the program.\r\n; Delete this file to keep them in the user'"'"'s application data instead.\r\n' > "$top/ebootforge.ini"
mkdir -p "$dist"
rm -f "$dist/$name.zip"
(cd "$stage" && zip -qr -X "$dist/$name.zip" "$name")
"$EBF_WIN_HERE/check_release.sh" "$dist/$name.zip"
echo "$dist/$name.zip"
