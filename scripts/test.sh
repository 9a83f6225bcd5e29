#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole suite: the g++ build and
# the clang sanitizer build, both with warnings as errors, the fuzz targets
# briefly, and a host project built against the installed package. JOBS sets
# the parallel jobs of builds and tests (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

bash scripts/setup.sh

echo "== g++ build and tests"
cmake --preset debug -DVOR_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

echo "== clang sanitizer build and tests"
cmake --preset sanitize -DVOR_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz targets"
  bash scripts/fuzz.sh build/sanitize
fi

echo "== installed package used by a host"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/debug --prefix "$prefix/install" >/dev/null
cmake -S tests/package -B "$prefix/host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix/install" \
  -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$prefix/host" >/dev/null
LD_LIBRARY_PATH="$prefix/install/lib:$prefix/install/lib/x86_64-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$prefix/host/package_host"
echo "== all checks passed"
