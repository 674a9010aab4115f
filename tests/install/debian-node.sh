#!/usr/bin/env bash
# Sets up, builds and runs the programs as the README says (`bash scripts/run.sh`) on a copy of the
# source tree, with Debian 12's own Node.js and npm as the only ones: their packages, and what they
# need that the machine lacks, come from the Debian archive unpacked into the work folder, and the
# run happens in a bubblewrap sandbox where they take the place of the machine's Node.js, so nothing
# on the machine changes. Passes when the run saved the main window's screenshot.
#
#   tests/install/debian-node.sh <work folder>
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "${1:?usage: tests/install/debian-node.sh <work folder>}"
work=$(cd "$1" && pwd)
root="$work/root"
# A blank and a letter beyond ASCII in the tree's path: every step must take it as one word.
tree="$work/my trée"

# Debian's node loads some of its own modules from /usr/share/nodejs, which the sandbox replaces:
# its packages are those a machine with nothing installed would install for Node.js 18 and npm,
# less what this machine has at the same version outside that folder, plus this machine's own
# packages in that folder.
version=$(apt-cache madison nodejs | awk -F' *[|] *' '$2 ~ /^18\./ && /Packages/ { print $2; exit }')
[ -n "$version" ] || { echo "FAIL: the Debian archive offers no Node.js 18" >&2; exit 1; }
installed() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }
declare -A owners=() wanted=()
while read -r package; do
  owners[$package]=$(installed "$package")
done < <(dpkg-query -S /usr/share/nodejs | sed 's#: /usr/share/nodejs$##' | tr ',' '\n' | tr -d ' ')
while read -r package package_version; do
  case $package in
    nodejs | libnode* | npm) ;;
    *) [ -n "${owners[$package]:-}" ] || [ "$(installed "$package")" != "$package_version" ] || continue ;;
  esac
  wanted[$package]=$package_version
done < <(apt-get -s -o Dir::State::status=/dev/null install --no-install-recommends \
  "nodejs=$version" npm | awk '$1 == "Inst" { print $2, substr($3, 2) }')
for package in "${!owners[@]}"; do
  [ -n "${wanted[$package]:-}" ] || wanted[$package]=${owners[$package]}
done
rm -rf "${work:?}/debs" "$root" "${work:?}/libs" "${work:?}/bin" "$tree" "${work:?}/home"
mkdir -p "$work/debs" "$root" "$work/libs" "$work/bin" "$work/home"
downloads=()
for package in "${!wanted[@]}"; do downloads+=("$package=${wanted[$package]}"); done
(cd "$work/debs" && apt-get download -qq "${downloads[@]}")
for deb in "$work"/debs/*.deb; do dpkg-deb -x "$deb" "$root"; done
# Links into /usr/share/javascript, which the sandbox keeps, become copies of what they name.
while IFS= read -r -d '' link; do
  target=$(realpath -m "$link")
  if [[ $target == "$root/usr/share/javascript/"* ]]; then
    rm "$link"
    cp -rL "$target" "$link"
  fi
done < <(find "$root/usr/share/nodejs" -type l -print0)
echo "unpacked ${#downloads[@]} Debian packages for Node.js $version"

# The shared libraries among them (libnode and what the machine lacks) are found through
# LD_LIBRARY_PATH.
find "$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" -maxdepth 1 -name '*.so.*' \
  -exec cp -a -t "$work/libs" {} +
cat >"$work/bin/npm" <<NPM
#!/bin/sh
exec node /usr/share/nodejs/npm/bin/npm-cli.js "\$@"
NPM
chmod +x "$work/bin/npm"

# The source tree as a fresh clone would have it, uncommitted changes included.
mkdir -p "$tree"
git -C "$repo" ls-files -z --cached --others --exclude-standard |
  (cd "$repo" && tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) |
  tar -C "$tree" -xf -

# Debian's node takes the place of every node on PATH.
sandbox=(bwrap --die-with-parent --ro-bind / / --dev-bind /dev /dev --proc /proc --tmpfs /tmp
  --bind "$work" "$work" --ro-bind "$root/usr/share/nodejs" /usr/share/nodejs)
while read -r node; do
  sandbox+=(--ro-bind "$root/usr/bin/node" "$(realpath "$node")")
done < <(type -ap node)
sandbox+=(--setenv PATH "$work/bin:$PATH" --setenv LD_LIBRARY_PATH "$work/libs"
  --setenv HOME "$work/home" --unsetenv DISPLAY --unsetenv WAYLAND_DISPLAY --unsetenv ORPATH
  --chdir "$tree")

node_version=$("${sandbox[@]}" node --version)
[ "$node_version" = "v${version%%+*}" ] ||
  { echo "FAIL: node in the sandbox is $node_version, not Debian's ${version%%+*}" >&2; exit 1; }
npm_version=$("${sandbox[@]}" npm --version)
echo "ok: the sandbox's only node is Debian's $node_version, with its npm $npm_version"

# Before the set-up, the build refuses that node and says what to do.
if "${sandbox[@]}" cmake --preset release >"$work/configure.log" 2>&1 ||
  ! tr -s ' \n' '  ' <"$work/configure.log" | grep -q 'scripts/install-npm.sh` installs one'; then
  cat "$work/configure.log" >&2
  echo "FAIL: the build did not refuse node $node_version with a message" >&2
  exit 1
fi
rm -rf "$tree/build"
echo "ok: without the set-up, the build refuses node $node_version and says what to do"

"${sandbox[@]}" bash scripts/run.sh >"$work/run.log" 2>&1 || {
  tail -n 60 "$work/run.log" >&2
  echo "FAIL: scripts/run.sh failed on Debian's Node.js $node_version (log: $work/run.log)" >&2
  exit 1
}
shot="$tree/build/release/korrin-main-window.png"
[ -s "$shot" ] || { echo "FAIL: scripts/run.sh saved no screenshot" >&2; exit 1; }
[ -x "$tree/build/node/node_modules/.bin/node" ] ||
  { echo "FAIL: scripts/run.sh did not install a Node.js of its own into build/node/" >&2; exit 1; }
echo "ok: scripts/run.sh set up, built and showed the main window on Debian's Node.js" \
  "$node_version: $shot"
