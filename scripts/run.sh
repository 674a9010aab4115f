#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the program's main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-npm.sh
cmake --preset release
cmake --build --preset release
echo "built into build/release"
