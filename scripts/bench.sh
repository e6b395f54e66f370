#!/usr/bin/env bash
# Builds (optimised, with debug symbols) and runs every benchmark, then prints the
# table of figures against their targets. Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
build/bin/braidora_bench "$@"
