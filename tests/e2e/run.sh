#!/usr/bin/env bash
# Runs the end-to-end suite: the real korrin, each instance on a virtual display (Xvfb) of its own
# that the harness starts on a free display number and stops by pid, driven through WebKitWebDriver.
#
#   tests/e2e/run.sh <build folder>     screenshots go to <build folder>/e2e/
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: tests/e2e/run.sh <build folder>}" && pwd)
source "$here/../../scripts/node.sh"

export KORRIN_BIN="$build/desktop/korrin"
export KORRIN_SCREENSHOT="$build/desktop/korrin_screenshot"
# The same program as a build without WebDriver makes it, started without WebDriver.
if [ -x "$build/desktop/korrin_without_webdriver" ]; then
  export KORRIN_NO_WEBDRIVER_BIN="$build/desktop/korrin_without_webdriver"
fi
export KORRIN_E2E_OUT="$build/e2e"
for tool in "$KORRIN_BIN" "$KORRIN_SCREENSHOT"; do
  [ -x "$tool" ] || { echo "e2e: $tool is missing; build the desktop program first" >&2; exit 1; }
done
for program in Xvfb WebKitWebDriver node; do
  command -v "$program" >/dev/null || { echo "e2e: $program is not installed" >&2; exit 1; }
done
mkdir -p "$KORRIN_E2E_OUT"

cd "$here"
shopt -s nullglob
files=(./*.test.mjs)
node --test --test-concurrency=2 "${files[@]}"
echo "e2e screenshots: $KORRIN_E2E_OUT"
