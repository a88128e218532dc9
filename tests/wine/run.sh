#!/usr/bin/env bash
# End-to-end tests of the Windows dialog program under Wine, in a virtual X
# display, in the Japanese locale (ANSI code page 932 as on the users'
# Windows), driven with xdotool. Every case copies the shipped folder (exe and
# batch file) into a folder of its own with an exchange file and perhaps a
# settings file, starts the exe from another folder, presses keys or clicks,
# and checks the files it leaves. The rewritten exchange file must equal, byte
# for byte, what jwcut writes for the same input and check box.
#
#   tests/wine/run.sh BUILD_WIN_DIR NATIVE_BUILD_DIR
#
# The arc mode's entry (/arcs, SenbunCutArcs.bat) is the same window: its
# rewrite must equal what jwcut --arcs writes.
#
# Leaves BUILD_WIN_DIR/dialog.png (the dialog with its counts),
# BUILD_WIN_DIR/dialog-curves.png (after ticking the check box),
# BUILD_WIN_DIR/dialog-arcs.png (the arc mode's entry) and
# BUILD_WIN_DIR/dialog-large.png (100000 segments) for a person to look at.
# Everything else lives in a scratch folder under /tmp, removed at the end
# unless KEEP_WINE_SCRATCH=1. Exit status 0 only when every case passed.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_WIN_DIR NATIVE_BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
bw=$(cd "$1" && pwd)
nb=$(cd "$2" && pwd)
jwcut="$nb/jwcut"
title='線分交点で切断'
# The whole captions of the two entries.
caption='Vantel－線分交点で切断'
arcs_caption="$caption（円・円弧も）"

die() { echo "wine tests: $*" >&2; exit 1; }
# xdotool with a time limit; a failure counts against the current case.
xdo() { timeout 20 xdotool "$@" || fail "xdotool $1 failed or timed out"; }

for tool in wine wineserver Xvfb xdotool xwd convert python3 timeout iconv cmp x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
done
[ -x "$jwcut" ] || die "$jwcut not found; build the native tree first"
"$root/scripts/dist.sh" "$bw" >/dev/null || die "assembling the Windows folder failed"
kit="$bw/dist/SenbunCut"

scratch=$(mktemp -d /tmp/senbuncut-wine.XXXXXX)
export WINEPREFIX="$scratch/prefix" HOME="$scratch/home" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
mkdir -p "$HOME" "$scratch/cases"
xvfb_pid=""

cleanup() {
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  timeout 20 wineserver -w >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ "${KEEP_WINE_SCRATCH:-0}" = 1 ]; then
    echo "wine tests: scratch kept in $scratch"
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- Display and prefix, made once per run --------------------------------

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || die "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$(head -n1 "$scratch/display")"

echo "== Wine prefix (Japanese locale) on display $DISPLAY"
timeout 300 wine wineboot -i >"$scratch/wineboot.log" 2>&1 || die "wineboot failed: $(tail -5 "$scratch/wineboot.log")"
# Debian's Wine looks for its own fonts in the wrong place: no Tahoma without this.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# Unmanaged windows (no window manager here: Wine then focuses its own windows
# and keys arrive), and Japanese fallbacks for labels, edit and caption.
cat >"$scratch/settings.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="IPAGothic"
"MS Gothic"="IPAGothic"
"MS PGothic"="IPAPGothic"
"SimSun"="IPAGothic"

[HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics]
"CaptionFont"=hex:f5,ff,ff,ff,00,00,00,00,00,00,00,00,00,00,00,00,bc,02,00,00,00,00,00,00,00,00,00,22,\
  4d,00,53,00,20,00,55,00,49,00,20,00,47,00,6f,00,74,00,68,00,69,00,63,00,00,00,00,00,00,00,00,00,\
  00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00
EOF
timeout 60 wine regedit /S "$scratch/settings.reg" || die "loading the registry settings failed"
timeout 60 wineserver -w || true
# One server for the whole run: no cold start per case.
wineserver -p

# ---- Fixtures ---------------------------------------------------------------

