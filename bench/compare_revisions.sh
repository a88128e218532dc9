#!/usr/bin/env bash
# Times jwcut of an earlier revision against jwcut of the working tree in
# alternating runs (this machine is shared and its speed drifts from minute to
# minute: only runs side by side compare), and checks that both rewrite the
# file to the same bytes.
#
#   bench/compare_revisions.sh REV [INPUT] [ROUNDS] [-- JWCUT OPTIONS...]
#
# INPUT: a number N of generated segments (default 1000000), "cutting" for
# every input of bench_cutting's table, one after the other, or names of
# bench_cutting inputs separated by commas.
# Example: bench/compare_revisions.sh HEAD~5 cutting 3
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 1 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
rev=$1
shift
input=1000000
rounds=5
if [ $# -gt 0 ] && [ "$1" != "--" ]; then input=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then rounds=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi
options=("$@")

work=$(mktemp -d /tmp/compare_revisions.XXXXXX)
cleanup() {
  git -C "$root" worktree remove --force "$work/tree" >/dev/null 2>&1 || true
  git -C "$root" worktree prune
  rm -rf "$work"
}
trap cleanup EXIT

./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
echo "== building jwcut of $rev and of the working tree"
git -C "$root" worktree add --detach -q "$work/tree" "$rev"
cmake -S "$work/tree" -B "$work/build-old" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build-old" -j "$jobs" --target jwcut >/dev/null
cmake -S "$root" -B "$work/build-new" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build-new" -j "$jobs" --target jwcut bench_whole_run bench_cutting >/dev/null
old=$(find "$work/build-old" -name jwcut -type f -perm -u+x | head -n 1)
new="$work/build-new/jwcut"

# One run: copies the file, runs the tool on it, prints "seconds peak-KiB".
run() {
  local tool=$1 original=$2 out=$3
  cp "$original" "$out"
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$tool" --quiet "${options[@]}" "$out" >/dev/null
  cat "$work/time.txt"
}

# Alternating rounds on one file; prints the best of each side.
compare() {
  local name=$1 original=$2 best_old=1e9 best_new=1e9
  echo "== $name: $rounds rounds, old and new alternating (seconds, peak MiB)"
  for ((k = 1; k <= rounds; ++k)); do
    read -r to mo < <(run "$old" "$original" "$work/old.txt")
    read -r tn mn < <(run "$new" "$original" "$work/new.txt")
    awk -v k="$k" -v to="$to" -v mo="$mo" -v tn="$tn" -v mn="$mn" \
      'BEGIN { printf "round %d: old %6.2f s %5.0f MiB   new %6.2f s %5.0f MiB   old/new %.2fx\n", k, to, mo / 1024, tn, mn / 1024, to / tn }'
    if ! cmp -s "$work/old.txt" "$work/new.txt"; then
      echo "$name: the two revisions rewrote the file differently" >&2
      exit 1
    fi
    best_old=$(awk -v a="$best_old" -v b="$to" 'BEGIN { print (b < a ? b : a) }')
    best_new=$(awk -v a="$best_new" -v b="$tn" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$name: same bytes ($(sha256sum "$work/new.txt" | cut -c1-16)); best old $best_old s, best new $best_new s"
  summary+=("$(printf '%-24s %8s %8s' "$name" "$best_old" "$best_new")")
}

summary=()
if [ "$input" = cutting ] || ! [[ "$input" =~ ^[0-9]+$ ]]; then
  names=$("$work/build-new/bench/bench_cutting" --list)
  [ "$input" = cutting ] || names=${input//,/ }
  for name in $names; do
    "$work/build-new/bench/bench_cutting" --write "$name" "$work/original.txt"
    compare "$name" "$work/original.txt"
  done
else
  echo "== generating $input segments"
  "$work/build-new/bench/bench_whole_run" --generate "$input" "$work/original.txt"
  compare "$input segments" "$work/original.txt"
fi
echo "== best of $rounds (seconds)"
printf '%-24s %8s %8s\n' input old new
printf '%s\n' "${summary[@]}"
echo "both revisions rewrote every file to the same bytes"
