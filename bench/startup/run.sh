#!/usr/bin/env bash
# Start-up benchmark of korrin (not a test; never run in CI), beside a bare GTK + WebKitGTK program
# that shows the same main page with WebKit's defaults (korrin_bare_webview).
#
#   bench/startup/run.sh [build folder] [runs]     (default: build/bench, 5 runs)
#
# The build must have KORRIN_STARTUP_PROBE (on in the bench preset): the program then writes
# start-up marks, timed by the page's own clock, on standard error. Each run starts the program on
# a virtual display of its own and measures:
#   first paint  the time from process start to the first frame of the main page that shows the
#                mounted interface. The main page shows its window only 2,000 ms after it has
#                mounted (the splash hand-over); those 2,000 ms are subtracted, so the figure is
#                start-up + page + hand-over work. The bare program shows its window at once.
#   mounted      the time until the interface had been rendered into the page (not yet visible)
#   memory       5 s after the first paint: PSS and RSS summed over the program and every process
#                it started (the WebKit web and network processes), and the program's own PSS.
# Prints every run and the median of each figure. KORRIN_BENCH_ENV="NAME=value ..." adds to the
# environment of both programs (for trying WebKit's own switches).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)
runs=${2:-5}
korrin="$build/desktop/korrin"
bare="$build/bench/startup/korrin_bare_webview"
pages="$root/desktop/ui/dist"
for program in "$korrin" "$bare"; do
  [ -x "$program" ] || { echo "startup bench: $program is missing; build the bench preset" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

tree() { # pid and every descendant
  local p=$1
  echo "$p"
  for child in $(cat /proc/"$p"/task/*/children 2>/dev/null); do tree "$child"; done
}
kb() { awk -v key="$2:" '$1 == key { print $2 }' /proc/"$1"/smaps_rollup 2>/dev/null || echo 0; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mark() { awk -v w="$2" -v m="$3" -v s="$4" '$1 == "korrin-startup" && $2 == w && $3 == m { printf "%.0f\n", $4 - s; exit }' "$1"; }

# run <name> <delay to subtract> <program> [args...]: one start; appends a line to $work/<name>
run() {
  local name=$1 delay=$2
  shift 2
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  mkdir -p "$work/home"
  local start
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  env ${KORRIN_BENCH_ENV:-} DISPLAY=":$(cat "$work/display")" HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/home" XDG_CACHE_HOME="$work/home/cache" XDG_DATA_HOME="$work/home/data" \
    "$@" >/dev/null 2>"$work/marks" &
  pid=$!
  for _ in $(seq 600); do grep -q '^korrin-startup main painted' "$work/marks" && break; sleep 0.05; done
  sleep 5
  local pss=0 rss=0 p
  for p in $(tree "$pid"); do
    pss=$((pss + $(kb "$p" Pss))); rss=$((rss + $(kb "$p" Rss)))
  done
  local own painted mounted
  own=$(kb "$pid" Pss)
  painted=$(mark "$work/marks" main painted $((start / 1000000)))
  mounted=$(mark "$work/marks" main mounted $((start / 1000000)))
  [ -n "$painted" ] || { echo "startup bench: $name never painted its main page" >&2; cat "$work/marks" >&2; exit 1; }
  echo "$((painted - delay)) $mounted $((pss / 1024)) $((rss / 1024)) $((own / 1024))" >>"$work/$name"
  printf '  %-6s first paint %5d ms  mounted %5d ms  PSS %4d MB  RSS %4d MB  own PSS %3d MB\n' \
    "$name" $((painted - delay)) "$mounted" $((pss / 1024)) $((rss / 1024)) $((own / 1024))
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""
  kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; xvfb=""
  rm -rf "$work/display" "$work/home"
}

for n in $(seq "$runs"); do
  echo "run $n"
  run korrin 2000 "$korrin"
  run bare 0 "$bare" "$pages"
done

column() { cut -d' ' -f"$2" "$work/$1" | median; }
echo "median of $runs runs (goals for korrin: first paint 500 ms, PSS 250 MB, own PSS 100 MB):"
for name in korrin bare; do
  printf '  %-6s first paint %5s ms  mounted %5s ms  PSS %4s MB  RSS %4s MB  own PSS %3s MB\n' "$name" \
    "$(column "$name" 1)" "$(column "$name" 2)" "$(column "$name" 3)" "$(column "$name" 4)" "$(column "$name" 5)"
done
awk -v a="$(column korrin 1)" -v b="$(column bare 1)" -v c="$(column korrin 3)" -v d="$(column bare 3)" \
  'BEGIN { printf "  korrin / bare: first paint %.2f, PSS %.2f\n", a / b, c / d }'
