#!/usr/bin/env bash
# Runs the tool on the bundled example: sets up, builds jwcut into build/,
# cuts a scratch copy of examples/room.txt (the original stays as it is) and
# draws the selection before cutting into a picture beside the copy. Where a
# renderer is installed (rsvg-convert, or Chromium), the picture is also
# written as a PNG; nothing is installed for that.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

./scripts/setup.sh
. scripts/builds.sh

echo "== building jwcut"
configure_native >/dev/null
cmake --build build -j "$jobs" --target jwcut >/dev/null

out=out/example
mkdir -p "$out"
cp examples/room.txt "$out/JWC_TEMP.TXT"

echo "== cutting a copy of examples/room.txt"
build/jwcut --svg "$out/room.svg" "$out/JWC_TEMP.TXT"

# The picture's size in pixels, from its opening tag.
svg_size() {
  sed -n 's/^<svg [^>]*width="\([0-9.]*\)" height="\([0-9.]*\)".*/\1 \2/p' "$1" |
    awk '{ printf "%d,%d", $1 + 0.999, $2 + 0.999 }'
}

# A PNG beside the SVG with whatever renderer is at hand.
render_png() {
  local svg=$1 png=$2 browser
  if command -v rsvg-convert >/dev/null; then
    rsvg-convert -o "$png" "$svg" && return 0
  fi
  for browser in chromium chromium-browser; do
    command -v "$browser" >/dev/null || continue
    local profile sandbox=()
    profile=$(mktemp -d)
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    timeout 120 "$browser" --headless "${sandbox[@]}" --disable-gpu --no-first-run \
      --disable-background-networking --disable-component-update --disable-sync \
      --user-data-dir="$profile" --window-size="$(svg_size "$svg")" \
      --screenshot="$(realpath "$png")" "file://$(realpath "$svg")" >/dev/null 2>&1
    rm -rf "$profile"
    [ -s "$png" ] && return 0
  done
  return 1
}

echo
echo "Picture of the selection before cutting (crossings marked): $out/room.svg"
if render_png "$out/room.svg" "$out/room.png"; then
  echo "The same picture as PNG:                                      $out/room.png"
fi
echo "The copy, rewritten as the host would read it back (CP932):  $out/JWC_TEMP.TXT"
echo "The original is unchanged:                                    examples/room.txt"
echo
echo "To view the picture, open it in a web browser (Firefox, Chromium), for"
echo "example: xdg-open $out/room.svg; or copy it to a machine with one."
