#!/usr/bin/env bash
# End-to-end checks of how jwcut treats the files it is given:
#   e2e_files.sh BUILD_DIR TESTS_SRC_DIR
# - replacing keeps a symbolic link, the mode and the owner; a file the
#   caller may not write is refused, even in a folder anyone may write;
# - -o/--output writes elsewhere, and is the run in place when it names FILE;
# - foreign text and text without its byte-order mark are refused unless
#   --force; the host's own files never are;
# - warnings on stderr for lossy characters, numbers read as 0, entities
#   dropped and a cut-off last line, also with --quiet.
# Run as root, it runs every case as root and then again as the unprivileged
# user nobody (through setpriv), and has nobody try a file root owns.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
jwcut=$build/jwcut
data=$src/data
example=$src/../examples/room.txt
expected=$data/e2e_room.expected.txt

work=$(mktemp -d)
chmod 755 "$work"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL ($(id -un)): $*"
    failures=$((failures + 1))
}
me=$(id -u)

# Runs jwcut in folder $1 with the remaining arguments; sets rc, out, err.
run_in() {
    local dir=$1
    shift
    (cd "$dir" && "$jwcut" "$@" >"$work/out" 2>"$work/err")
    rc=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}
has() { case $2 in *"$3"*) ;; *) fail "$1: stderr lacks '$3': $2" ;; esac; }
# The file now begins with the delete command of a rewrite.
rewritten() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" = 68640d0a ]; }
# A fresh folder for one case.
fresh() {
    rm -rf "${work:?}/$1" && mkdir -p "$work/$1" && echo "$work/$1"
}

# --- Symbolic links: the file named is replaced, the link stays --------------
d=$(fresh link)
mkdir "$d/real"
cp "$example" "$d/real/room.txt"
ln -s real/room.txt "$d/link.txt"
run_in "$d" link.txt
[ "$rc" -eq 0 ] || fail "link: exit $rc ($err)"
[ -L "$d/link.txt" ] && [ "$(readlink "$d/link.txt")" = real/room.txt ] || fail "link: no longer the same link"
cmp -s "$d/real/room.txt" "$expected" || fail "link: the file it names was not rewritten"
[ "$(ls -A "$d" | tr '\n' ' ')" = "link.txt real " ] || fail "link: left behind: $(ls -A "$d")"
[ "$(ls -A "$d/real")" = room.txt ] || fail "link: left behind in real/: $(ls -A "$d/real")"

# --- Mode and owner ------------------------------------------------------------
d=$(fresh mode)
cp "$example" "$d/room.txt"
chmod 640 "$d/room.txt"
owner=$me
if [ "$me" -eq 0 ]; then
    chown nobody:nogroup "$d/room.txt"
    owner=$(id -u nobody)
fi
run_in "$d" room.txt
[ "$rc" -eq 0 ] || fail "mode: exit $rc ($err)"
[ "$(stat -c %a "$d/room.txt")" = 640 ] || fail "mode: now $(stat -c %a "$d/room.txt"), was 640"
[ "$(stat -c %u "$d/room.txt")" = "$owner" ] || fail "mode: owner now $(stat -c %u "$d/room.txt"), was $owner"
cmp -s "$d/room.txt" "$expected" || fail "mode: not rewritten"

# --- Read-only file in a folder anyone may write: refused, left as it was ------
d=$(fresh readonly)
chmod 777 "$d"
cp "$example" "$d/room.txt"
chmod 444 "$d/room.txt"
for args in "room.txt" "-o room.txt $example"; do
    # shellcheck disable=SC2086
    run_in "$d" $args
    [ "$rc" -eq 1 ] || fail "read-only ($args): exit $rc, expected 1"
    [ -z "$out" ] || fail "read-only ($args): counts printed before the refusal"
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "read-only ($args): stderr not one line: $err"
    has "read-only ($args)" "$err" "may not write"
    cmp -s "$d/room.txt" "$example" || fail "read-only ($args): the file changed"
    [ "$(stat -c %a "$d/room.txt")" = 444 ] || fail "read-only ($args): mode changed"
    [ "$(ls -A "$d")" = room.txt ] || fail "read-only ($args): left behind: $(ls -A "$d")"
