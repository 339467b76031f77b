#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (CMAKE_CROSSCOMPILING_EMULATOR):
# in the Wine prefix the test stage set up (WINEPREFIX), quietly.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
# Wine offers to install Mono and Gecko in a prefix that lacks them; the
# tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
