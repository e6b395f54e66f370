#!/usr/bin/env bash
# Random play at scale: N seeds of MINUTES game minutes each, one headless game a
# seed, at most JOBS at a time (default: the processor count). A run that quits
# through the quit dialog launches the game again and plays on, so every run plays
# its minutes unless it fails. Each failing run's input is shrunk to a short script
# that fails the same way. Prints the table of the runs (per seed and in all: game
# minutes, relaunches, the screens entered and the game time on each, the panels
# opened, the chapters and panels no seed reached), the game seconds played per wall
# second, and a table of the failures by kind with their seeds and shrunk scripts;
# fails when any run failed, or when something MONKEY_REACH names was never reached.
# With one seed it is the long run: its memory read at every game minute is shown.
#
#   scripts/monkey.sh N MINUTES [JOBS]
#
# Environment: MONKEY_FIRST first seed (1), MONKEY_OUT output folder (out/monkey),
# MONKEY_BUILD build folder with bin/braidora and bin/braidora_shrink (build),
# MONKEY_WALL wall seconds a run may take before it counts as hung (600),
# MONKEY_STARTS where the seeds start, taken in turn: "launch", a screen's class name,
# or NAME:SCRIPT (that screen, then SCRIPT played before random play); the default
# turns through the launch, every chapter, and chapter 4 played to its level-up popup.
# MONKEY_SCENE one screen every seed starts on (instead of MONKEY_STARTS).
# MONKEY_REACH screens and panels (quit-dialog, level-up, snapshot, promotion-popup)
# some seed must reach, or the batch fails.
# MONKEY_PROMO=1 plays every seed against the made-up promotion server
# (bin/promoserver of the build, started on a free loopback port for the batch), so
# the promotion side's feeds, pictures and panels come into play.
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
chapters="GamePlaySceneFirst GamePlaySceneSecond GamePlaySceneThird GamePlaySceneFourth GamePlaySceneFifth
GamePlaySceneSixth GamePlaySceneSeventh GamePlaySceneEight GamePlaySceneNinth GamePlaySceneTenth"

rm -rf "$out"
mkdir -p "$out/verdicts" "$out/tallies" "$out/preludes"
out=$(realpath "$out")

promo_url=""
if [ -n "${MONKEY_PROMO:-}" ]; then
  server=$build/bin/promoserver
  if [ ! -x "$server" ]; then
    echo "monkey: MONKEY_PROMO needs $server (cpp-httplib)" >&2
    exit 2
  fi
  "$server" --port 0 >"$out/promoserver.txt" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true' EXIT
  # It says where it listens once it does.
  for _ in $(seq 100); do
    promo_url=$(sed -n 's/^promotion server on \(http:[^ ]*\)$/\1/p' "$out/promoserver.txt")
    [ -n "$promo_url" ] && break
    sleep 0.1
  done
  if [ -z "$promo_url" ]; then
    echo "monkey: the promotion server did not start: $(cat "$out/promoserver.txt")" >&2
    exit 2
  fi
fi

# Random play finishes no chapter by itself: the way to the level-up popup is chapter
# 4's playthrough up to the popup, without its shots.
sed -e '/^[[:space:]]*\(shot\|dump\)[[:space:]]/d' -e '/levelUpMenu.csb anim=enter/q' \
  tests/playthroughs/chapter4.script >"$out/preludes/level-up.script"
if [ -n "${MONKEY_SCENE:-}" ]; then
  starts=$MONKEY_SCENE
else
  starts=${MONKEY_STARTS:-launch $chapters GamePlaySceneFourth:$out/preludes/level-up.script}
