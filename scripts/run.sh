#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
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
