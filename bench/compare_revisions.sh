#!/usr/bin/env bash
# Times jwcut of an earlier revision against jwcut of the working tree, on one
# generated selection, in alternating runs (this machine is shared and its
# speed drifts from minute to minute: only runs side by side compare), and
# checks that both rewrite the file to the same bytes.
#
#   bench/compare_revisions.sh REV [SEGMENTS] [ROUNDS] [-- JWCUT OPTIONS...]
#
# Example: bench/compare_revisions.sh HEAD~5 1000000 5 -- --curves
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 1 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
rev=$1
shift
segments=1000000
rounds=5
if [ $# -gt 0 ] && [ "$1" != "--" ]; then segments=$1; shift; fi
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
cmake --build "$work/build-new" -j "$jobs" --target jwcut bench_whole_run >/dev/null
old=$(find "$work/build-old" -name jwcut -type f -perm -u+x | head -n 1)
new="$work/build-new/jwcut"

echo "== generating $segments segments"
"$work/build-new/bench/bench_whole_run" --generate "$segments" "$work/original.txt"

# One run: copies the file, runs the tool on it, prints "seconds peak-KiB".
run() {
  local tool=$1 out=$2
  cp "$work/original.txt" "$out"
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$tool" --quiet "${options[@]}" "$out" >/dev/null
  cat "$work/time.txt"
}

echo "== $rounds rounds, old and new alternating (seconds, peak MiB)"
for ((k = 1; k <= rounds; ++k)); do
  read -r to mo < <(run "$old" "$work/old.txt")
  read -r tn mn < <(run "$new" "$work/new.txt")
  awk -v k="$k" -v to="$to" -v mo="$mo" -v tn="$tn" -v mn="$mn" \
    'BEGIN { printf "round %d: old %6.2f s %5.0f MiB   new %6.2f s %5.0f MiB   old/new %.2fx\n", k, to, mo / 1024, tn, mn / 1024, to / tn }'
  if ! cmp -s "$work/old.txt" "$work/new.txt"; then
    echo "the two revisions rewrote the file differently" >&2
    exit 1
  fi
done
echo "both revisions rewrote the file to the same bytes"
