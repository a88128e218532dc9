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
trap 'umount "$work/full/small" 2>/dev/null; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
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
has "-o nowhere" "$err" "no/such/out.txt: cannot be written: no such folder"
cmp -s "$d/room.txt" "$example" || fail "-o nowhere: FILE changed"
# Into a folder this user may not write (the root folder, for anyone else).
if [ "$me" -ne 0 ]; then
    run_in "$d" -o /jwcut-e2e-out.txt room.txt
    [ "$rc" -eq 1 ] || fail "-o unwritable folder: exit $rc"
    has "-o unwritable folder" "$err" "/jwcut-e2e-out.txt: cannot be written: permission denied; room.txt left as it was"
fi

# --- Refusals: one line, exit 1, the file as it was; --force rewrites ------------
d=$(fresh refuse)
# An exchange file with a record of a kind the reader does not know.
{ cat "$example"; printf 'zz 1 2 3 4 5\r\n'; } >"$d/foreign.txt"
foreign_line=$(($(wc -l <"$example") + 1))
# Valid UTF-8 that CP932 also decodes (as half-width katakana).
printf 'lg0\r\n0 0 10 10\r\nch 0 0 1 0 "caf\xc3\xa9\r\n' >"$d/utf8_no_mark.txt"
printf 'lg0\r\n0 0 10 10\r\n0 10 10 0\r\n' | iconv -f UTF-8 -t UTF-16LE >"$d/utf16_no_mark.txt"
tail -c +4 "$data/e2e_utf8.txt" >"$d/utf8_japanese.txt"
# name | file | message
refusals=(
    "foreign|foreign.txt|1 line is no record of the format (first line $foreign_line: \"zz 1 2 3 4 5\")"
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
# Files that are no exchange files at all: no --force is offered, and none
# helps. A program's source of which a line happens to be a record, and a
# program.
printf 'cmake_minimum_required(VERSION 3.20)\n0 0 10 10\nproject(jwcut CXX)\n\nadd_subdirectory(cut)\n' >"$d/cmake.txt"
cp "$jwcut" "$d/program"
# name | file | message
no_force=(
    "mostly foreign|cmake.txt|3 lines are no record of the format (first line 1: \"cmake_minimum_required(VERSION 3.20)\"); left as it was"
    "program|program|looks like binary data"
)
for case in "${no_force[@]}"; do
    IFS='|' read -r name file message <<<"$case"
    sum=$(sha256sum <"$d/$file")
    for opts in "" "--force"; do
        run_in "$d" $opts "$file"
        [ "$rc" -eq 1 ] || fail "$name $opts: exit $rc, expected 1"
        [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$name $opts: stderr not one line: $err"
        has "$name $opts" "$err" "$message"
        case $err in *--force*) fail "$name $opts: --force offered: $err" ;; esac
        [ "$(sha256sum <"$d/$file")" = "$sum" ] || fail "$name $opts: the file changed"
    done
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
    "numbers|numbers.txt|3 fields that could not be read as a number taken as 0 (first on line 3);3 entities of zero length or size not written back (first on line 4)"
    "cut off|cut.txt|2 entities of zero length or size not written back (first on line 3);1 block reference not written back (the kit's SenbunCut.bat leaves blocks out of the selection, so the host keeps them) (first on line 5);the last line (6) has no line break: the file may have been cut off"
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

# --- Outputs that are not files: written into, never replaced --------------------
d=$(fresh streams)
cp "$example" "$d/room.txt"
# A FIFO: a reader in the background gets exactly the bytes of the run.
mkfifo "$d/pipe"
cat "$d/pipe" >"$d/from_pipe" &
reader=$!
run_in "$d" --quiet -o pipe room.txt
wait "$reader"
[ "$rc" -eq 0 ] || fail "-o FIFO: exit $rc ($err)"
[ -p "$d/pipe" ] || fail "-o FIFO: no longer a FIFO"
cmp -s "$d/from_pipe" "$expected" || fail "-o FIFO: the reader got other bytes"
cmp -s "$d/room.txt" "$example" || fail "-o FIFO: FILE changed"
# A character device, made here (root only; a container may refuse it).
if mknod "$d/null" c 1 3 2>/dev/null; then
    run_in "$d" -o null room.txt
    [ "$rc" -eq 0 ] || fail "-o device: exit $rc ($err)"
    [ -c "$d/null" ] || fail "-o device: no longer a character device"
    [ "$(ls -A "$d" | sort | tr '\n' ' ')" = "from_pipe null pipe room.txt " ] || fail "-o device: left behind: $(ls -A "$d")"
else
    echo "skipped: -o onto a character device (mknod not permitted)"
fi
# A device that is always full: the reason, and FILE as it was.
if [ -c /dev/full ]; then
    run_in "$d" -o /dev/full room.txt
    [ "$rc" -eq 1 ] || fail "-o /dev/full: exit $rc"
    has "-o /dev/full" "$err" "/dev/full: cannot be written: no space left on the device; room.txt left as it was"
    [ -c /dev/full ] || fail "-o /dev/full: no longer a device"
fi
cmp -s "$d/room.txt" "$example" || fail "-o device: FILE changed"
# FILE itself a FIFO: no run in place, and it is not even opened (a read
# would wait for a writer).
timeout 20 "$jwcut" "$d/pipe" >/dev/null 2>"$work/err"
rc=$?
[ "$rc" -eq 1 ] || fail "FIFO in place: exit $rc, expected 1"
has "FIFO in place" "$(cat "$work/err")" "not a regular file"
[ -p "$d/pipe" ] || fail "FIFO in place: no longer a FIFO"

# --- A full disk: the reason, FILE as it was, nothing left (root only) -------------
d=$(fresh full)
mkdir "$d/small"
if [ "$me" -eq 0 ] && mount -t tmpfs -o size=128k tmpfs "$d/small" 2>/dev/null; then
    cp "$example" "$d/small/room.txt"
    dd if=/dev/zero of="$d/small/filler" bs=4k 2>/dev/null
    run_in "$d/small" room.txt
    [ "$rc" -eq 1 ] || fail "full disk: exit $rc"
    has "full disk" "$err" "room.txt: cannot be written: no space left on the device; left as it was"
    cmp -s "$d/small/room.txt" "$example" || fail "full disk: FILE changed"
    [ "$(ls -A "$d/small" | tr '\n' ' ')" = "filler room.txt " ] || fail "full disk: left behind: $(ls -A "$d/small")"
    umount "$d/small"
else
    echo "skipped: full disk (no tmpfs may be mounted here)"
fi

# --- Interrupts: the temporary file goes, FILE stays; a killed run's leftovers
# are removed by the next one ------------------------------------------------------
d=$(fresh interrupt)
# Large enough that the save takes a while: 600,000 short segments.
python3 - "$d/big.txt" <<'PY'
import random, sys
r = random.Random(24)
rows = []
for _ in range(600000):
    x, y = r.uniform(0, 20000), r.uniform(0, 20000)
    rows.append("%.3f %.3f %.3f %.3f" % (x, y, x + r.uniform(-20, 20), y + r.uniform(-20, 20)))
open(sys.argv[1], "w", newline="").write("\r\n".join(rows) + "\r\n")
PY
cp "$d/big.txt" "$d/original.txt"
# interrupt.py SIGNAL: runs jwcut on big.txt, sends SIGNAL once its temporary
# file is there, prints the exit status and stderr. Tries again when the run
# ended before the signal landed.
cat >"$work/interrupt.py" <<'PY'
import glob, os, signal, subprocess, sys, time
jwcut, folder, sig = sys.argv[1], sys.argv[2], getattr(signal, sys.argv[3])
for attempt in range(5):
    p = subprocess.Popen([jwcut, "--quiet", "big.txt"], cwd=folder, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE,
                         preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    sent = False
    while p.poll() is None:
        if glob.glob(os.path.join(folder, "big.txt.jwcut-*.tmp")):
            p.send_signal(sig)
            sent = True
            break
        time.sleep(0.0005)
    err = p.communicate()[1].decode()
    if sent and p.returncode != 0:
        break
    subprocess.run(["cp", os.path.join(folder, "original.txt"), os.path.join(folder, "big.txt")])
print(p.returncode)
sys.stdout.write(err)
PY
for case in "SIGTERM 143" "SIGINT 130"; do
    read -r sig status <<<"$case"
    result=$(python3 "$work/interrupt.py" "$jwcut" "$d" "$sig")
    [ "$(head -n 1 <<<"$result")" = "$status" ] || fail "$sig: exit status $(head -n 1 <<<"$result"), expected $status"
    [ "$(tail -n +2 <<<"$result")" = "jwcut: interrupted; big.txt left as it was" ] || fail "$sig: stderr: $(tail -n +2 <<<"$result")"
    cmp -s "$d/big.txt" "$d/original.txt" || fail "$sig: FILE changed"
    [ "$(ls -A "$d" | sort | tr '\n' ' ')" = "big.txt original.txt " ] || fail "$sig: left behind: $(ls -A "$d")"
done
# SIGKILL cannot be caught: its temporary file stays until the next run.
result=$(python3 "$work/interrupt.py" "$jwcut" "$d" SIGKILL)
[ "$(head -n 1 <<<"$result")" = -9 ] || fail "SIGKILL: exit status $(head -n 1 <<<"$result")"
killed=$(cd "$d" && ls big.txt.jwcut-*.tmp 2>/dev/null)
[ -n "$killed" ] || fail "SIGKILL: no temporary file to clean up (the test's premise)"
# Beside it, the temporary file of a run still going (a process that lives)
# and one of a process that has ended.
sleep 60 &
alive=$!
true &
gone=$!
wait "$gone"
: >"$d/big.txt.jwcut-$alive-1-0.tmp"
: >"$d/big.txt.jwcut-$gone-1-0.tmp"
: >"$d/other.txt.jwcut-$gone-1-0.tmp"
cp "$example" "$d/big.txt"
run_in "$d" --quiet big.txt
[ "$rc" -eq 0 ] || fail "after a kill: exit $rc ($err)"
cmp -s "$d/big.txt" "$expected" || fail "after a kill: not rewritten"
[ "$(ls -A "$d" | sort | tr '\n' ' ')" = "big.txt big.txt.jwcut-$alive-1-0.tmp original.txt other.txt.jwcut-$gone-1-0.tmp " ] ||
    fail "after a kill: leftovers not as expected: $(ls -A "$d")"
kill "$alive" 2>/dev/null

# --- Small points of usage ---------------------------------------------------------
run_in "$work" --version
[ "$rc" -eq 0 ] && [[ $out =~ ^jwcut\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: exit $rc, said: $out"
run_in "$work" --count-only -o x.txt "$example"
[ "$rc" -eq 2 ] || fail "--count-only -o: exit $rc, expected 2"
has "--count-only -o" "$err" "--count-only writes no file"
[ ! -e "$work/x.txt" ] || fail "--count-only -o: wrote x.txt"

# --- --help says it ----------------------------------------------------------------
run_in "$work" --help
for word in "-o, --output OUT" --force "byte-order mark" symbolic "read-only" "Warnings on stderr" "written as \"?\"" "FIFO" "When interrupted" "--version"; do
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