# A selection as the host writes it: three lines through one point, a curve
# of two segments crossing them (cut only with the check box), a text and a
# circle. In CP932 and in UTF-8 with a mark.
cat >"$scratch/selection.utf8" <<'EOF'
hq
hk 0
hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
lg0
ly0
lc1
lt1
lw0
cn"$ＭＳ ゴシック
0 0 100 100
0 100 100 0
lc2
0 50 100 50
pl
20 0 50 80
50 80 80 0
#
ly1
lc3
ci 50 50 25
ch 10 90 1 0 "線分交点で切断の試験　①－②
EOF
python3 - "$scratch" <<'EOF'
import random, sys
d = sys.argv[1]
text = open(d + "/selection.utf8", encoding="utf-8").read()
open(d + "/selection.cp932", "wb").write(text.replace("\n", "\r\n").encode("cp932"))
open(d + "/selection.utf8bom", "wb").write(b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8"))
# Not decodable: a UTF-8 mark before bytes that are no UTF-8.
open(d + "/selection.broken", "wb").write(b"\xef\xbb\xbfhq\r\n0 0 100 100\r\n\xff\xfe\x80\r\n")
# A large selection: 100000 short segments scattered over a sheet, a few
# thousand crossings, some segments in curves.
rnd = random.Random(20240607)
rows = ["hq", "lg0", "ly0", "lc1", "lt1", "lw0"]
n = 0
while n < 100000:
    if n % 5000 == 0:
        rows.append("pl")
        for _ in range(10):
            x, y = rnd.uniform(0, 10000), rnd.uniform(0, 10000)
            rows.append("%.3f %.3f %.3f %.3f" % (x, y, x + rnd.uniform(-40, 40), y + rnd.uniform(-40, 40)))
            n += 1
        rows.append("#")
        continue
    x, y = rnd.uniform(0, 10000), rnd.uniform(0, 10000)
    rows.append("%.3f %.3f %.3f %.3f" % (x, y, x + rnd.uniform(-30, 30), y + rnd.uniform(-30, 30)))
    n += 1
rows.append('ch 5000 5000 1 0 "大きな選択')
open(d + "/selection.large", "wb").write(("\r\n".join(rows) + "\r\n").encode("cp932"))
EOF

# What jwcut writes for a selection: expected_for FILE [OPTION...] > bytes
expected_for() {
  local tmp="$scratch/expected.$$.$RANDOM"
  cp "$1" "$tmp"
  timeout 600 "$jwcut" --quiet "${@:2}" "$tmp" >/dev/null || { rm -f "$tmp"; return 1; }
  cat "$tmp"
  rm -f "$tmp"
}
expected_for "$scratch/selection.cp932" >"$scratch/expect.plain" || die "jwcut failed on the fixture"
expected_for "$scratch/selection.cp932" --curves >"$scratch/expect.curves" || die "jwcut --curves failed"
expected_for "$scratch/selection.utf8bom" >"$scratch/expect.utf8" || die "jwcut failed on the UTF-8 fixture"
expected_for "$scratch/selection.cp932" --arcs >"$scratch/expect.arcs" || die "jwcut --arcs failed"
expected_for "$scratch/selection.cp932" --arcs --curves >"$scratch/expect.arcs.curves" || die "jwcut --arcs --curves failed"
# The check box must make a difference on this fixture, or the cases below
# could not tell whether it was ticked; so must the mode.
cmp -s "$scratch/expect.plain" "$scratch/expect.curves" && die "fixture: curves make no difference"
cmp -s "$scratch/expect.arcs" "$scratch/expect.arcs.curves" && die "fixture: curves make no difference in the arc mode"
cmp -s "$scratch/expect.plain" "$scratch/expect.arcs" && die "fixture: the arc mode makes no difference"
# The arc mode cuts the circle (three lines through its centre) into arcs.
grep -q $'^ci 50 50 25\r$' "$scratch/expect.arcs" && die "fixture: the arc mode left the circle whole"
[ "$(grep -c '^ci 50 50 25 ' "$scratch/expect.arcs")" -ge 2 ] || die "fixture: the arc mode made no arcs of the circle"
head -c 4 "$scratch/expect.plain" | cmp -s - <(printf 'hd\r\n') || die "jwcut output does not begin with hd"

bom=$'\xef\xbb\xbf'
# The settings file's bytes for left, top and check box.
dat_bytes() { printf '%s%s\r\n%s\r\n%s\r\n' "$bom" "$1" "$2" "$3"; }

# ---- Driving one case -------------------------------------------------------

failures=()
case_name=setup
case_dir=""
wid=""
pid=""

# Records a failure of the current case and goes on with the next check.
fail() {
  echo "FAIL $case_name: $*" >&2
  failures+=("$case_name: $*")
}

# new_case NAME SELECTION_FILE|- [SETTINGS_BYTES_FILE]
new_case() {
  case_name=$1
  case_dir="$scratch/cases/$1"
  mkdir -p "$case_dir"
  cp "$kit/SenbunCut.exe" "$kit/SenbunCut.bat" "$kit/SenbunCutArcs.bat" "$case_dir/"
  [ "$2" = - ] || cp "$2" "$case_dir/JWC_TEMP.TXT"
  [ -z "${3:-}" ] || cp "$3" "$case_dir/SenbunCut.dat"
  echo "-- $case_name (at ${SECONDS} s)"
}

# Starts the exe (with "arcs" or "ARCS" given /arcs or /ARCS; with "bat" or
# "bat-arcs" the batch file SenbunCut.bat or SenbunCutArcs.bat through cmd)
# from the scratch folder, not from its own, and waits for its window.
start_dialog() {
  # Once in a while Wine in Xvfb maps no window for a freshly started
  # program (seen once in a CI run, gone on the rerun); the case then starts
  # once more. A program that cannot show its window fails both times.
  local attempt
  for attempt in 1 2; do
    launch_dialog "${1:-}"
    wid=$(timeout 45 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -n1) || true
    [ -n "$wid" ] && return 0
    echo "   no window within 45 s (attempt $attempt); wine said: $(tail -n 3 "$case_dir/wine.log" 2>/dev/null | tr '\n' ' ')"
    stop_dialog
  done
  fail "no window appeared within 45 s, twice"
  return 1
}

launch_dialog() {
  local batw args=()
  case $1 in
  bat | bat-arcs)
    [ "$1" = bat ] && batw=SenbunCut.bat || batw=SenbunCutArcs.bat
    batw=$(timeout 30 winepath -w "$case_dir/$batw")
    (cd "$scratch" && exec wine cmd /c "$batw") >"$case_dir/wine.log" 2>&1 &
    ;;
  *)
    [ -z "$1" ] || args=("/$1")
    (cd "$scratch" && exec wine "$case_dir/SenbunCut.exe" "${args[@]}") >"$case_dir/wine.log" 2>&1 &
    ;;
  esac
  pid=$!
}

