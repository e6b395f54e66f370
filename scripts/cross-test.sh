#!/usr/bin/env bash
# Builds the whole game for 64-bit and 32-bit ARM Linux (the library that ships,
# libbraidora_jni.so, and the SDL host with the game) and runs every suite under
# qemu-user: the engine and game suites, the host's, and every playthrough, headless on
# the software path (Mesa's GL ES makes next to no progress under the emulator). Each
# playthrough's trace must then be the native build's, byte for byte, but for the
# resident-memory readings of the soak. Installs the cross compilers and the ARM
# libraries when missing.
# Usage: scripts/cross-test.sh [arm64] [armhf]      (both by default)
# NATIVE_BUILD names a native build folder whose assetgen makes the game data the
# tests read (default: build, when it has one; otherwise build-tools is made for it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/cross-setup.sh
jobs=$(nproc)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(arm64 armhf); fi

# The asset generator runs here, on the build machine.
native=${NATIVE_BUILD:-build}
if [ ! -f "$native/CMakeCache.txt" ] || ! grep -q '^BRAIDORA_DESKTOP:BOOL=ON' "$native/CMakeCache.txt"; then
  native=build-tools
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAIDORA_TESTS=OFF >/dev/null
fi
cmake --build "$native" -j "$jobs" --target assetgen >/dev/null
assetgen=$(realpath "$native/bin/assetgen")

# Every playthrough trace the native build's tests wrote against the same run's on the
# target: the game must play the same event for event. What differs by nature is left
# out: the processes' own memory readings, the loopback port each run's promotion
# server took, the build folder in the paths of files written, and how many bytes had
# arrived when a transfer was given up (as the network delivered them).
comparable() {
  grep -v '"type":"memory"' "$1" | sed -e 's#http://127\.0\.0\.1:[0-9]*#http://127.0.0.1:PORT#g' -e "s#$2/#BUILD/#g" \
    -e '/"ok":false/s#"bytes":[0-9]*#"bytes":N#'
}
compare_traces() {
  local dir=$1 same=0 differ=0
  local native_abs target_abs
  native_abs=$(realpath "$native")
  target_abs=$(realpath "$dir")
  while IFS= read -r native_trace; do
    local rel=${native_trace#"$native"/}
    [ -f "$dir/$rel" ] || continue
    if cmp -s <(comparable "$native_trace" "$native_abs") <(comparable "$dir/$rel" "$target_abs"); then
      same=$((same + 1))
    else
      echo "the trace $dir/$rel differs from $native_trace:" >&2
      diff <(comparable "$native_trace" "$native_abs") <(comparable "$dir/$rel" "$target_abs") | head -5 >&2
      differ=$((differ + 1))
    fi
  done < <(find "$native/test-output" -name trace.jsonl 2>/dev/null | sort)
  if [ $((same + differ)) -eq 0 ]; then
    # Run alone, with no native test run to hold the traces against: said, not failed.
    echo "$dir: no native playthrough traces in $native/test-output to compare with (run the native tests first)"
    return 0
  fi
  echo "$dir: $same playthrough traces the same as the native build's, $differ not"
  [ "$differ" -eq 0 ]
}

for target in "${targets[@]}"; do
  case $target in
    arm64) toolchain=cmake/aarch64-linux-gnu.cmake ;;
    armhf) toolchain=cmake/arm-linux-gnueabihf.cmake ;;
    *) echo "unknown target $target (arm64 or armhf)" >&2; exit 2 ;;
  esac
  dir=build-$target
  start=$SECONDS
  # Optimised as the native build is, without its debug information (a third of a
  # cross build's time goes into writing it). Warnings fail: on 32 bits a printf format
  # that does not match an int64_t or a size_t is a wrong value, not a nicety.
  # Its files compile in batches of eight (a unity build), which takes a third less
  # time: the native sanitizer build still compiles each file alone.
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRAIDORA_ASSETGEN="$assetgen" -DBRAIDORA_DESKTOP=ON \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS=-Werror \
        -DCMAKE_UNITY_BUILD=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
  built=$SECONDS
  # Each GoogleTest program runs in a few shards, a process each (the emulator's start
  # costs more than most cases), which ctest spreads over the cores with the
  # playthroughs; the limits keep a hung emulated test from holding CI. Left to the
  # native build: the window under Xvfb and the faulty-game-data replays, which test
  # what the game does with its files and its display, not what the processor does (a
  # third of the emulated test time).
  (cd "$dir" && timeout --kill-after=30 "${CROSS_TEST_LIMIT:-1500}" \
     ctest --output-on-failure -j "$jobs" --timeout 300 -E '^(faulty_game_data_|host_xvfb_smoke$)')
  echo "$target: built in $((built - start)) s, tested in $((SECONDS - built)) s"
  compare_traces "$dir"
done
