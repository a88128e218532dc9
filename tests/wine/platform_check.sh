#!/usr/bin/env bash
# The platform layer on both builds: builds tests/wine/platform_check.cpp
# natively and with MinGW against each build's jwcommon, runs it natively and
# under Wine in the Japanese locale (ANSI code page 932), and compares what
# the two wrote byte for byte.
#
#   tests/wine/platform_check.sh NATIVE_BUILD_DIR BUILD_WIN_DIR
#
# Both build folders must have jwcommon built. The Wine prefix lives in a
# scratch folder under /tmp, removed at the end. Exit status 0 when all passed.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 NATIVE_BUILD_DIR BUILD_WIN_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
common=$(cd "$here/../../common" && pwd)
nb=$(cd "$1" && pwd)
bw=$(cd "$2" && pwd)

scratch=$(mktemp -d /tmp/jwcut-platform-check.XXXXXX)
trap 'WINEPREFIX="$scratch/prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

g++ -std=c++20 -O2 -Wall -Wextra -I"$common" "$here/platform_check.cpp" \
  "$nb/common/libjwcommon.a" -o "$scratch/platform_check"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -static -I"$common" \
  "$here/platform_check.cpp" "$bw/common/libjwcommon.a" -o "$scratch/platform_check.exe"

echo "== native"
"$scratch/platform_check" "$scratch/native.txt"

echo "== Windows build under Wine"
mkdir -p "$scratch/home"
export WINEPREFIX="$scratch/prefix" HOME="$scratch/home" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
wineboot -i >/dev/null 2>&1
(cd "$scratch" && wine ./platform_check.exe windows.txt)

echo "== comparing"
cmp "$scratch/native.txt" "$scratch/windows.txt"
echo "both builds decode and encode alike"
