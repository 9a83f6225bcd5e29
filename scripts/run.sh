#!/usr/bin/env bash
# The main job: sets up the machine, builds the release library and the
# command-line program, and shows what the program does (formats an untidy
# example model, then checks and walks one with gateways and nested steps).
# Any arguments are passed to wflcmm instead, with paths taken from where
# you stand (e.g. "format my-model.xml -o tidy.xml", "check my-model.xml");
# "bench" runs the benchmarks. JOBS sets the build's parallel jobs (default:
# all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
program="$root/build/release/Host/wflcmm"

bash "$root/scripts/setup.sh" --quiet

# The build's progress on one line; its full log only when it fails.
build() {
  local log
  log=$(mktemp)
  if [ ! -x "$program" ]; then
    echo "run: first build of the release library and wflcmm with $jobs jobs (about a minute)" >&2
  fi
  (cd "$root" && cmake --preset release >"$log" 2>&1) || { cat "$log" >&2; rm -f "$log"; return 1; }
  local status=0
  (cd "$root" && cmake --build --preset release -j "$jobs" 2>&1) | tee -a "$log" | while IFS= read -r line; do
    case $line in
      \[*/*\]*) if [ -t 2 ]; then printf '\rrun: building %s ' "${line%%]*}]" >&2; fi ;;
    esac
  done
  status=${PIPESTATUS[0]}
  if [ -t 2 ]; then printf '\r\033[K' >&2; fi
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}
build

if [ "${1:-}" = "bench" ]; then
  shift
  exec "$root/build/release/bench/vor_bench" "$@"
fi
if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi

example="$root/examples/untidy-model.xml"
echo "== an untidy model document, examples/untidy-model.xml:"
cat "$example"
echo
echo "== wflcmm format examples/untidy-model.xml (its canonical text):"
"$program" format "$example"
echo
echo "== a broken one: wflcmm format names the place and the reason"
printf '<a>\n  <b id="1" id="2"/>\n</a>\n' | "$program" format - || true
echo
model="$root/examples/gateway-model.xml"
echo "== wflcmm check examples/gateway-model.xml (no output: nothing to report):"
"$program" check "$model"
echo
echo "== wflcmm walk examples/gateway-model.xml (the flow items in execution order):"
"$program" walk "$model"
echo
activities="$root/examples/activity-model.xml"
echo "== wflcmm walk examples/activity-model.xml (activities nested in an activity):"
"$program" walk "$activities"
echo
echo "== wflcmm extensions --path examples/extensions (the extensions of a folder):"
# The example icons are found along DUNIMAGE_PATH, as a host finds native icons.
DUNIMAGE_PATH="$root/examples/extensions/calculator" "$program" extensions --path "$root/examples/extensions" || true
echo
echo "The program is $program"
echo "Put it on PATH with:  export PATH=\"$(dirname "$program"):\$PATH\""
echo "Then: wflcmm --help, wflcmm format|check|walk|dot|info FILE, wflcmm save FILE [-o OUT],"
echo "      wflcmm extensions --path DIR, wflcmm extension NAME --path DIR"
