#!/usr/bin/env bash
# Cross-builds the Windows programs and tests with mingw-w64 (preset `windows`) and runs the tests
# under wine, with a wine prefix inside the build folder and no display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows

cmake --preset windows
cmake --build --preset windows

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all DISPLAY=
# The first start makes the prefix; later ones reuse it.
"$wine" cmd /C exit >/dev/null 2>&1 || true

# A working copy for the run of trimlet.exe, handed over as a path on wine's Z: drive.
example="$PWD/$build/example"
rm -rf "$example"
bash scripts/make-example.sh "$example" >/dev/null
export KORRIN_EXAMPLE_ROOT="Z:${example//\//\\}"

status=0
ctest --preset windows || status=$?
# Leaves once the prefix's wine server has ended, so nothing of the run stays behind.
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] && "$wineserver" -w || true
exit $status
