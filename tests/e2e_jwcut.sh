#!/usr/bin/env bash
# End-to-end checks of jwcut on fixture exchange files:
#   e2e_jwcut.sh BUILD_DIR TESTS_SRC_DIR
# - the rewritten file equals a checked-in expected file byte for byte
#   (CP932 and UTF-8 with a mark, with and without --curves), stdout holds
#   exactly the three count lines, nothing else is left in the folder;
# - every bad input gives its exit status and one line on stderr, and leaves
#   the file's bytes (or its absence) as they were;
# - wrong usage gives 2; --count-only changes nothing;
# - the picture is valid XML with one mark per counted crossing;
# - progress reaches a terminal, never stdout;
# - --arcs: its labels, its rewrite (circles and arcs cut), a second run
#   that writes the same bytes, and its picture.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
jwcut=$build/jwcut
data=$src/data
example=$src/../examples/room.txt

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# True when $out is exactly the three count lines, final line break included;
# with a fourth argument "arcs", the arc mode's labels.
out_is_counts() {
    local format='選択線分数：%s\n対象線分数：%s\n算出交点数：%s'
    [ "${4:-}" = arcs ] && format='選択図形数：%s\n対象図形数：%s\n算出交点数：%s'
    # shellcheck disable=SC2059
    [ "$out" = "$(printf "$format" "$1" "$2" "$3")"$'\n' ]
}

# Runs jwcut in folder $1 with the remaining arguments; sets rc, out, err.
run_in() {
    local dir=$1
    shift
    (cd "$dir" && "$jwcut" "$@" >"$work/out" 2>"$work/err")
    rc=$?
    out=$(cat "$work/out"; echo x)
    out=${out%x}
    err=$(cat "$work/err")
}

# --- Rewrites, byte for byte -------------------------------------------------
# name | input | expected output | counts | options
rewrite_cases=(
    "room cp932|$example|$data/e2e_room.expected.txt|22 18 10|"
    "room cp932 curves|$example|$data/e2e_room_curves.expected.txt|22 21 11|--curves"
    "utf8 bom|$data/e2e_utf8.txt|$data/e2e_utf8.expected.txt|4 2 1|"
    "utf8 bom curves|$data/e2e_utf8.txt|$data/e2e_utf8_curves.expected.txt|4 4 5|--curves"
    "arcs|$data/e2e_arcs.txt|$data/e2e_arcs.expected.txt|10 10 7 arcs|--arcs"
)
for case in "${rewrite_cases[@]}"; do
    IFS='|' read -r name input expected n opts <<<"$case"
    dir=$work/rewrite
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$input" "$dir/JWC_TEMP.TXT"
    # No FILE argument: the default name in the current folder.
    # shellcheck disable=SC2086
    run_in "$dir" $opts
    [ "$rc" -eq 0 ] || fail "$name: exit $rc ($err)"
    # shellcheck disable=SC2086
    out_is_counts $n || fail "$name: stdout was: $out"
    [ -z "$err" ] || fail "$name: stderr not empty: $err"
    cmp -s "$dir/JWC_TEMP.TXT" "$expected" || fail "$name: rewritten file differs from $(basename "$expected")"
    [ "$(ls -A "$dir")" = "JWC_TEMP.TXT" ] || fail "$name: left behind: $(ls -A "$dir" | tr '\n' ' ')"
done

# The same rewrite with an explicit path and a picture beside it: the picture
# does not change what is written.
dir=$work/svg
mkdir -p "$dir"
cp "$example" "$dir/room.txt"
run_in "$dir" --svg "$dir/room.svg" "$dir/room.txt"
[ "$rc" -eq 0 ] || fail "svg run: exit $rc ($err)"
cmp -s "$dir/room.txt" "$data/e2e_room.expected.txt" || fail "svg run: rewritten file differs"
python3 - "$dir/room.svg" 10 <<'EOF' || fail "svg: not the picture expected"
import sys, xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == ns + "svg", root.tag
groups = [g for g in root.iter(ns + "g") if g.get("class") == "crossings"]
assert len(groups) == 1, "one group of crossing marks"
# Each mark is a dot, "h0", in the group's paths.
marks = sum(p.get("d").count("h0") for p in groups[0].findall(ns + "path"))
assert marks == int(sys.argv[2]), f"{marks} crossing marks, {sys.argv[2]} counted"
texts = "".join(t.text or "" for t in root.iter(ns + "text"))
for word in ("洋室", "ソファ", "4,000", "算出交点数：10"):
    assert word in texts, word
EOF

# --- --count-only changes nothing --------------------------------------------
dir=$work/countonly
mkdir -p "$dir"
cp "$example" "$dir/JWC_TEMP.TXT"
run_in "$dir" --count-only --curves JWC_TEMP.TXT
[ "$rc" -eq 0 ] || fail "count-only: exit $rc"
out_is_counts 22 21 11 || fail "count-only: stdout was: $out"
cmp -s "$dir/JWC_TEMP.TXT" "$example" || fail "count-only: the file changed"
[ "$(ls -A "$dir")" = "JWC_TEMP.TXT" ] || fail "count-only: left behind: $(ls -A "$dir")"

