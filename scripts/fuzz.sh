#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each on its corpus for a
# bounded time. Inputs that crash are written to tests/fuzz/regressions/<target>/
# (commit them with the fix: every build replays them).
# Usage: scripts/fuzz.sh [seconds-per-target (default 30)] [target ...]
#   FUZZ_RUNS=N      stop each target after N executions instead of a time
#   FUZZ_WORKERS=N   parallel fuzzing processes per target (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(native_text feeds scene_file particle_file input_script settings_file wav_header part_names asset_index)
workers=${FUZZ_WORKERS:-1}

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DBRAIDORA_FUZZ=ON -DBRAIDORA_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzzers -j "${FUZZ_JOBS:-$(nproc)}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  src=tests/fuzz/corpus/$t
  keep=tests/fuzz/regressions/$t
  work=$(mktemp -d)  # the grown corpus stays out of the repository
  limit=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  parallel=()
  [ "$workers" -gt 1 ] && parallel=(-workers="$workers" -jobs="$workers")
  echo "== fuzz_$t"
  # The targets' scratch folders go inside the work folder too: a job that libFuzzer
  # ends at its time limit skips the exit handlers that would remove them.
  if ! (cd "$work" && TMPDIR="$work" "$OLDPWD/build-fuzz/bin/fuzz_$t" "${limit[@]}" "${parallel[@]}" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$OLDPWD/$keep/" "$work" "$OLDPWD/$src" "$OLDPWD/$keep" \
        2>&1 | tail -n 40); then
    status=1
  fi
  for f in "$work"/fuzz-*.log; do [ -f "$f" ] && tail -n 20 "$f"; done
  rm -rf "$work"
done
exit $status
