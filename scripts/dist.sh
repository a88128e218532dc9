#!/usr/bin/env bash
# Assembles what a Windows user installs from the Windows build:
#   <build-win>/dist/SenbunCut/      SenbunCut.exe, SenbunCut.bat (the standard
#                                    run), SenbunCutArcs.bat (the arc mode,
#                                    /arcs), README-ja.txt
#   <build-win>/dist/SenbunCut.zip   the same folder, zipped
# Checks on the way that the exe needs no DLL beyond the system's and that the
# batch files have the form the host reads.
#   scripts/dist.sh [build-win dir]      (default build-win)
# Without a build folder given, builds the exe in build-win first (with the
# settings of scripts/test.sh, so either reuses the other's build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "dist.sh: $*" >&2; exit 1; }
if [ $# -eq 0 ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    fail "MinGW-w64 is not installed; run ./scripts/setup.sh first"
  (cd "$root" && . scripts/builds.sh && configure_windows >/dev/null &&
     cmake --build build-win -j "$(nproc 2>/dev/null || echo 2)" --target SenbunCut >/dev/null) ||
    fail "the Windows build failed (see: cmake --build build-win --target SenbunCut)"
fi
[ -d "${1:-$root/build-win}" ] || fail "${1:-$root/build-win}: no such build folder"
bw=$(cd "${1:-$root/build-win}" && pwd)
exe="$bw/win/SenbunCut.exe"

[ -f "$exe" ] || fail "$exe not found; build the Windows target SenbunCut first"
objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip

# Only DLLs every Windows has; a MinGW runtime DLL here would be missing on
# the user's machine.
imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $imports; do
  case "$dll" in
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll | shell32.dll) ;;
    *) fail "SenbunCut.exe imports $dll, which is not part of Windows" ;;
  esac
done

# The batch files: CP932, CR LF on every line, the directives within the
# first 10 bytes of their lines, the description on the first line, the exe
# run (the second with /arcs, its description naming circles and arcs), and
# the same directives in both.
python3 - "$root/dist/SenbunCut.bat" "$root/dist/SenbunCutArcs.bat" <<'PY' || fail "the batch files are not in the host's form"
import sys
def expect(ok, why):
    if not ok:
        sys.exit(why)
def expect_in(name, ok, why):
    expect(ok, name + ": " + why)
def check(path, argument):
    data = open(path, "rb").read()
    text = data.decode("cp932")
    name = path.rsplit("/", 1)[-1]
    expect_in(name, data.endswith(b"\r\n"), "no CR LF at the end")
    lines = data[:-2].split(b"\r\n")
    expect_in(name, all(b"\r" not in l and b"\n" not in l for l in lines), "a line end other than CR LF")
    expect_in(name, lines[0].startswith(b"@REM ") and any(b >= 0x80 for b in lines[0]), "first line: no Japanese description")
    directives = {}
    for l in lines:
        at = l.find(b"#")
        if 0 <= at < 10 and l.upper().startswith(b"REM "):
            directives[l[at:].split(b" ")[0].decode()] = l
    for d in ("#jww", "#cd", "#h1", "#hc", "#ht10", "#zz", "#zw", "#e"):
        expect_in(name, d in directives, d + " missing")
    expect_in(name, any(b >= 0x80 for b in directives["#hc"]), "#hc has no Japanese prompt")
    runs = [l for l in lines if b"SenbunCut.exe" in l and not l.upper().startswith((b"REM", b"@REM"))]
    expect_in(name, runs == [b'"%~dp0SenbunCut.exe"' + argument], "the exe is not run as expected")
    return text, sorted(directives)
standard, standard_directives = check(sys.argv[1], b"")
arcs, arcs_directives = check(sys.argv[2], b" /arcs")
expect("円・円弧" in arcs.split("\r\n")[0], "SenbunCutArcs.bat: the description does not name circles and arcs")
expect(arcs_directives == standard_directives, "the two batch files' directives differ")
PY
python3 -c 'import sys; t = open(sys.argv[1], "rb").read(); t.decode("cp932"); assert b"\n" not in t.replace(b"\r\n", b"")' \
  "$root/dist/README-ja.txt" || fail "dist/README-ja.txt is not CP932 with CR LF"

out="$bw/dist"
rm -rf "$out/SenbunCut" "$out/SenbunCut.zip"
mkdir -p "$out/SenbunCut"
"$strip" -o "$out/SenbunCut/SenbunCut.exe" "$exe"
cp "$root/dist/SenbunCut.bat" "$root/dist/SenbunCutArcs.bat" "$root/dist/README-ja.txt" "$out/SenbunCut/"
(cd "$out" && zip -q -X -r SenbunCut.zip SenbunCut)
echo "dist.sh: $out/SenbunCut.zip"
(cd "$out" && unzip -l SenbunCut.zip | sed -n '4,$p')