# --- The arc mode ---------------------------------------------------------------
# The fixture: two lines through a circle's centre, a line across an arc that
# passes 0°, a line touching a circle, a door (an arc and a leaf ending on a
# wall) and a text. The circle becomes four arcs, the arc through 0° three
# (one from 306.87° to 413.13°); the touched circle, the door's arc and leaf
# and the text stay as they were; the lines are cut where they meet.
arcs=$data/e2e_arcs.txt
dir=$work/arcs
mkdir -p "$dir"
cp "$arcs" "$dir/JWC_TEMP.TXT"
run_in "$dir" --arcs --count-only
[ "$rc" -eq 0 ] || fail "arcs count-only: exit $rc ($err)"
out_is_counts 10 10 7 arcs || fail "arcs count-only: stdout was: $out"
cmp -s "$dir/JWC_TEMP.TXT" "$arcs" || fail "arcs count-only: the file changed"
# The circle cut into arcs, as the rewrite case above checks byte for byte.
run_in "$dir" --arcs --quiet -o cut.txt
[ "$rc" -eq 0 ] || fail "arcs: exit $rc ($err)"
grep -q $'^ci 0 0 100\r$' "$dir/cut.txt" && fail "arcs: the circle was left whole"
[ "$(grep -c '^ci 0 0 100 ' "$dir/cut.txt")" -eq 4 ] || fail "arcs: the circle is not four arcs"
grep -q $'^ci 400 0 50 306.869897645844 413.130102354156 1 0\r$' "$dir/cut.txt" ||
    fail "arcs: the piece through 0° is not written as start and start + span"
grep -q $'^ci 0 400 50\r$' "$dir/cut.txt" || fail "arcs: the circle touched once was cut"
# A second run on its output writes the same bytes.
cp "$dir/cut.txt" "$dir/again.txt"
run_in "$dir" --arcs again.txt
[ "$rc" -eq 0 ] || fail "arcs second run: exit $rc ($err)"
cmp -s "$dir/again.txt" "$dir/cut.txt" || fail "arcs second run: the output changed"
# The standard run on the same file counts the lines only.
run_in "$dir" --count-only
out_is_counts 6 6 2 || fail "arcs fixture, standard count: stdout was: $out"

# The picture: the arc mode's labels and title, the circles and arcs that
# take part in a class of their own, every point where the counted meetings
# cut marked (a line across a circle cuts it twice), and the same rewrite.
cp "$arcs" "$dir/picture.txt"
run_in "$dir" --arcs --svg "$dir/arcs.svg" picture.txt
[ "$rc" -eq 0 ] || fail "arcs svg: exit $rc ($err)"
cmp -s "$dir/picture.txt" "$data/e2e_arcs.expected.txt" || fail "arcs svg: rewritten file differs"
python3 - "$dir/arcs.svg" 10 <<'EOF' || fail "arcs svg: not the picture expected"
import sys, xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
groups = {g.get("class"): g for g in root.iter(ns + "g") if g.get("class")}
marks = sum(p.get("d").count("h0") for p in groups["crossings"].findall(ns + "path"))
assert marks == int(sys.argv[2]), f"{marks} crossing marks, {sys.argv[2]} expected"
# Two circles and two arcs take part: a circle is two arc commands, an arc one.
arcs = sum(p.get("d").count("A") for p in groups["arcs-target"].findall(ns + "path"))
assert arcs == 6, f"{arcs} arc commands among the targets"
assert "others" not in groups, "a circle or arc drawn as left out"
texts = "".join(t.text or "" for t in root.iter(ns + "text"))
for word in ("picture.txt  (--arcs)", "選択図形数：10", "対象図形数：10", "算出交点数：7", "対象の円・円弧"):
    assert word in texts, word
assert "選択線分数" not in texts
EOF

# --- Bad input: exit 1, one line, the file as it was -------------------------
bad=$work/bad
mkdir -p "$bad/folder.txt"
printf 'hk 0\r\n0 0 10 10\r\n0 10 10 0\r\nch 0 0 1 0 "\x8c\xbb\x8a\xd6\x80\r\n' >"$bad/invalid_cp932.txt"
printf 'hk 0\r\n0 0 10 10\r\nch 0 0 1 0 "\xe7\x8e\r\n' | { printf '\xef\xbb\xbf'; cat; } >"$bad/invalid_utf8.txt"
: >"$bad/empty.txt"
printf '\xef\xbb\xbf\r\n  \r\n' >"$bad/blank_bom.txt"
python3 -c 'import random, sys; r = random.Random(6); sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(4096)))' >"$bad/random.bin"
cp "$example" "$bad/locked.txt"
chmod 000 "$bad/locked.txt"

