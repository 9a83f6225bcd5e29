#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build briefly on its seed corpus.
#
#   scripts/fuzz.sh <build folder>     (for example build/sanitize)
#
# A target fuzz/fuzz_NAME.cpp is built as <build>/fuzz/fuzz_NAME and starts
# from fuzz/corpus/NAME/. It works on a temporary copy of the corpus, so the
# committed seeds never change. A crash, a leak, a hang (an input taking over
# 5 s) or a broken invariant fails the script; the input that did it is
# printed in base64. VOR_FUZZ_SECONDS sets the time per target (default 20).
# fuzz/NAME.dict, when present, is the target's dictionary, and
# fuzz/NAME.options holds further libFuzzer options (e.g. -max_len=32768).
set -euo pipefail
build=${1:?usage: scripts/fuzz.sh <sanitizer build folder>}
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VOR_FUZZ_SECONDS:-20}

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build (they are built by clang only)"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in "${targets[@]}"; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$work/$name/corpus"
  artifacts="$work/$name/artifacts"
  mkdir -p "$corpus" "$artifacts"
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  if [ -d "$seeds" ]; then
    cp -R "$seeds"/. "$corpus"/
  fi
  extra=()
  if [ -f "$root/fuzz/${name#fuzz_}.dict" ]; then
    extra+=(-dict="$root/fuzz/${name#fuzz_}.dict")
  fi
  if [ -f "$root/fuzz/${name#fuzz_}.options" ]; then
    read -r -a options <"$root/fuzz/${name#fuzz_}.options"
    extra+=("${options[@]}")
  fi
  echo "fuzz: $name for ${seconds}s on $(ls "$corpus" | wc -l) seeds"
  if "$target" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 "${extra[@]}" \
       -artifact_prefix="$artifacts/" "$corpus" >"$work/$name/log" 2>&1; then
    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$work/$name/log" || true
  else
    failed=1
    echo "fuzz: $name FAILED"
    tail -n 60 "$work/$name/log"
    for input in "$artifacts"/*; do
      echo "fuzz: input $(basename "$input") (base64):"
      base64 "$input"
    done
  fi
done
exit $failed