done
if [ "$me" -eq 0 ]; then
    # The case reported: another user may write the folder but not the file.
    cp "$example" "$d/roots.txt"
    chmod 644 "$d/roots.txt"
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$jwcut" "$d/roots.txt" >/dev/null 2>"$work/err"
    rc=$?
    [ "$rc" -eq 1 ] || fail "other user's file: exit $rc, expected 1"
    has "other user's file" "$(cat "$work/err")" "may not write"
    cmp -s "$d/roots.txt" "$example" || fail "other user's file: changed"
    [ "$(stat -c %U "$d/roots.txt")" = root ] || fail "other user's file: owner changed"
fi

# --- -o / --output ---------------------------------------------------------------
d=$(fresh output)
cp "$example" "$d/room.txt"
run_in "$d" -o new.txt room.txt
[ "$rc" -eq 0 ] || fail "-o new: exit $rc ($err)"
cmp -s "$d/new.txt" "$expected" || fail "-o new: output differs from the in-place result"
cmp -s "$d/room.txt" "$example" || fail "-o new: FILE changed"
# An existing OUT keeps its mode.
printf 'old\r\n' >"$d/old.txt"
chmod 600 "$d/old.txt"
run_in "$d" --curves --output old.txt room.txt
[ "$rc" -eq 0 ] || fail "-o old: exit $rc ($err)"
cmp -s "$d/old.txt" "$data/e2e_room_curves.expected.txt" || fail "-o old: output differs"
[ "$(stat -c %a "$d/old.txt")" = 600 ] || fail "-o old: mode now $(stat -c %a "$d/old.txt")"
cmp -s "$d/room.txt" "$example" || fail "-o old: FILE changed"
# OUT naming FILE through a link: the run in place, the link kept.
ln -s room.txt "$d/alias.txt"
run_in "$d" -o alias.txt ./room.txt
[ "$rc" -eq 0 ] || fail "-o link to FILE: exit $rc ($err)"
cmp -s "$d/room.txt" "$expected" || fail "-o link to FILE: FILE not rewritten in place"
[ -L "$d/alias.txt" ] || fail "-o link to FILE: the link was replaced"
[ "$(ls -A "$d" | sort | tr '\n' ' ')" = "alias.txt new.txt old.txt room.txt " ] ||
    fail "-o: left behind: $(ls -A "$d")"
# Into a folder that does not exist: FILE untouched.
cp "$example" "$d/room.txt"
run_in "$d" -o no/such/out.txt room.txt
[ "$rc" -eq 1 ] || fail "-o nowhere: exit $rc"
has "-o nowhere" "$err" "cannot be written"
cmp -s "$d/room.txt" "$example" || fail "-o nowhere: FILE changed"

