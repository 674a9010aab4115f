#!/usr/bin/env bash
# Start-up benchmark of korrin (not a test; never run in CI).
#
#   bench/startup/run.sh [build folder] [runs]     (default: build/bench, 5 runs)
#
# For each run, on a virtual display of its own: the time from process start until the main window
# is shown and painted (this includes the main page's fixed 2,000 ms splash delay, which is
# reported apart), and after 5 s of idling the memory of korrin and its WebKit processes: PSS and
# RSS summed over the process tree, and korrin's own PSS. Prints the median of each.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)
runs=${2:-5}
korrin="$build/desktop/korrin"
shot="$build/desktop/korrin_screenshot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() { # pid and every descendant
  local pid=$1
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree "$child"; done
}
kb() { awk -v key="$2:" '$1 == key { print $2 }' /proc/"$1"/smaps_rollup 2>/dev/null || echo 0; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for run in $(seq "$runs"); do
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
  start=$(date +%s%N)
  XDG_RUNTIME_DIR="$work" "$korrin" >/dev/null 2>&1 &
  pid=$!
  "$shot" "$work/main.png" --when-shown 1280x900
  shown=$(( ($(date +%s%N) - start) / 1000000 ))
  sleep 5
  pss=0 rss=0
  for p in $(tree "$pid"); do
    pss=$((pss + $(kb "$p" Pss))); rss=$((rss + $(kb "$p" Rss)))
  done
  own=$(kb "$pid" Pss)
  echo "$shown $((pss / 1024)) $((rss / 1024)) $((own / 1024))" >>"$work/results"
  echo "run $run: main window painted after ${shown} ms; PSS $((pss / 1024)) MB, RSS $((rss / 1024)) MB, korrin alone PSS $((own / 1024)) MB"
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true
  rm -f "$work/display"
done

shown=$(cut -d' ' -f1 "$work/results" | median)
echo "median of $runs: main window painted after ${shown} ms (of which 2,000 ms is the page's splash delay," \
  "so the page itself took about $((${shown%.*} - 2000)) ms);" \
  "PSS $(cut -d' ' -f2 "$work/results" | median) MB, RSS $(cut -d' ' -f3 "$work/results" | median) MB," \
  "korrin alone PSS $(cut -d' ' -f4 "$work/results" | median) MB (goals: 500 ms, 250 MB, 100 MB)"