fi
read -r -a start_list <<<"$(echo $starts)"
for s in "${start_list[@]}"; do
  prelude=${s#*:}
  if [ "$prelude" != "$s" ] && [ ! -f "$prelude" ]; then
    echo "monkey: no prelude script $prelude" >&2
    exit 2
  fi
done
starts_all=${start_list[*]}

# One seed: its record, what it said, a verdict line "SEED KIND PLAYED START" and
# its tally (the host's relaunch, screen, panel and memory lines).
play_one() {
  local seed=$1 dir=$out/$1 status=0
  local starts_here=($starts_all)
  local start=${starts_here[$(((seed - 1) % ${#starts_here[@]}))]}
  local args=(--monkey "$seed" --seconds "$seconds")
  [ -n "$promo_url" ] && args+=(--promo-server "$promo_url")
  if [ "$start" != launch ]; then
    args+=(--scene "${start%%:*}")
    [ "${start#*:}" != "$start" ] && args+=(--prelude "${start#*:}")
  fi
  mkdir -p "$dir"
  (cd "$dir" && timeout -s KILL "$wall" "$game" "${args[@]}" --record "$dir/input.script" \
    --writable "$dir/writable" >/dev/null 2>"$dir/stderr.txt") || status=$?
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
  grep -E '^(relaunches|screen|panel|memory): ' "$dir/stderr.txt" >"$out/tallies/$seed" || true
  rm -rf "$dir/writable"
  local label=${start%%:*}
  [ "${start#*:}" != "$start" ] && label+=+$(basename "${start#*:}" .script)
  echo "$seed $kind ${played:-0} $label" >"$out/verdicts/$seed"
  [ "$kind" = ok ] && rm -rf "$dir"
  return 0
}
export -f play_one
export out game seconds wall starts_all promo_url

start=$(date +%s.%N)
seq "$first" $((first + count - 1)) | xargs -P "$jobs" -I{} bash -c 'play_one {}'
end=$(date +%s.%N)

total=$(cat "$out"/verdicts/* | awk '{ t += $3 } END { printf "%.3f", t }')
short=$(cat "$out"/verdicts/* | awk -v s="$seconds" '$2 == "ok" && $3 < s - 0.034 { n++ } END { print n + 0 }')
failures=()
while read -r seed kind _; do
  [ "$kind" = ok ] || failures+=("$seed $kind")
done < <(cat "$out"/verdicts/* | sort -n)

# Shrinking, a pool of the same size: each failure is cut down on its own. The record
# holds a prelude's input too, so the replay starts on the same screen and no more.
shrink_one() {
  local seed=$1 kind=$2 dir=$out/$1
  local start
  start=$(awk '{ sub(/[+].*/, "", $4); print $4 }' "$out/verdicts/$seed")
  local replay=(--headless --watch --relaunch --seed "$seed" --seconds "$seconds")
  [ "$start" != launch ] && replay+=(--scene "$start")
  [ -n "$promo_url" ] && replay+=(--promo-server "$promo_url")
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
  printf '%s\n' "${failures[@]}" | (cd "$out" && xargs -P "$jobs" -L 1 bash -c 'shrink_one "$0" "$1"')
fi

# The table: one row a seed, then the screens and panels in all.
table() {
  awk -v out="$out" -v first="$first" -v count="$count" 'BEGIN {
    printf "%-7s %-29s %-9s %-8s %-10s %s\n", "seed", "start", "minutes", "relaunch", "result",
      "screens (entries x game seconds); panels"
    for (seed = first; seed < first + count; seed++) {
      getline verdict <(out "/verdicts/" seed)
      split(verdict, v, " ")
      r = 0; s = ""; p = ""
      file = out "/tallies/" seed
      while ((getline line <file) > 0) {
        split(line, f, " ")
        if (f[1] == "relaunches:") r = f[2]
        if (f[1] == "screen:") s = s (s ? ", " : "") f[2] " " f[3] "x" sprintf("%.0f", f[4])
        if (f[1] == "panel:" && f[3] > 0) p = p (p ? ", " : "") f[2] " " f[3]
      }
      close(file)
      printf "%-7s %-29s %-9.2f %-8s %-10s %s%s\n", seed, v[4], v[3] / 60, r, v[2], s, (p ? "; " p : "")
    }
  }'
}
table >"$out/table.txt"
cat "$out"/tallies/* >"$out/all-tallies.txt"
all_screens=$(awk '$1 == "screen:" { n[$2] += $3; t[$2] += $4; if (!($2 in seen)) { seen[$2] = 1; order[++k] = $2 } }
  END { for (i = 1; i <= k; i++) printf "  %-24s %6d entries %10.1f game seconds\n", order[i], n[order[i]], t[order[i]] }' \
  "$out/all-tallies.txt")
relaunches=$(awk '$1 == "relaunches:" { r += $2 } END { print r + 0 }' "$out/all-tallies.txt")
reached_screens=$(awk '$1 == "screen:" { print $2 }' "$out/all-tallies.txt" | sort -u)
reached_panels=$(awk '$1 == "panel:" && $3 > 0 { print $2 }' "$out/all-tallies.txt" | sort -u)
all_panels=$(awk '$1 == "panel:" { n[$2] += $3; s[$2] += ($3 > 0); if (!($2 in seen)) { seen[$2] = 1; order[++k] = $2 } }
  END { for (i = 1; i <= k; i++) printf "  %-24s %6d times in %d seed(s)\n", order[i], n[order[i]], s[order[i]] }' \
  "$out/all-tallies.txt")
unreached_chapters=""
for c in $chapters; do
  grep -qx "$c" <<<"$reached_screens" || unreached_chapters+=" $c"
done
unreached_panels=""
for p in $(awk '$1 == "panel:" { print $2 }' "$out/all-tallies.txt" | sort -u); do
  grep -qx "$p" <<<"$reached_panels" || unreached_panels+=" $p"
done
missed=""
for r in ${MONKEY_REACH:-}; do
  grep -qx "$r" <<<"$reached_screens"$'\n'"$reached_panels" || missed+=" $r"
done

wall_spent=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
rate=$(awk -v t="$total" -v w="$wall_spent" 'BEGIN { printf "%.0f", (w > 0 ? t / w : 0) }')
cat "$out/table.txt"
echo
echo "in all:"
echo "$all_screens"
echo "$all_panels"
echo "chapters no seed reached:${unreached_chapters:- none}"
echo "panels no seed reached:${unreached_panels:- none}"
if [ "$count" -eq 1 ]; then
  # The long run: resident memory at every game minute, ten to a line.
  echo "memory by game minute (KiB):"
  awk '$1 == "memory:" { printf "%s%s", (n % 10 ? " " : (n ? "\n  " : "  ")), $4; n++ } END { if (n) print "" }' \
    "$out/all-tallies.txt"
fi
echo
echo "monkey: $count seeds from $first, $minutes game minutes each, $jobs at a time"
printf 'played %.1f game minutes in %s wall seconds: %s game seconds per wall second\n' \
  "$(awk -v t="$total" 'BEGIN { print t / 60 }')" "$wall_spent" "$rate"
echo "$relaunches relaunch(es) after a quit; $short run(s) ended short of their minutes without a failure"
status=0
if [ -n "$missed" ]; then
  echo "never reached:$missed"
  status=1
fi
if [ ${#failures[@]} -eq 0 ]; then
  echo "no failures"
  exit $status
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
