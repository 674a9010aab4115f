# shellcheck shell=bash
# Sourced by what runs on a deliberately loaded machine: `start_busy_loops NAME` runs one busy loop
# per processor until the script ends; the loops are started and ended by their pids.
busy_loops=()
stop_busy_loops() {
  for pid in "${busy_loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy_loops[@]}"; do wait "$pid" 2>/dev/null || true; done
}
start_busy_loops() {
  trap stop_busy_loops EXIT
  for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    busy_loops+=("$!")
  done
  echo "$1: ${#busy_loops[@]} busy loops running (pids ${busy_loops[*]})"
}
