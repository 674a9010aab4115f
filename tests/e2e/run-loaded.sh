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

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_loops EXIT
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  loops+=("$!")
done
echo "e2e: ${#loops[@]} busy loops running (pids ${loops[*]})"

for run in $(seq "$times"); do
  echo "e2e: loaded run $run of $times"
  "$here/run.sh" "$build"
done
echo "e2e: $times loaded runs passed"
