#!/usr/bin/env bash
# Builds the CSS benchmark (bench preset), installs the peer minifiers and the corpus from npm,
# and prints the comparison table and the large-input figures. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=SCRIPTDIR/../../scripts/node.sh
source scripts/node.sh
build=${BUILD_DIR:-build/bench}
runs=${RUNS:-7}
(cd bench/css && npm ci --no-audit --no-fund --loglevel=error)
(cd minifier/tests/corpus && npm ci --no-audit --no-fund --loglevel=error)
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j4 --target css_bench
mapfile -t sheets < <(sed 's|^|minifier/tests/corpus/|' minifier/tests/corpus/sheets.txt)
node bench/css/compare.mjs "$build/bench/css/css_bench" "$runs" "${sheets[@]}"
echo
echo "one 21 MB concatenation of the corpus, minified at level 1 once:"
"$build/bench/css/css_bench" --big 21 "${sheets[@]}"
