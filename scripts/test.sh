#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then the whole game for 64-bit and
# 32-bit ARM under qemu-user, then every test again in a build by clang with warnings as
# errors under AddressSanitizer and UndefinedBehaviorSanitizer (float-to-integer casts
# checked too), then fuzzes every outside input for a short while and checks the
# benchmark's figures. Fails on any failure; at the end prints what each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# No single test may hold the run up: one that hangs fails after five minutes.
limit=300

stages=()
stage_start=$SECONDS
stage_name=""
stage() {
  if [ -n "$stage_name" ]; then
    stages+=("$(printf '%6d s  %s' $((SECONDS - stage_start)) "$stage_name")")
    echo "== ${stages[-1]}"
  fi
  stage_name=$1
  stage_start=$SECONDS
  [ -n "$stage_name" ] && echo "== $stage_name"
  return 0
}

stage "setup"
scripts/setup.sh
# Before anything is built: no include of game/ runs up or across its layers.
stage "checks"
scripts/check-layers.py
# The Android project is not built here (no SDK, NDK or network): it is held against
# the native code instead, in a second (android/, docs/android.md).
python3 scripts/android-check.py

# Tests on, whatever an earlier scripts/play.sh left in the build's cache. This build,
# the ARM ones and the fuzzers' compile their files in batches of eight (a unity build:
# the headers of a batch parsed once); the sanitizer build below compiles each file
# alone, so a file that leans on its neighbour's includes still fails here. CI's builds
# keep line tables only (-g1: a backtrace's functions, files and lines), not the whole
# debug information, which was half of the compile time of a test file.
debug_lines=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
stage "build"
scripts/build.sh build -DBRAIDORA_TESTS=ON -DCMAKE_UNITY_BUILD=ON "${debug_lines[@]}"
stage "tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout "$limit")
# Random play, bounded: 200 seeds of two game minutes against the made-up promotion
# server on loopback (the main menu's promotion popup comes only with its feed),
# failing on any failure and on any chapter or panel no seed reached.
stage "random play"
reach="GamePlaySceneFirst GamePlaySceneSecond GamePlaySceneThird GamePlaySceneFourth GamePlaySceneFifth
GamePlaySceneSixth GamePlaySceneSeventh GamePlaySceneEight GamePlaySceneNinth GamePlaySceneTenth
quit-dialog level-up snapshot promotion-popup"
MONKEY_PROMO=1 MONKEY_OUT=out/monkey-ci MONKEY_REACH=$reach scripts/monkey.sh 200 2 "$jobs"
# The long run: one seed for 100 game minutes, its memory read every game minute.
MONKEY_OUT=out/monkey-long scripts/monkey.sh 1 100 1

# The whole game for 64-bit and 32-bit ARM, every suite and playthrough under
# qemu-user, each playthrough's trace held against this build's.
stage "ARM under qemu"
scripts/cross-test.sh

# One sanitizer build does both jobs a sanitizer build can: clang with warnings as
# errors, AddressSanitizer and UndefinedBehaviorSanitizer checking float-to-integer
# casts as well. (GCC's own warnings fail the ARM builds, which are GCC's.)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "sanitizer build"
scripts/build.sh build-clang -DCMAKE_CXX_COMPILER=clang++-14 -DBRAIDORA_WERROR=ON -DBRAIDORA_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1
stage "sanitizer tests"
(cd build-clang && ctest --output-on-failure -j "$jobs" --timeout "$limit" -LE nosan)
# The same random play under the sanitizers, where a crash shows as a report: other
# seeds, fewer.
stage "sanitizer random play"
MONKEY_BUILD=build-clang MONKEY_OUT=out/monkey-ci-asan MONKEY_FIRST=100001 scripts/monkey.sh 100 2 "$jobs"

# Every fuzz target for a bounded time on its corpus and the inputs that once crashed
# it, as many at once as there are cores.
stage "fuzzing"
FUZZ_PARALLEL=$jobs scripts/fuzz.sh 15

# The benchmark, short: fails only on a figure measured against a reference in the
# same run that misses its target by more than its noise.
stage "benchmark"
scripts/bench.sh --check --benchmark_min_time=0.2
stage ""

echo "Stages:"
printf '%s\n' "${stages[@]}"
echo "All tests passed."
