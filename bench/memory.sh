#!/bin/sh
# Peak resident size loading generated models with the library against raw
# pugixml, each load in a fresh process. Target: ratio (library over pugixml)
# at most 2. The XML service alone against pugixml on the same input, target
# at most 1.15 each: parse_ratio from the file (with an error handler, as
# wflcmm opens a model), text_ratio from the file's text held in memory.
#   bench/memory.sh [BUILD_DIR] [ITEMS...]   (default build/release 100000)
set -eu
build=${1:-build/release}
[ $# -gt 0 ] && shift
sizes=${*:-100000}
gen=$build/bench/generator/vor_generate_model
probe=$build/bench/vor_load_peak
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
peak() { field "$("$probe" "$1" "$2")" peak_kib; }
printf '%-8s %-7s %10s %11s %11s %7s %11s %11s %7s %11s %11s %7s\n' items shape bytes library_kib pugixml_kib \
  ratio parse_kib pugixml_kib parse_ratio text_kib pugixml_kib text_ratio
for n in $sizes; do
  for shape in flat nested; do
    nesting=0
    [ $shape = nested ] && nesting=4
    file=$dir/model_${n}_$shape.xml
    "$gen" --items "$n" --nesting $nesting -o "$file"
    lp=$(peak library "$file")
    xp=$(peak parse "$file")
    pp=$(peak pugixml "$file")
    tp=$(peak parse-text "$file")
    pt=$(peak pugixml-text "$file")
    awk -v n="$n" -v s="$shape" -v b="$(wc -c <"$file")" -v lp="$lp" -v xp="$xp" -v pp="$pp" -v tp="$tp" -v pt="$pt" \
      'BEGIN { printf "%-8s %-7s %10d %11d %11d %7.2f %11d %11d %7.2f %11d %11d %7.2f\n",
               n, s, b, lp, pp, lp / pp, xp, pp, xp / pp, tp, pt, tp / pt }'
  done
done
