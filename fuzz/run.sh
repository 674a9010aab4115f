#!/usr/bin/env bash
# Runs every libFuzzer target found in the given build folder for a bounded time. The mutation
# seed is fixed (FUZZ_SEED, 0 for a random one) so that a gate run repeats what was checked before
# it landed; explore with FUZZ_SEED=0 and more FUZZ_SECONDS.
set -euo pipefail
build=${1:-build/sanitize}
seconds=${FUZZ_SECONDS:-30}
seed=${FUZZ_SEED:-1}
found=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  corpus="$build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] || seeds=""
  echo "fuzzing $name for ${seconds}s"
  "$target" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" $seeds
done
[ "$found" = 1 ] || echo "no fuzz targets built"
