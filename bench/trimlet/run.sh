#!/usr/bin/env bash
# trimlet's peak resident memory over a list that names one 100 KiB script many times (10,000 by
# default), and over one 256 MiB script, with this build's trimlet and, when given, another build's (for example one of an
# earlier commit), the best of the runs of each.
#   bench/trimlet/run.sh [build folder] [other build folder] [runs] [times]
# The build folder holds bench/trimlet/trimlet_memory_bench (`cmake --preset bench`); the other
# needs only minifier/trimlet.
set -euo pipefail
build=${1:-build/bench}
other=${2:-}
runs=${3:-3}
times=${4:-10000}
bench="$build/bench/trimlet/trimlet_memory_bench"

# The least peak of the runs: "<bundle MiB> <peak MiB>".
best() {
  for _ in $(seq "$runs"); do "$bench" "$1" "$2" "$times"; done |
    awk '{ if (NR == 1 || $3 < p) p = $3; mb = $2 } END { printf "%s %s\n", mb, p }'
}

printf '%-9s %9s | %9s' scenario "bundle MB" "this peak"
[ -n "$other" ] && printf ' | %10s' "other peak"
printf '\n'
for scenario in fallback minified one-large; do
  read -r mb peak < <(best "$build/minifier/trimlet" "$scenario")
  printf '%-9s %9s | %9s' "$scenario" "$mb" "$peak"
  if [ -n "$other" ]; then
    read -r _ opeak < <(best "$other/minifier/trimlet" "$scenario")
    printf ' | %10s' "$opeak"
  fi
  printf '\n'
done
echo "MB: MiB; peak: trimlet's peak resident memory in MiB"
