#!/usr/bin/env bash
# Builds the game library (engine, game, libbraidora_jni.so; no desktop host) for
# 64-bit and 32-bit ARM Linux and runs the engine and game test suites under
# qemu-user. Installs the cross compilers and the ARM libraries when missing.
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
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRAIDORA_ASSETGEN="$assetgen" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS=-Werror >/dev/null
  cmake --build "$dir" -j "$jobs"
  built=$SECONDS
  # Every test case is its own process, so ctest spreads them over the cores; the
  # limits keep a hung emulated test from holding CI.
  (cd "$dir" && timeout --kill-after=30 "${CROSS_TEST_LIMIT:-1500}" \
     ctest --output-on-failure -j "$jobs" --timeout 300)
  echo "$target: built in $((built - start)) s, tested in $((SECONDS - built)) s"
done
