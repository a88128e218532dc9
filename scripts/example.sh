#!/usr/bin/env bash
# Runs the tool on the bundled example: sets up, builds jwcut into build/,
# cuts a scratch copy of examples/room.txt (the original stays as it is) and
# draws the selection before cutting into a picture beside the copy.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

./scripts/setup.sh

echo "== building jwcut"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target jwcut >/dev/null

out=out/example
mkdir -p "$out"
cp examples/room.txt "$out/JWC_TEMP.TXT"

echo "== cutting a copy of examples/room.txt"
build/jwcut --svg "$out/room.svg" "$out/JWC_TEMP.TXT"

echo
echo "Picture of the selection before cutting (crossings marked): $out/room.svg"
echo "The copy, rewritten as the host would read it back (CP932):  $out/JWC_TEMP.TXT"
echo "The original is unchanged:                                    examples/room.txt"
