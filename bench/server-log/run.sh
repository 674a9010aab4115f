#!/usr/bin/env bash
# Chatty local server benchmark (not a test; never run in CI): the main page's answer time while a
# server prints without pause, against the same page's answer time with no server running.
#
#   bench/server-log/run.sh [build folder] [seconds] [loaded]     (default: build/debug, 60 s)
#
# With `loaded`, one busy loop per processor runs meanwhile (started and ended by their pids).
#
# Starts the real korrin on a virtual display through WebKitWebDriver (as the end-to-end suite
# does) with a fake `hostlet` that prints numbered lines as fast as it can for the given seconds.
# While it prints, a trivial script is run in the main page again and again; each answer time is
# the WebDriver round trip. The log page's redraws are timed in its window, with the layout they
# leave. KORRIN_BENCH_LINE_BYTES pads each line to that length (the relay cuts lines at 1,024). Needs the end-to-end suite's tools (Xvfb, WebKitWebDriver, node).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/node.sh
source "$root/scripts/node.sh"
build=$(cd "${1:-$root/build/debug}" && pwd)
export KORRIN_BIN="$build/desktop/korrin"
export KORRIN_SCREENSHOT="$build/desktop/korrin_screenshot"
export KORRIN_BENCH_SECONDS="${2:-60}"
[ -x "$KORRIN_BIN" ] || { echo "server-log bench: $KORRIN_BIN is missing; build first" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/../../scripts/busy-loops.sh
source "$root/scripts/busy-loops.sh"
if [ "${3:-}" = loaded ]; then start_busy_loops server-log; fi
node "$root/bench/server-log/bench.mjs"
