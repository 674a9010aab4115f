#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test:
# unit tests (debug), the same under address+undefined sanitizers, the fuzzers for a bounded time,
# the end-to-end suite under a virtual display, and the installed programs: from `cmake --install`
# and from the Debian package, both made from the debug build; last, scripts/run.sh on a copy of the
# tree with Debian 12's own Node.js as the only one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
source scripts/node.sh
bash scripts/install-npm.sh
(cd desktop/ui && npm test)

cmake --preset debug
cmake --build --preset debug
ctest --preset debug

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
bash fuzz/run.sh build/sanitize

bash scripts/test-windows.sh

if [ -x tests/e2e/run.sh ]; then
  tests/e2e/run.sh build/debug
fi
# One example working copy for both: making it takes longer than either test.
rm -rf build/install-example
bash scripts/make-example.sh build/install-example >/dev/null
tests/install/destdir.sh build/debug build/install-example
tests/install/package.sh build/debug build/install-example
tests/install/debian-node.sh build/debian-node
echo "all tests passed"
