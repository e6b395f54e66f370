#!/usr/bin/env bash
# The windowed path on a virtual display: the window opens, three seconds of the
# game play in it at real-time pace, and the program ends cleanly, leaving the
# session's recording.
# Usage: tests/host/xvfb_smoke.sh [path/to/braidora]
set -u
bin=${1:-build/bin/braidora}
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed; skipping the window smoke test"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Under the sanitizers, the display and GL driver libraries keep small allocations
# to the end of the process; leaks of our own code are caught by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
# Its own writable folder, so a test run never touches the player's saved settings.
xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy \
  "$bin" --seconds 3 --window 960x640 --writable "$out/data" --trace "$out/trace.jsonl" \
  --record "$out/session.script"
status=$?
if [ "$status" -ne 0 ]; then
  echo "braidora ended with status $status"
  exit 1
fi
if ! grep -q '"type":"entered"' "$out/trace.jsonl"; then
  echo "the game never entered a scene in the window"
  exit 1
fi
# Nobody touched the window: the recording is its three seconds of game time.
if ! grep -qx 'wait 3' "$out/session.script"; then
  echo "the window's recording is not three seconds of waiting:"
  cat "$out/session.script"
  exit 1
fi
# Its replay waits for the interstitial's X as the window did.
if ! grep -q -- '--interstitial 86400' "$out/session.script"; then
  echo "the window's recording does not say how to play it back:"
  cat "$out/session.script"
  exit 1
fi
echo "window smoke test passed"
