#!/usr/bin/env bash
# Typing measurement (not a test; never run in CI): real keys and a real click (xdotool) into the
# Builder's Host and User fields of the real korrin, on a quiet machine and then with one busy loop
# per processor (started and ended by their pids).
#
#   bench/typing/run.sh [build folder] [trials]     (default: build/debug, 3 trials)
#
# Each trial clicks Host, types 64 keys 15 ms apart, clicks User at once and types 20 more. It
# prints whether every key landed in its field and how long after the last key the fields settled.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/node.sh
source "$root/scripts/node.sh"
build=$(cd "${1:-$root/build/debug}" && pwd)
export KORRIN_BIN="$build/desktop/korrin"
export KORRIN_BENCH_TRIALS="${2:-3}"
[ -x "$KORRIN_BIN" ] || { echo "typing bench: $KORRIN_BIN is missing; build first" >&2; exit 1; }
for program in Xvfb WebKitWebDriver xdotool; do
  command -v "$program" >/dev/null || { echo "typing bench: $program is not installed" >&2; exit 1; }
done
KORRIN_BENCH_LOAD=quiet node "$root/bench/typing/bench.mjs"
# shellcheck source=SCRIPTDIR/../../scripts/busy-loops.sh
source "$root/scripts/busy-loops.sh"
start_busy_loops typing
KORRIN_BENCH_LOAD="busy loop on each of $(nproc) processors" node "$root/bench/typing/bench.mjs"
