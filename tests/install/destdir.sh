#!/usr/bin/env bash
# Installs a build into a temporary prefix under DESTDIR, then starts the installed korrin through
# its launcher until its main window shows, and runs the installed trimlet on an example working
# copy.
#
#   tests/install/destdir.sh <build folder> [example working copy]
#
# The example working copy (scripts/make-example.sh) is copied when given, else made afresh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: tests/install/destdir.sh <build folder> [example working copy]}" && pwd)
example=${2:+$(cd "$2" && pwd)}
source "$here/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/korrin-test
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$work/root$prefix"

(cd "$root" && find . -type l -printf '%P -> %l\n' -o ! -type d -printf '%P\n' | sort) |
  check_file_list "the installed prefix"
korrin_starts "$root/bin/korrin" "$root/lib/korrin" "$build/desktop/korrin_screenshot" "$work/korrin"
trimlet_bundles "$root/bin/trimlet" "$work/trimlet" "$example"
