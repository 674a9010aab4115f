#!/usr/bin/env bash
# Quick commands with tool runs in progress (not a test; never run in CI): the answer times
# (median and worst of 20 calls each) of `get_themes` and `update_title` on an idle program, then
# with 50 `packer` runs in progress whose fake `skinrunner` takes 15 s, timed in the page around
# each call. With a second build folder (for example one of an earlier commit), the same figures
# for that build follow.
#
#   bench/commands/run.sh [build folder] [other build folder]     (default: build/debug)
#
# Starts the real korrin on a virtual display through WebKitWebDriver (as the end-to-end suite
# does). KORRIN_BENCH_RUNS and KORRIN_BENCH_TOOL_SECONDS change the number of runs and their length.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/node.sh
source "$root/scripts/node.sh"
for build in "${1:-$root/build/debug}" ${2:+"$2"}; do
  build=$(cd "$build" && pwd)
  export KORRIN_BIN="$build/desktop/korrin"
  export KORRIN_SCREENSHOT="$build/desktop/korrin_screenshot"
  [ -x "$KORRIN_BIN" ] || { echo "commands bench: $KORRIN_BIN is missing; build first" >&2; exit 1; }
  echo "== $build"
  node "$root/bench/commands/bench.mjs"
done
