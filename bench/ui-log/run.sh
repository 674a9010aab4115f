#!/usr/bin/env bash
#   bench/ui-log/run.sh [build folder]
#
# Applies 100,000 status events to a view's log and renders each, timing the events around 1k, 10k
# and 100k lines, against the peer "plain text log" (the whole text kept as one string and set
# into the element after each event). Needs the interface's npm packages (scripts/install-npm.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ui="$here/../../desktop/ui"
# shellcheck source=SCRIPTDIR/../../scripts/node.sh
source "$here/../../scripts/node.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$ui/node_modules/.bin/tsc" --outDir "$work" --module es2022 --target es2022 --skipLibCheck \
  "$ui/src/frame/log-buffer.ts" "$ui/src/frame/log-view.ts"
for file in "$work"/*.js; do sed -i "s#from './\([a-z-]*\)'#from './\1.js'#" "$file"; done
NODE_PATH="$ui/node_modules" node "$here/bench.mjs" "$work"

# Then, with a build (default build/debug), the real program: the web process's memory while a
# fake tool prints a million lines (KORRIN_BENCH_LINES) into the Theme view. Needs the end-to-end
# suite's tools (Xvfb, WebKitWebDriver).
build="${1:-$here/../../build/debug}"
if [ -x "$build/desktop/korrin" ]; then
  KORRIN_BIN="$(cd "$build" && pwd)/desktop/korrin" node "$here/memory.mjs"
else
  echo "ui-log: no program in $build; memory part skipped" >&2
fi

# The page alone, replaying what the back end sends for an endless line (its head, then counts and
# bounded tails, 100 events a second): the web process's memory and the page's answers.
if [ -x "$build/desktop/korrin" ]; then
  KORRIN_BIN="$(cd "$build" && pwd)/desktop/korrin" node "$here/replay.mjs" cut 60 page
fi
