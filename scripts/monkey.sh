#!/usr/bin/env bash
# Random play at scale: N seeds of MINUTES game minutes each, one headless game a
# seed, at most JOBS at a time (default: the processor count). Each failing run's
# input is shrunk to a short script that fails the same way. Prints a table of the
# failures by kind with their seeds and shrunk scripts, and the game seconds played
# per wall second; fails when any run failed.
#
#   scripts/monkey.sh N MINUTES [JOBS]
#
# Environment: MONKEY_FIRST first seed (1), MONKEY_OUT output folder (out/monkey),
# MONKEY_BUILD build folder with bin/braidora and bin/braidora_shrink (build),
# MONKEY_SCENE a screen to start on instead of the launch, MONKEY_WALL wall seconds a
# run may take before it counts as hung (600).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+$ ]] || ! [[ $2 =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: scripts/monkey.sh N MINUTES [JOBS]" >&2
  exit 2
fi
count=$1
minutes=$2
jobs=${3:-$(nproc)}
first=${MONKEY_FIRST:-1}
out=${MONKEY_OUT:-out/monkey}
build=${MONKEY_BUILD:-build}
wall=${MONKEY_WALL:-600}
game=$build/bin/braidora
shrink=$build/bin/braidora_shrink
if [ ! -x "$game" ] || [ ! -x "$shrink" ]; then
  scripts/build.sh "$build" >/dev/null
fi
game=$(realpath "$game")
shrink=$(realpath "$shrink")
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%g", m * 60 }')
scene_args=""
[ -n "${MONKEY_SCENE:-}" ] && scene_args="--scene $MONKEY_SCENE"

rm -rf "$out"
mkdir -p "$out/verdicts"
out=$(realpath "$out")

# One seed: its record, what it said, and a verdict line "SEED KIND PLAYED".
play_one() {
  local seed=$1 dir=$out/$1 status=0
  mkdir -p "$dir"
  timeout -s KILL "$wall" "$game" --monkey "$seed" --seconds "$seconds" $scene_args \
    --record "$dir/input.script" --writable "$dir/writable" >/dev/null 2>"$dir/stderr.txt" || status=$?
  local kind played
  played=$(sed -n 's/^played: \([0-9.]*\) s$/\1/p' "$dir/stderr.txt" | tail -n 1)
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/stderr.txt" || { [ "$status" -gt 128 ] && [ "$status" -ne 137 ]; }; then
    kind=crash
  elif [ "$status" -eq 137 ]; then
    kind=hang
  elif [ "$status" -eq 0 ]; then
    kind=ok
  elif [ "$status" -eq 4 ]; then
    kind=$(sed -n 's/^failure: \([a-z-]*\): .*/\1/p' "$dir/stderr.txt" | head -n 1)
    kind=${kind:-exit-4}
  else
    kind=exit-$status
  fi
  rm -rf "$dir/writable"
  echo "$seed $kind ${played:-0}" >"$out/verdicts/$seed"
  [ "$kind" = ok ] && rm -rf "$dir"
  return 0
}
export -f play_one
export out game seconds wall scene_args

start=$(date +%s.%N)
seq "$first" $((first + count - 1)) | xargs -P "$jobs" -I{} bash -c 'play_one {}'
end=$(date +%s.%N)

# Game time played as each run reports it: a run ends early when the monkey has
# answered the quit dialog's yes, or at its first fault.
total=$(cat "$out"/verdicts/* | awk '{ t += $3 } END { printf "%.3f", t }')
quits=$(cat "$out"/verdicts/* | awk -v s="$seconds" '$2 == "ok" && $3 < s - 0.001 { n++ } END { print n + 0 }')
failures=()
while read -r seed kind _; do
  [ "$kind" = ok ] || failures+=("$seed $kind")
done < <(cat "$out"/verdicts/* | sort -n)

# Shrinking, a pool of the same size: each failure is cut down on its own.
shrink_one() {
  local seed=$1 kind=$2 dir=$out/$1
  local replay=(--headless --watch --seed "$seed" --seconds "$seconds" $scene_args)
  if "$shrink" --kind "$kind" --out "$dir/shrunk.script" --wall "$wall" "$dir/input.script" -- "$game" \
      "${replay[@]}" >"$dir/shrink.txt" 2>&1; then
    :
  else
    echo "not shrunk: $(tail -n 1 "$dir/shrink.txt")" >"$dir/shrink.txt"
  fi
}
export -f shrink_one
export shrink
if [ ${#failures[@]} -gt 0 ]; then
  printf '%s\n' "${failures[@]}" | xargs -P "$jobs" -L 1 bash -c 'shrink_one "$0" "$1"'
fi

wall_spent=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
rate=$(awk -v t="$total" -v w="$wall_spent" 'BEGIN { printf "%.0f", (w > 0 ? t / w : 0) }')
echo "monkey: $count seeds from $first, $minutes game minutes each, $jobs at a time"
printf 'played %.1f game minutes in %s wall seconds: %s game seconds per wall second\n' \
  "$(awk -v t="$total" 'BEGIN { print t / 60 }')" "$wall_spent" "$rate"
echo "$quits run(s) ended early: the game quit through its quit dialog"
if [ ${#failures[@]} -eq 0 ]; then
  echo "no failures"
  exit 0
fi
echo
printf '%-14s %-8s %-9s %s\n' kind seed commands "shrunk script"
for f in "${failures[@]}"; do
  read -r seed kind <<<"$f"
  dir=$out/$seed
  if [ -f "$dir/shrunk.script" ]; then
    n=$(grep -cv '^[[:space:]]*#' "$dir/shrunk.script" || true)
    printf '%-14s %-8s %-9s %s\n' "$kind" "$seed" "$n" "$dir/shrunk.script"
  else
    printf '%-14s %-8s %-9s %s (%s)\n' "$kind" "$seed" "-" "$dir/input.script" "$(cat "$dir/shrink.txt")"
  fi
done | sort
echo "${#failures[@]} failure(s)"
exit 1
