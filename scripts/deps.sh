#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Sourced by run.sh and test.sh; safe to run on its own.
set -euo pipefail

EBF_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libpng-dev libdeflate-dev
  libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  fonts-wqy-microhei fonts-dejavu-core
  clang libclang-rt-14-dev ccache
  liblzma-dev libflac-dev libzstd-dev libgcrypt20-dev libpugixml-dev libuchardet-dev
)

# Only the tests run these: a second reader of the cue sheets extraction
# writes, the maker of the CHD fixtures, and the checker of the sources.
EBF_TEST_PACKAGES=(bchunk mame-tools desktop-file-utils shared-mime-info clang-tidy)

# The cross build for Windows (scripts/windows/build.sh) and its tests under
# Wine; dpkg-dev unpacks Debian's source packages; the zip is packed, and
# the window under Wine driven on an Xvfb screen, with the last four.
EBF_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev libgcrypt-mingw-w64-dev
  wine wine64 dpkg-dev xz-utils
  zip unzip xvfb xdotool
)

ebf_missing_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

# Installs EBF_PACKAGES, and EBF_TEST_PACKAGES with the argument "test",
# EBF_WINDOWS_PACKAGES with "windows".
ebf_install_deps() {
  local wanted=("${EBF_PACKAGES[@]}")
  if [ "${1:-}" = "test" ]; then wanted+=("${EBF_TEST_PACKAGES[@]}" "${EBF_WINDOWS_PACKAGES[@]}"); fi
  if [ "${1:-}" = "windows" ]; then wanted+=("${EBF_WINDOWS_PACKAGES[@]}"); fi
  local missing
  missing=$(ebf_missing_packages "${wanted[@]}")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $missing
}

# One compiler cache for every build tree, outside the clone; paths inside
# the clone are hashed relative to it, so a fresh clone hits the same
# entries. Sets EBF_CACHE to the CMake options that use it.
ebf_ccache_env() {
  export CCACHE_DIR=${CCACHE_DIR:-/var/cache/ebootforge/ccache}
  if ! mkdir -p "$CCACHE_DIR" 2>/dev/null || [ ! -w "$CCACHE_DIR" ]; then
    export CCACHE_DIR=${XDG_CACHE_HOME:-$HOME/.cache}/ebootforge-ccache
    mkdir -p "$CCACHE_DIR"
  fi
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  EBF_CACHE=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  ebf_install_deps "$@"
fi
