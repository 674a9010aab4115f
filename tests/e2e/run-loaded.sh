#!/usr/bin/env bash
# Runs the end-to-end suite on a deliberately loaded machine: one busy loop per processor for the
# whole run, so that every wait of the suite meets a slow program. The loops are started and
# ended by their process ids.
#
#   tests/e2e/run-loaded.sh <build folder> [times]     runs the suite `times` times (1), stops at
#                                                       the first failure
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: tests/e2e/run-loaded.sh <build folder> [times]}
times=${2:-1}

# shellcheck source=SCRIPTDIR/../../scripts/busy-loops.sh
source "$here/../../scripts/busy-loops.sh"
start_busy_loops e2e

for run in $(seq "$times"); do
  echo "e2e: loaded run $run of $times"
  "$here/run.sh" "$build"
done
echo "e2e: $times loaded runs passed"
