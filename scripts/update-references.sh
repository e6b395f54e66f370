#!/usr/bin/env bash
# Makes the reference screenshots again from the playthroughs, after an intended
# change of the screens: builds, runs every playthrough listed in
# tests/references/references.txt and writes its shots over the references.
# Look at `git diff --stat tests/references` and the pictures before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target reference_shots
BRAIDORA_UPDATE_REFERENCES=1 "$build/bin/reference_shots"
echo "References written to tests/references/; compare them with: $build/bin/reference_shots"
