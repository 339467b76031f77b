#!/usr/bin/env bash
# Builds ebootforge for Windows against a ready prefix (build.sh makes it):
# build-windows/bin/ebootforge-cli.exe and the test programs, with every
# DLL they load beside them.
#   build_ebootforge.sh PREFIX [cmake options...]
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
prefix=$1
shift
paths=$(cat "$prefix/prefix-path")
export EBF_WINDOWS_PREFIX_PATH=$paths
export PKG_CONFIG_LIBDIR
PKG_CONFIG_LIBDIR=$(echo "$paths" | sed 's|\([^:]\+\)|\1/lib/pkgconfig:\1/share/pkgconfig|g'):/usr/$EBF_WIN_HOST/lib/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=
ebf_win_ccache_env
# The clone may lie anywhere (CI uses a fresh one): its own path stays out
# of the cache keys.
export CCACHE_BASEDIR=$EBF_WIN_REPO

out=${EBF_WINDOWS_BUILD:-$EBF_WIN_REPO/build-windows}
cmake -S "$EBF_WIN_REPO" -B "$out" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$EBF_WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="${paths//:/;}" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$EBF_WIN_REPO/tests/windows/wine_run.sh" \
  -DEBF_WINDOWS_PREFIX="$prefix" "$@" >&2
cmake --build "$out" -j "${EBF_JOBS:-$(nproc)}" >&2
"$EBF_WIN_HERE/deploy_dlls.sh" "$out/bin" "$paths"
echo "$out/bin"