# --- Refusals: one line, exit 1, the file as it was; --force rewrites ------------
d=$(fresh refuse)
printf 'cmake_minimum_required(VERSION 3.20)\n0 0 10 10\nproject(jwcut CXX)\n\nadd_subdirectory(cut)\n' >"$d/foreign.txt"
# Valid UTF-8 that CP932 also decodes (as half-width katakana).
printf 'lg0\r\n0 0 10 10\r\nch 0 0 1 0 "caf\xc3\xa9\r\n' >"$d/utf8_no_mark.txt"
printf 'lg0\r\n0 0 10 10\r\n0 10 10 0\r\n' | iconv -f UTF-8 -t UTF-16LE >"$d/utf16_no_mark.txt"
tail -c +4 "$data/e2e_utf8.txt" >"$d/utf8_japanese.txt"
# name | file | message
refusals=(
    "foreign|foreign.txt|3 lines are no record of the format (first line 1: \"cmake_minimum_required(VERSION 3.20)\")"
    "UTF-8 without mark|utf8_no_mark.txt|UTF-8 text without its byte-order mark"
    "UTF-16 without mark|utf16_no_mark.txt|UTF-16 text without its byte-order mark"
)
for case in "${refusals[@]}"; do
    IFS='|' read -r name file message <<<"$case"
    sum=$(sha256sum <"$d/$file")
    for opts in "" "--count-only" "-o out.txt"; do
        # shellcheck disable=SC2086
        run_in "$d" $opts "$file"
        [ "$rc" -eq 1 ] || fail "$name $opts: exit $rc, expected 1"
        [ -z "$out" ] || fail "$name $opts: stdout not empty"
        [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$name $opts: stderr not one line: $err"
        has "$name $opts" "$err" "$message"
        has "$name $opts" "$err" "--force"
        [ "$(sha256sum <"$d/$file")" = "$sum" ] || fail "$name $opts: the file changed"
        [ ! -e "$d/out.txt" ] || fail "$name $opts: an output was written"
    done
    run_in "$d" --force "$file"
    [ "$rc" -eq 0 ] || fail "$name --force: exit $rc ($err)"
    rewritten "$d/$file" || fail "$name --force: not rewritten"
done
# Japanese UTF-8 without its mark does not even decode as CP932: no --force
# helps, and the message still names the missing mark.
sum=$(sha256sum <"$d/utf8_japanese.txt")
run_in "$d" --force utf8_japanese.txt
[ "$rc" -eq 1 ] || fail "undecodable UTF-8: exit $rc"
has "undecodable UTF-8" "$err" "cannot be decoded: looks like UTF-8 text without its byte-order mark (EF BB BF)"
[ "$(sha256sum <"$d/utf8_japanese.txt")" = "$sum" ] || fail "undecodable UTF-8: the file changed"

# The host's files never trip a refusal or a warning.
for f in "$example" "$data/e2e_utf8.txt" "$data/reader_host.txt"; do
    cp "$f" "$d/host.txt"
    run_in "$d" host.txt
    [ "$rc" -eq 0 ] && [ -z "$err" ] || fail "host file $(basename "$f"): exit $rc, stderr: $err"
done

# --- Warnings: the run succeeds, each kind once with its count and first line ----
d=$(fresh warn)
# UTF-16 with its mark, written back in CP932: é, ü and one emoji cannot be.
printf 'lg0\r\nly0\r\n0 0 10 10\r\n0 10 10 0\r\nch 0 0 1 0 "caf\u00e9 \u00fc\r\nch 0 5 1 0 "\U0001F600\r\n' |
    iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$d/lossy.txt"
printf 'lg0\r\n0 0 10 10\r\nnan 10 10 0\r\n1e400 5 0 5\r\n0 0 1e-400 0.0\r\nci 0 0 inf\r\n' >"$d/numbers.txt"
cp "$d/numbers.txt" "$d/numbers_kept.txt"
printf 'lg0\r\n0 0 10 10\r\n3 3 3 3\r\nci 5 5 0\r\nBL 0 0 "part\r\n0 10 10 0' >"$d/cut.txt"
# name | file | expected warnings, separated by ";"
warn_cases=(
    "lossy|lossy.txt|3 characters that the output's code page cannot hold written as \"?\" (first on line 5)"
    "numbers|numbers.txt|3 fields that could not be read as a number taken as 0 (first on line 3);3 entities not written back (zero length or size, or a block reference) (first on line 4)"
    "cut off|cut.txt|3 entities not written back (zero length or size, or a block reference) (first on line 3);the last line (6) has no line break: the file may have been cut off"
)
for case in "${warn_cases[@]}"; do
    IFS='|' read -r name file warnings <<<"$case"
    run_in "$d" --quiet "$file"
    [ "$rc" -eq 0 ] || fail "$name: exit $rc ($err)"
    [ "$err" = "$(printf '%s\n' "${warnings//;/$'\n'}" | sed 's/^/jwcut: warning: /')" ] ||
        fail "$name: warnings were: $err"
    rewritten "$d/$file" || fail "$name: not rewritten"
done
grep -q '^ch 0 0 1 0 "caf? ?' "$d/lossy.txt" || fail "lossy: characters not written as ?"
run_in "$d" --count-only numbers_kept.txt
[ -z "$err" ] || fail "--count-only warns, though it writes nothing: $err"

# --- --help says it ----------------------------------------------------------------
run_in "$work" --help
for word in "-o, --output OUT" --force "byte-order mark" symbolic "read-only" "Warnings on stderr" "written as \"?\""; do
    case $out in *"$word"*) ;; *) fail "--help lacks $word" ;; esac
done

# --- Again as an unprivileged user -------------------------------------------------
if [ "$me" -eq 0 ]; then
    if [ -x /usr/bin/setpriv ] && id nobody >/dev/null 2>&1; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp TMPDIR=/tmp \
            bash "$0" "$build" "$src" || fail "the checks as nobody failed"
    else
        fail "cannot run the checks as an unprivileged user (setpriv or nobody missing)"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed as $(id -un)"
    exit 1
fi
echo "all jwcut file checks passed as $(id -un)"
