#!/usr/bin/env bash
# Builds ebootforge's command line for 64-bit Windows on Debian 12.
# First the prefix: every library, from Debian's own source packages at the
# versions Debian ships, built with MinGW-w64 into a folder outside the clone
# (EBF_WINDOWS_PREFIX, default /var/cache/ebootforge/windows), reused while
# scripts/windows/ and the source versions stay the same; with a ready Wine
# prefix. Then ebootforge itself in build-windows/.
#   --prefix-only   stops after the prefix (start it in the background early:
#                   a cold prefix takes about an hour on two cores)
#   --print-prefix  prints the prefix folder, or nothing when it is not built
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
J=${EBF_JOBS:-$(nproc)}

if [ "${1:-}" = "--print-prefix" ]; then
  [ -f "$EBF_WIN_ROOT/apt/updated" ] || exit 0
  p=$(ebf_win_prefix)
  [ -f "$p/ready" ] && echo "$p"
  exit 0
fi

# shellcheck source=../deps.sh
source "$EBF_WIN_REPO/scripts/deps.sh"
ebf_install_deps windows

mkdir -p "$EBF_WIN_ROOT"
ebf_win_sources_ready
ebf_win_ccache_env

# One builder at a time per cache: a second run waits for the first.
exec 9>"$EBF_WIN_ROOT/.lock"
flock 9

build_part() {
  local part=$1 out
  ebf_win_download "$part"
  out=$(ebf_win_part_dir "$part")
  if [ -f "$out/.done" ]; then
    echo "windows prefix: $part cached" >&2
    return
  fi
  echo "windows prefix: building $part $(ebf_win_version "$part")" >&2
  local work=$EBF_WIN_ROOT/work/$part
  rm -rf "$work" "$out"
  mkdir -p "$work/build" "$out"
  local start=$SECONDS
  local prefixes
  prefixes=$(ebf_win_prefix_path)
  # A shell of its own, so that the first failing step stops the part.
  SRC=$work/src BUILD=$work/build OUT=$out J=$J PART=$part CCACHE_BASEDIR=$work \
  EBF_WINDOWS_PREFIX_PATH=$prefixes \
  PKG_CONFIG_LIBDIR=$(echo "$prefixes" | sed 's|\([^:]\+\)|\1/lib/pkgconfig:\1/share/pkgconfig|g'):/usr/$EBF_WIN_HOST/lib/pkgconfig \
  bash -euo pipefail -c '
    source "$0/common.sh"
    [ "$PART" = googletest ] || ebf_win_unpack "$PART" "$SRC"
    source "$0/parts/$PART.sh"
    ebf_part_build' "$EBF_WIN_HERE" > "$work/log" 2>&1 \
    || { tail -40 "$work/log" >&2; echo "windows prefix: $part failed; log: $work/log" >&2; exit 1; }
  touch "$out/.done"
  rm -rf "$work"
  echo "windows prefix: $part built in $((SECONDS - start)) s" >&2
}

prefix=$(ebf_win_prefix)
if [ -f "$prefix/ready" ]; then
  echo "windows prefix: cached ($prefix)" >&2
else
  echo "windows prefix: building ($prefix)" >&2
  for part in "${EBF_WIN_PARTS[@]}"; do build_part "$part"; done
  # The versions fetched may be older than the newest listed.
  prefix=$(ebf_win_prefix)
  mkdir -p "$prefix"
  ebf_win_prefix_path > "$prefix/prefix-path"
  # A Wine prefix of its own, with a font that draws Chinese.
  WINEPREFIX=$prefix/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX=$prefix/wine wineserver -w || true
  mkdir -p "$prefix/wine/drive_c/windows/Fonts"
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$prefix/wine/drive_c/windows/Fonts/"
  touch "$prefix/ready"
fi
[ "${1:-}" = "--prefix-only" ] && exit 0

exec "$EBF_WIN_HERE/build_ebootforge.sh" "$prefix"
