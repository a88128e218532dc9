#!/usr/bin/env bash
# Sets up and runs every check: native build and tests, the sanitizer build
# with a short fuzzing run, the Windows build, and the dialog under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

./scripts/setup.sh
. scripts/builds.sh

echo "== native build and tests"
configure_native
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizers (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and fuzzing"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DJWCUT_SANITIZE=ON -DJWCUT_BENCH=OFF -DJWCUT_SLOW_TESTS=OFF -DJWCUT_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^e2e_wine'
if [ -x build-asan/tests/fuzz_reader ]; then
  corpus=$(mktemp -d)
  cp tests/data/*.txt tests/data/*.TXT "$corpus"/ 2>/dev/null || true
  build-asan/tests/fuzz_reader -max_total_time=60 -max_len=4096 -rss_limit_mb=2048 "$corpus"
  rm -rf "$corpus"
fi

echo "== Windows build (MinGW-w64)"
configure_windows
cmake --build build-win -j "$jobs"

echo "== the code page and files on both builds (native and MinGW under Wine)"
tests/wine/platform_check.sh "$root/build" "$root/build-win"

if [ -x tests/wine/run.sh ]; then
  echo "== the dialog under Wine"
  tests/wine/run.sh "$root/build-win" "$root/build"
fi
echo "== all checks passed"