# Kills what is left of a case that went wrong, so the next one starts clean.
stop_dialog() {
  kill "$pid" 2>/dev/null || true
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null || true
  wineserver -p
}

# The window's left and top edge on the screen. Wine draws its own frame
# into the X window (unmanaged windows), so these are the frame's edges, as
# Windows reports them.
window_position() {
  xdo getwindowgeometry "$wid" 2>/dev/null | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p'
}

# wait_position X Y: the window moves there once the settings are read.
wait_position() {
  local pos=""
  for _ in $(seq 50); do
    pos=$(window_position)
    [ "$pos" = "$1 $2" ] && return 0
    sleep 0.1
  done
  fail "window at ${pos:-?}, expected $1 $2"
  return 1
}

# wait_exit SECONDS: the program must end by itself, successfully.
wait_exit() {
  if ! timeout "$1" tail --pid="$pid" -f /dev/null; then
    stop_dialog
    fail "still running after $1 s"
    return 1
  fi
  local rc=0
  wait "$pid" || rc=$?
  [ "$rc" = 0 ] || fail "exit status $rc: $(tail -3 "$case_dir/wine.log")"
}

screenshot() {
  local geom x y w h
  geom=$(xdo getwindowgeometry "$wid")
  read -r x y < <(echo "$geom" | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p')
  read -r w h < <(echo "$geom" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  timeout 30 xwd -root -silent | timeout 30 convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$1"
}

same_file() {  # same_file ACTUAL EXPECTED WHAT
  if [ ! -f "$1" ]; then fail "$3: missing"; return; fi
  cmp -s "$1" "$2" || fail "$3 differs from $2 ($(LC_ALL=C cmp "$1" "$2" 2>&1 | head -n1))"
}

# same_dat LEFT TOP BOX: the settings file holds exactly these three lines.
same_dat() {
  dat_bytes "$1" "$2" "$3" >"$case_dir/expected.dat"
  same_file "$case_dir/SenbunCut.dat" "$case_dir/expected.dat" "settings file"
}

absent() { [ ! -e "$1" ] || fail "$2 exists but should not"; }

# same_caption TEXT: the window's caption is exactly TEXT.
same_caption() {
  local name
  name=$(xdo getwindowname "$wid")
  [ "$name" = "$1" ] || fail "caption '$name', expected '$1'"
}

# ---- Cases --------------------------------------------------------------------

echo "== dialog cases (prefix ready at ${SECONDS} s)"

# OK by Enter, first start: counts shown, file rewritten as jwcut does,
# settings written at the default place with the box clear.
if new_case ok_enter "$scratch/selection.cp932" && start_dialog; then
  wait_position 50 50 || true
  sleep 1
  same_caption "$caption"
  screenshot "$bw/dialog.png" || fail "screenshot failed"
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.plain" "exchange file"
    same_dat 50 50 0
  fi
fi

# Settings of 200 and 100 (two lines) place the window there; Escape cancels
# and leaves both files as they were.
printf '200\r\n100\r\n' >"$scratch/dat.200_100"
if new_case escape_cancel "$scratch/selection.cp932" "$scratch/dat.200_100" && start_dialog; then
  wait_position 200 100 || true
  sleep 0.5
  xdo key Escape
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/selection.cp932" "exchange file"
    same_file "$case_dir/SenbunCut.dat" "$scratch/dat.200_100" "settings file"
  fi
fi

# The close box, after ticking the box: nothing written, no settings file.
if new_case close_box "$scratch/selection.cp932" && start_dialog; then
  wait_position 50 50 || true
  sleep 0.5
  xdo key space
  sleep 0.3
  read -r x y < <(window_position) || true
  read -r w h < <(xdo getwindowgeometry "$wid" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p') || true
  # The close box sits at the right end of the caption Wine draws.
  xdo mousemove --sync $((x + w - 13)) $((y + 12)) click 1
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/selection.cp932" "exchange file"
    absent "$case_dir/SenbunCut.dat" "settings file"
  fi
fi

# Alt+N cancels too; a ticked box stored in the settings stays as it was.
printf '300\r\n200\r\n1\r\n' >"$scratch/dat.300_200_1"
if new_case alt_n_cancel "$scratch/selection.cp932" "$scratch/dat.300_200_1" && start_dialog; then
  wait_position 300 200 || true
  sleep 0.5
  xdo key alt+n
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/selection.cp932" "exchange file"
    same_file "$case_dir/SenbunCut.dat" "$scratch/dat.300_200_1" "settings file"
  fi
fi

# Tab order: check box, OK, Cancel (the text box is skipped). Enter presses
# the focused button, so Tab Tab Enter cancels.
if new_case tab_tab_enter "$scratch/selection.cp932" && start_dialog; then
  wait_position 50 50 || true
  sleep 0.5
  xdo key Tab
  sleep 0.2
  xdo key Tab
  sleep 0.2
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/selection.cp932" "exchange file"
    absent "$case_dir/SenbunCut.dat" "settings file"
  fi
fi

# With the focus in the read-only text box (clicked), Enter still chooses OK
# and Escape still chooses Cancel.
click_memo() {
  local x y w h
  read -r x y < <(window_position) || true
  read -r w h < <(xdo getwindowgeometry "$wid" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p') || true
  # Client area 485 x 204 inside Wine's frame; the text box at 272, 8, 209 x 137.
  local bx=$(( (w - 485) / 2 )) by=$(( h - 204 - (w - 485) / 2 ))
  xdo mousemove --sync $((x + bx + 272 + 100)) $((y + by + 8 + 60)) click 1
}
if new_case memo_enter "$scratch/selection.cp932" && start_dialog; then
  wait_position 50 50 || true
  sleep 0.5
  click_memo
  sleep 0.3
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.plain" "exchange file"
  fi
fi
if new_case memo_escape "$scratch/selection.cp932" && start_dialog; then
  wait_position 50 50 || true
  sleep 0.5
  click_memo
  sleep 0.3
  xdo key Escape
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/selection.cp932" "exchange file"
    absent "$case_dir/SenbunCut.dat" "settings file"
  fi
fi

# The check box toggled before OK: the focus starts on it (first in tab
# order), so space ticks it. Curves are cut, and 1 is stored.
if new_case curves_toggled "$scratch/selection.cp932" && start_dialog; then
  wait_position 50 50 || true
  sleep 0.5
  xdo key space
  sleep 1
  screenshot "$bw/dialog-curves.png" || fail "screenshot failed"
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.curves" "exchange file"
    same_dat 50 50 1
  fi
fi

# A stored 5 ticks the box; OK by Alt+Y cuts curves and stores 1.
printf '%s10\r\n20\r\n5\r\n' "$bom" >"$scratch/dat.10_20_5"
if new_case stored_5_alt_y "$scratch/selection.cp932" "$scratch/dat.10_20_5" && start_dialog; then
  wait_position 10 20 || true
  sleep 0.5
  xdo key alt+y
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.curves" "exchange file"
    same_dat 10 20 1
  fi
fi

# A UTF-8 exchange file comes back in UTF-8, as jwcut writes it.
if new_case utf8_ok "$scratch/selection.utf8bom" && start_dialog; then
  sleep 1
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.utf8" "exchange file"
  fi
fi

# An exchange file that cannot be decoded is never rewritten, not even on OK
# (the host would otherwise get a delete command with nothing after it);
# the settings are still saved.
if new_case undecodable_ok "$scratch/selection.broken" && start_dialog; then
  sleep 1
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/selection.broken" "exchange file"
    same_dat 50 50 0
  fi
fi

# No exchange file at all: OK creates none.
if new_case missing_ok - && start_dialog; then
  sleep 1
  xdo key Return
  if wait_exit 30; then
    absent "$case_dir/JWC_TEMP.TXT" "exchange file"
  fi
fi

# Started as the host starts it: through the batch file, from another folder.
if new_case batch_file "$scratch/selection.cp932" && start_dialog bat; then
  sleep 1
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.plain" "exchange file"
  fi
fi

# ---- The arc mode's entry -------------------------------------------------------

# /arcs: the caption and labels of the arc mode; OK by Enter rewrites the file
# as jwcut --arcs does (the circle cut into arcs); the settings as usual.
if new_case arcs_enter "$scratch/selection.cp932" && start_dialog arcs; then
  wait_position 50 50 || true
  sleep 1
  same_caption "$arcs_caption"
  screenshot "$bw/dialog-arcs.png" || fail "screenshot failed"
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.arcs" "exchange file"
    same_dat 50 50 0
  fi
fi

# /ARCS (any case) too; Escape leaves both files as they were.
if new_case arcs_escape "$scratch/selection.cp932" "$scratch/dat.200_100" && start_dialog ARCS; then
  wait_position 200 100 || true
  sleep 0.5
  same_caption "$arcs_caption"
  xdo key Escape
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/selection.cp932" "exchange file"
    same_file "$case_dir/SenbunCut.dat" "$scratch/dat.200_100" "settings file"
  fi
fi

# The check box keeps its meaning: ticked, the curves' segments take part.
if new_case arcs_curves_toggled "$scratch/selection.cp932" && start_dialog arcs; then
  wait_position 50 50 || true
  sleep 0.5
  xdo key space
  sleep 1
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.arcs.curves" "exchange file"
    same_dat 50 50 1
  fi
fi

# Started as the host starts it: through SenbunCutArcs.bat, from another folder.
if new_case arcs_batch_file "$scratch/selection.cp932" && start_dialog bat-arcs; then
  sleep 1
  same_caption "$arcs_caption"
  xdo key Return
  if wait_exit 30; then
    same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.arcs" "exchange file"
  fi
fi

# A large selection (100000 segments) is counted, cut and written back.
echo "   (jwcut on the large selection)"
if expected_for "$scratch/selection.large" >"$scratch/expect.large"; then
  if new_case large_selection "$scratch/selection.large" && start_dialog; then
    started=$(date +%s)
    # Wide counts widen their labels; a picture of that, counted or not yet.
    sleep 3
    screenshot "$bw/dialog-large.png" || fail "screenshot failed"
    # Keys wait in the queue until the counts at show time are done.
    xdo key Return
    if wait_exit 600; then
      echo "   dialog run: $(( $(date +%s) - started )) s from window to exit"
      same_file "$case_dir/JWC_TEMP.TXT" "$scratch/expect.large" "exchange file"
    fi
  fi
else
  case_name=large_selection
  fail "jwcut failed or timed out on the large selection"
fi

echo
if [ ${#failures[@]} -gt 0 ]; then
  echo "wine tests: ${#failures[@]} failure(s):" >&2
  printf '  %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "wine tests: all cases passed; look at $bw/dialog*.png"
