#!/usr/bin/env bash
# The main job: sets up the machine, builds the release library and the
# command-line program, and writes the canonical text of the example model.
# Any arguments are passed to wflcmm instead (e.g. "format my-model.xml");
# "bench" runs the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
bash scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" >/dev/null
if [ "${1:-}" = "bench" ]; then
  shift
  exec build/release/bench/vor_bench "$@"
fi
if [ $# -eq 0 ]; then
  set -- format examples/simple-model.xml
fi
exec build/release/Host/wflcmm "$@"