# name | file | message on stderr
bad_cases=(
    "missing|$bad/nothing_here.txt|no such file"
    "folder|$bad/folder.txt|is a folder"
    "invalid CP932|$bad/invalid_cp932.txt|cannot be decoded"
    "invalid UTF-8|$bad/invalid_utf8.txt|cannot be decoded"
    "empty|$bad/empty.txt|holds no record"
    "blank with mark|$bad/blank_bom.txt|holds no record"
    "random bytes|$bad/random.bin|cannot be decoded"
    "unreadable|$bad/locked.txt|cannot be read"
)
for case in "${bad_cases[@]}"; do
    IFS='|' read -r name file message <<<"$case"
    if [ "$name" = unreadable ] && [ "$(id -u)" -eq 0 ]; then
        echo "skipped: unreadable file (running as root, permissions do not stop reading)"
        continue
    fi
    before=$(ls -la "$bad" | grep -v ' \.\.\?$' | sort)
    if [ -f "$file" ]; then
        [ -r "$file" ] && sum=$(sha256sum <"$file") || sum=unreadable
    fi
    run_in "$bad" --svg "$bad/picture.svg" "$file"
    [ "$rc" -eq 1 ] || fail "$name: exit $rc, expected 1"
    [ -z "$out" ] || fail "$name: stdout not empty: $out"
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$name: stderr not one line: $err"
    case $err in *"$message"*) ;; *) fail "$name: stderr lacks '$message': $err" ;; esac
    if [ -f "$file" ] && [ -r "$file" ]; then
        [ "$(sha256sum <"$file")" = "$sum" ] || fail "$name: the file changed"
    fi
    [ ! -e "$bad/picture.svg" ] || fail "$name: a picture was written"
    [ "$(ls -la "$bad" | grep -v ' \.\.\?$' | sort)" = "$before" ] || fail "$name: the folder changed"
done
[ ! -e "$bad/nothing_here.txt" ] || fail "missing: the file was created"
chmod 644 "$bad/locked.txt"
cmp -s "$bad/locked.txt" "$example" || fail "unreadable: the file changed"

# A picture that cannot be written stops the run before the file is touched.
cp "$example" "$bad/room.txt"
run_in "$bad" --svg "$bad/no/such/folder/room.svg" room.txt
[ "$rc" -eq 1 ] || fail "svg unwritable: exit $rc"
case $err in *"cannot write the picture"*) ;; *) fail "svg unwritable: stderr: $err" ;; esac
cmp -s "$bad/room.txt" "$example" || fail "svg unwritable: the file changed"

# --- Wrong usage: exit 2, one line, nothing touched ---------------------------
dir=$work/usage
mkdir -p "$dir"
cp "$example" "$dir/JWC_TEMP.TXT"
usage_cases=(
    "--bogus"
    "JWC_TEMP.TXT other.txt"
    "--svg"
    "--svg JWC_TEMP.TXT JWC_TEMP.TXT"
    "--svg ./JWC_TEMP.TXT"
    "-x"
    "--arcs --bogus"
    "--arcs --count-only -o x.txt"
    "--arcs --svg JWC_TEMP.TXT"
    "--arcs JWC_TEMP.TXT other.txt"
)
for args in "${usage_cases[@]}"; do
    # shellcheck disable=SC2086
    run_in "$dir" $args
    [ "$rc" -eq 2 ] || fail "usage '$args': exit $rc, expected 2"
    [ -z "$out" ] || fail "usage '$args': stdout not empty"
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] && [ -n "$err" ] || fail "usage '$args': stderr not one line: $err"
    cmp -s "$dir/JWC_TEMP.TXT" "$example" || fail "usage '$args': the file changed"
done
[ "$(ls -A "$dir")" = "JWC_TEMP.TXT" ] || fail "usage: left behind: $(ls -A "$dir")"

run_in "$dir" --help
[ "$rc" -eq 0 ] || fail "--help: exit $rc"
for word in "Usage: jwcut" --arcs --curves --count-only --svg --quiet "Exit status" 選択線分数 選択図形数; do
    case $out in *"$word"*) ;; *) fail "--help lacks $word" ;; esac
done
cmp -s "$dir/JWC_TEMP.TXT" "$example" || fail "--help: the file changed"

# --- Progress: on a terminal stderr only, never on stdout ----------------------
cp "$example" "$dir/JWC_TEMP.TXT"
python3 - "$jwcut" "$dir" <<'EOF' || fail "progress on a terminal"
import os, pty, subprocess, sys
jwcut, folder = sys.argv[1], sys.argv[2]
def run(*args):
    master, slave = pty.openpty()
    p = subprocess.run([jwcut, *args], cwd=folder, stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    seen = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    os.close(master)
    return p, seen.decode("utf-8")
counts = "選択線分数：22\n対象線分数：18\n算出交点数：10\n"
p, tty = run("--count-only")
assert p.returncode == 0 and p.stdout.decode() == counts, p.stdout
assert "] " in tty and "%" in tty and "\r" in tty, repr(tty)
p, tty = run("--quiet", "--count-only")
assert p.returncode == 0 and p.stdout.decode() == counts and tty == "", repr(tty)
p, tty = run()
assert p.returncode == 0 and "ファイル生成中です" in tty, repr(tty)
assert tty.endswith("\r"), "the progress line is cleared at the end"
EOF
cmp -s "$dir/JWC_TEMP.TXT" "$data/e2e_room.expected.txt" || fail "progress run: rewritten file differs"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all jwcut end-to-end checks passed"
