#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then runs them all again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, and once more built by
# clang with warnings as errors and float-cast checks, then fuzzes every outside input
# for a short while. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Before anything is built: no include of game/ runs up or across its layers.
scripts/check-layers.py
jobs=$(nproc)
# No single test may hold the run up: one that hangs fails after five minutes.
limit=300

# The Android project is not built here (no SDK, NDK or network): it is held against
# the native code instead, in a second (android/, docs/android.md).
python3 scripts/android-check.py

# Tests on, whatever an earlier scripts/play.sh left in the build's cache.
scripts/build.sh build -DBRAIDORA_TESTS=ON
(cd build && ctest --output-on-failure -j "$jobs" --timeout "$limit")
# Random play, bounded: 200 seeds of two game minutes against the made-up promotion
# server on loopback (the main menu's promotion popup comes only with its feed),
# failing on any failure and on any chapter or panel no seed reached.
reach="GamePlaySceneFirst GamePlaySceneSecond GamePlaySceneThird GamePlaySceneFourth GamePlaySceneFifth
GamePlaySceneSixth GamePlaySceneSeventh GamePlaySceneEight GamePlaySceneNinth GamePlaySceneTenth
quit-dialog level-up snapshot promotion-popup"
MONKEY_PROMO=1 MONKEY_OUT=out/monkey-ci MONKEY_REACH=$reach scripts/monkey.sh 200 2 "$jobs"
# The long run: one seed for 100 game minutes, its memory read every game minute.
MONKEY_OUT=out/monkey-long scripts/monkey.sh 1 100 1

# The whole game for 64-bit and 32-bit ARM, every suite and playthrough under
# qemu-user, each playthrough's trace held against this build's.
scripts/cross-test.sh

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan -DBRAIDORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout "$limit" -LE nosan)
# The same under the sanitizers, where a crash shows as a report: other seeds, fewer.
MONKEY_BUILD=build-asan MONKEY_OUT=out/monkey-ci-asan MONKEY_FIRST=100001 scripts/monkey.sh 100 2 "$jobs"

# Clang with warnings as errors, its sanitizers also checking float-to-integer casts.
scripts/build.sh build-clang -DCMAKE_CXX_COMPILER=clang++-14 -DBRAIDORA_WERROR=ON -DBRAIDORA_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug
(cd build-clang && ctest --output-on-failure -j "$jobs" --timeout "$limit" -LE nosan)

# Every fuzz target for a bounded time on its corpus and the inputs that once crashed it.
scripts/fuzz.sh 15

if [ -x build/bin/braidora_bench ]; then
  build/bin/braidora_bench --benchmark_min_time=0.2
fi
echo "All tests passed."
