#!/usr/bin/env bash
# Plays the game in its window against the demo promotion server on loopback, so the
# quit dialog offers promoted apps and the main menu shows its promotion popup.
# Builds first when needed. Extra options go to the game (for example --headless ...).
#   scripts/promo-demo.sh [game options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
if [ ! -x "$dir/bin/braidora" ] || [ ! -x "$dir/bin/promoserver" ]; then
  scripts/build.sh "$dir"
fi

out=$(mktemp)
"$dir/bin/promoserver" >"$out" 2>"$out.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$out" "$out.log"' EXIT
for _ in $(seq 50); do
  grep -q "^promotion server on " "$out" && break
  sleep 0.1
done
url=$(sed -n 's/^promotion server on //p' "$out")
if [ -z "$url" ]; then
  echo "the demo server did not start:" >&2
  cat "$out.log" >&2
  exit 1
fi
echo "promotion feeds from $url"
"$dir/bin/braidora" --promo-server "$url" "$@"
