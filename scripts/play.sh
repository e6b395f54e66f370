#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DBRAIDORA_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here; play the demo headless instead: build/bin/braidora --headless --script scripts/demo.script --trace out/demo/trace.jsonl"
  exit 0
fi
exec build/bin/braidora "$@"
