#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
source scripts/node.sh
bash scripts/install-npm.sh
cmake --preset release
cmake --build --preset release
echo "built into build/release"

# --- trimlet: bundle an example working copy -------------------------------------------------
# The staging folder sits beside the sources: trimlet moves its bundles into place by renaming,
# which never crosses file systems.
example="$PWD/build/example"
bash scripts/make-example.sh "$example"
mkdir -p "$example/tmp"
ORPATH="$example/oriel" TMPDIR="$example/tmp" build/release/minifier/trimlet -p
ORPATH="$example/oriel" TMPDIR="$example/tmp" build/release/minifier/trimlet -i
echo "trimlet wrote the Oriel bundles (system-boot.js, system.js, system-styles.css and their -debug"
echo "twins) into $example/oriel and the Sablon bundles (ux.js, system.js and twins) into"
echo "$example/sablon/app"

# --- korrin: the desktop program ----------------------------------------------------------------
# ORPATH points at the example working copy unless it is set already. On a machine without a
# display, korrin runs on a virtual one (Xvfb) until the splash has handed over to the main window,
# whose screenshot is saved; then both are stopped.
export ORPATH="${ORPATH:-$example/oriel}"
korrin="$PWD/build/release/desktop/korrin"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "starting korrin (ORPATH=$ORPATH); it ends when its last window closes"
  exec "$korrin"
fi
shot="$PWD/build/release/korrin-main-window.png"
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
stop_display() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"; }
trap stop_display EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"
DISPLAY="$display" XDG_RUNTIME_DIR="$work" "$korrin" >/dev/null 2>&1 &
korrin_pid=$!
DISPLAY="$display" build/release/desktop/korrin_screenshot "$shot" --when-shown 1280x900
kill "$korrin_pid" 2>/dev/null || true
wait "$korrin_pid" 2>/dev/null || true
echo "no display here: korrin ran on a virtual display; its main window after the splash: $shot"
