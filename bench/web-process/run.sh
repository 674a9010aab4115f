#!/usr/bin/env bash
# Web process restart measurement (not a test; never run in CI): whether korrin lives when its web
# process is ended and the replacement is ended again a given time after it appears.
#
#   bench/web-process/run.sh [build folder] [trials] [delays] [loaded]
#                                   (default: build/debug, 3 trials, delays 0,50,100,150,200,300 ms)
#
# With `loaded`, one busy loop per processor runs meanwhile (started and ended by their pids).
#
# Each trial starts the real korrin on a virtual display of its own (no WebDriver), ends its web
# process once the page has settled, watches /proc for the replacement and ends it `delay` ms after
# it appeared. Prints per delay how many trials the program lived, and how long each replacement
# took to tell the program its pid, beside the same time for the first web process at start-up.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/node.sh
source "$root/scripts/node.sh"
build=$(cd "${1:-$root/build/debug}" && pwd)
export KORRIN_BIN="$build/desktop/korrin"
export KORRIN_BENCH_TRIALS="${2:-3}"
export KORRIN_BENCH_DELAYS="${3:-0,50,100,150,200,300}"
[ -x "$KORRIN_BIN" ] || { echo "web-process bench: $KORRIN_BIN is missing; build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "web-process bench: Xvfb is not installed" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/../../scripts/busy-loops.sh
source "$root/scripts/busy-loops.sh"
if [ "${4:-}" = loaded ]; then start_busy_loops web-process; fi
node "$root/bench/web-process/bench.mjs"
