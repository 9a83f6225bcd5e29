#!/usr/bin/env bash
# The main job: sets up the machine, builds the library in release mode and
# runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
build/release/bench/vor_bench "$@"
