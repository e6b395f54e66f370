#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each on its corpus for a
# bounded time. Inputs that crash are written to tests/fuzz/regressions/<target>/
# (commit them with the fix: every build replays them).
# Usage: scripts/fuzz.sh [seconds-per-target (default 30)] [target ...]
#   FUZZ_RUNS=N      stop each target after N executions instead of a time
#   FUZZ_WORKERS=N   parallel fuzzing processes per target (default 1)
#   FUZZ_PARALLEL=N  targets fuzzed at once, each for its full time (default 1); their
#                    reports are printed in the targets' order as each batch ends
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(native_text feeds scene_file particle_file input_script settings_file wav_header part_names asset_index)
workers=${FUZZ_WORKERS:-1}
parallel_targets=${FUZZ_PARALLEL:-1}

# Compiled in batches of eight files (a unity build) with line tables only (-g1, all a
# crash's backtrace reads): building is most of a short run.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DBRAIDORA_FUZZ=ON -DBRAIDORA_WERROR=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build-fuzz --target fuzzers -j "${FUZZ_JOBS:-$(nproc)}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One target for its time; its report to $2, its status to $2.status.
fuzz_one() {
  local t=$1 report=$2 status=0
  local src=tests/fuzz/corpus/$t
  local keep=tests/fuzz/regressions/$t
  local work
  work=$(mktemp -d)  # the grown corpus stays out of the repository
  local limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  local parallel=()
  [ "$workers" -gt 1 ] && parallel=(-workers="$workers" -jobs="$workers")
  {
    echo "== fuzz_$t"
    # The targets' scratch folders go inside the work folder too: a job that libFuzzer
    # ends at its time limit skips the exit handlers that would remove them.
    if ! (cd "$work" && TMPDIR="$work" "$OLDPWD/build-fuzz/bin/fuzz_$t" "${limit[@]}" "${parallel[@]}" -timeout=10 -rss_limit_mb=2048 \
          -max_len=65536 -print_final_stats=1 -artifact_prefix="$OLDPWD/$keep/" "$work" "$OLDPWD/$src" "$OLDPWD/$keep" \
          2>&1 | tail -n 40); then
      status=1
    fi
    for f in "$work"/fuzz-*.log; do [ -f "$f" ] && tail -n 20 "$f"; done
  } >"$report"
  rm -rf "$work"
  echo "$status" >"$report.status"
}

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
status=0
for ((i = 0; i < ${#targets[@]}; i += parallel_targets)); do
  batch=("${targets[@]:i:parallel_targets}")
  for t in "${batch[@]}"; do fuzz_one "$t" "$reports/$t" & done
  wait
  for t in "${batch[@]}"; do
    cat "$reports/$t"
    [ "$(cat "$reports/$t.status" 2>/dev/null)" = 0 ] || status=1
  done
done
exit $status
