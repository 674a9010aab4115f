#!/usr/bin/env bash
# Relays floods of tool output with this build's relay and, when given, another build's (for
# example one of an earlier commit), each scenario in a fresh process, the two builds taking turns,
# and prints the best of the runs side by side.
#   bench/relay/run.sh [build folder] [other build folder] [runs] [divisor]
# Build folders hold bench/relay/relay_memory_bench (`cmake --preset bench`).
set -euo pipefail
build=${1:-build/bench}
other=${2:-}
runs=${3:-3}
divisor=${4:-1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The least peak, final growth and time of the runs, each measured alone.
best() {
  awk '{ if (NR == 1 || $3 < p) p = $3; if (NR == 1 || $4 < f) f = $4;
         if (NR == 1 || $5 < s) { s = $5; r = $6 }; mb = $2 }
       END { printf "%s %.1f %.1f %.2f %.0f\n", mb, p, f, s, r }' "$1"
}

printf '%-12s %5s | %-30s' scenario MB "this: peak+ final+    s  MB/s"
[ -n "$other" ] && printf ' | %-30s | %s' "other: peak+ final+    s  MB/s" "time this/other"
printf '\n'
for scenario in held-lines held-chunks one-line repeated; do
  : >"$scratch/this"
  : >"$scratch/other"
  for _ in $(seq "$runs"); do
    "$build/bench/relay/relay_memory_bench" "$scenario" "$divisor" >>"$scratch/this"
    if [ -n "$other" ]; then
      "$other/bench/relay/relay_memory_bench" "$scenario" "$divisor" >>"$scratch/other"
    fi
  done
  read -r mb peak final secs rate < <(best "$scratch/this")
  printf '%-12s %5s | %11s %6s %6s %5s' "$scenario" "$mb" "$peak" "$final" "$secs" "$rate"
  if [ -n "$other" ]; then
    read -r _ opeak ofinal osecs orate < <(best "$scratch/other")
    printf ' | %12s %6s %6s %5s | %s' "$opeak" "$ofinal" "$osecs" "$orate" \
      "$(awk -v a="$secs" -v b="$osecs" 'BEGIN { printf "%.2f", a / b }')"
  fi
  printf '\n'
done
echo "peak+, final+: MiB of resident memory over what it was before the run; s: seconds"
