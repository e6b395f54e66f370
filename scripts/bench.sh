#!/usr/bin/env bash
# Builds (optimised, with debug symbols) and runs every benchmark, then prints the
# table of figures against their targets. Extra arguments go to the benchmark program.
# With --check it fails when a figure measured against a reference in the same run
# (a ratio) misses its target by more than the noise its row states; figures against
# wall time are printed, never failed on (CI runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
build/bin/braidora_bench "$@"
