#!/usr/bin/env bash
# Builds a small project that takes its version from cmake/version.cmake in a fresh git history:
# each new commit gives a higher Debian version, a new project version starts its count again, a
# build configures again by itself when a commit is made, and a tree without history still builds.
#
#   cmake/tests/version_test.sh <cmake/version.cmake>
set -euo pipefail
module=$(realpath "${1:?usage: version_test.sh <cmake/version.cmake>}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/a trée"
mkdir -p "$tree"
cd "$tree"
git init -q
git config user.email test@localhost
git config user.name test
project() {
  cat >CMakeLists.txt <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(korrin VERSION $1 LANGUAGES NONE)
include("$module")
file(WRITE \${CMAKE_BINARY_DIR}/version "\${KORRIN_BUILD_VERSION}")
add_custom_target(noop ALL)
CMAKE
}
commit() { echo "$1" >>file; git add -A; git commit -qm "$1"; }
version() { cat build/version; }
fail() { echo "FAIL: $*" >&2; exit 1; }

project 1.2.3
commit first
cmake -S . -B build -G Ninja >/dev/null
[ "$(version)" = "1.2.3+0" ] || fail "the commit that sets the version built $(version), not 1.2.3+0"
earlier=$(version)
commit second
# The build notices the commit and configures again.
cmake --build build >/dev/null
[ "$(version)" = "1.2.3+1" ] || fail "after one more commit the build made $(version), not 1.2.3+1"
dpkg --compare-versions "$(version)" gt "$earlier" || fail "$(version) is not above $earlier"
dpkg --compare-versions "$(version)" gt 1.2.3 || fail "$(version) is not above 1.2.3"
earlier=$(version)

project 1.3.0
commit "a new version"
cmake --build build >/dev/null
[ "$(version)" = "1.3.0+0" ] || fail "a new project version built $(version), not 1.3.0+0"
dpkg --compare-versions "$(version)" gt "$earlier" || fail "$(version) is not above $earlier"

# A copy without its history.
rm -rf build .git
cmake -S . -B build -G Ninja >/dev/null
[ "$(version)" = "1.3.0+0" ] || fail "a tree without history built $(version), not 1.3.0+0"
echo "ok: each commit builds a higher version"
