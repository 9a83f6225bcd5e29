#!/bin/sh
# Peak resident size loading generated models with the library against raw
# pugixml, each load in a fresh process (parse_kib: the library's parse
# alone). Target: ratio at most 2.
#   bench/memory.sh [BUILD_DIR] [ITEMS...]   (default build/release 100000)
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
sizes=${*:-100000}
gen=$build/bench/generator/vor_generate_model
probe=$build/bench/vor_load_peak
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%-8s %-7s %10s %12s %12s %12s %7s %11s\n' items shape bytes library_kib parse_kib pugixml_kib ratio delta_ratio
for n in $sizes; do
  for shape in flat nested; do
    nesting=0
    [ $shape = nested ] && nesting=4
    file=$dir/model_${n}_$shape.xml
    "$gen" --items "$n" --nesting $nesting -o "$file"
    ours=$("$probe" library "$file")
    parsed=$("$probe" parse "$file")
    theirs=$("$probe" pugixml "$file")
    field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
    lp=$(field "$ours" peak_kib); lb=$(field "$ours" base_kib)
    xp=$(field "$parsed" peak_kib)
    pp=$(field "$theirs" peak_kib); pb=$(field "$theirs" base_kib)
    awk -v n="$n" -v s="$shape" -v b="$(wc -c <"$file")" -v lp="$lp" -v lb="$lb" -v xp="$xp" -v pp="$pp" -v pb="$pb" \
      'BEGIN { printf "%-8s %-7s %10d %12d %12d %12d %7.2f %11.2f\n", n, s, b, lp, xp, pp, lp / pp, (lp - lb) / (pp - pb) }'
  done
done
