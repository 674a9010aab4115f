#!/usr/bin/env bash
# Makes the Debian package of a build with cpack, checks its declared dependencies, size and file
# list, runs lintian on it, checks that its copyright file names every npm package and module the
# interface bundles, unpacks it into a temporary folder and starts the unpacked programs the way
# destdir.sh does.
#
#   tests/install/package.sh <build folder> [example working copy]
#
# The example working copy (scripts/make-example.sh) is copied when given, else made afresh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: tests/install/package.sh <build folder> [example working copy]}" && pwd)
example=${2:+$(cd "$2" && pwd)}
source "$here/lib.sh"
# shellcheck source=SCRIPTDIR/../../scripts/node.sh
source "$here/../../scripts/node.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
packages=("$work"/package/*.deb)
[ ${#packages[@]} = 1 ] && [ -f "${packages[0]}" ] || { echo "FAIL: cpack made ${#packages[@]} packages" >&2; exit 1; }
deb=${packages[0]}
dpkg-deb -I "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
fail=0
expect_field() {
  [ "$(field "$1")" = "$2" ] || { echo "FAIL: $1 is '$(field "$1")', not '$2'" >&2; fail=1; }
}
expect_field Package korrin
# The build's version: the product's, then '+' and the commits since it was set.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
product=$(sed -n 's/^project(korrin VERSION \([0-9.]*\) .*/\1/p' "$here/../../CMakeLists.txt")
[[ $version =~ ^${product//./\\.}\+[0-9]+$ ]] ||
  { echo "FAIL: the build's version '$version' is not $product+<commits>" >&2; fail=1; }
expect_field Version "$version"
expect_field Architecture "$(dpkg --print-architecture)"
expect_field Recommends uglifyjs
# Computed from the binaries, so each comes with the lowest version the binaries need.
depends=$(field Depends)
for library in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libcurl4 libarchive13 libbrotli1 \
  libfmt9 libutf8proc2; do
  grep -Eq "(^|, )${library//+/\\+} \(>= [^)]+\)(,|$)" <<<"$depends" ||
    { echo "FAIL: Depends does not name $library with a version: $depends" >&2; fail=1; }
done
[ $fail = 0 ] || exit 1
echo "ok: the package declares its library dependencies and recommends uglifyjs"

# Everything lies under /usr; directories aside, the listing is the installed prefix's.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' |
  sed 's#^\./usr/##' | sort | check_file_list "the package"

# No error and no warning, save the placeholder maintainer's mail host (in the control file and
# the changelog) while it is left as is.
default_maintainer=$(sed -n 's/^set(CPACK_KORRIN_DEFAULT_MAINTAINER "\(.*\)")$/\1/p' \
  "$build/CPackConfig.cmake")
suppress=()
if [ "$(field Maintainer)" = "$default_maintainer" ]; then
  suppress=(--suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog)
fi
if ! lintian --pedantic -I --fail-on error,warning "${suppress[@]}" "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  echo "FAIL: lintian found errors or warnings" >&2
  exit 1
fi
grep -v 'running with root privileges' "$work/lintian.log" || true
echo "ok: lintian reports no error and no warning"

dpkg -x "$deb" "$work/unpacked"
root="$work/unpacked/usr"

# What apt announces is what the files take, give or take the folders and links.
file_kib=$(find "$work/unpacked" -type f -printf '%s\n' | awk '{ sum += $1 } END { printf "%d", sum / 1024 }')
installed_kib=$(field Installed-Size)
if [ $((installed_kib * 100)) -lt $((file_kib * 100)) ] || [ $((installed_kib * 100)) -gt $((file_kib * 103)) ]; then
  echo "FAIL: Installed-Size is $installed_kib KiB for $file_kib KiB of files" >&2
  exit 1
fi
echo "ok: Installed-Size is $installed_kib KiB for $file_kib KiB of files"

# The interface's own dependencies are bundled, and every bundled package is named, at the
# version the lock file holds, in a paragraph of its own.
node - "$here/../../desktop/ui/package-lock.json" "$build/desktop/generated/bundled-packages.json" \
  "$root/share/doc/korrin/copyright" <<'CHECK'
const { readFileSync } = require('node:fs');
const [lockFile, bundledFile, copyrightFile] = process.argv.slice(2);
const lock = JSON.parse(readFileSync(lockFile, 'utf8'));
const bundled = JSON.parse(readFileSync(bundledFile, 'utf8')).map((pkg) => pkg.name);
const copyright = readFileSync(copyrightFile, 'utf8');
const problems = [];
for (const name of Object.keys(lock.packages[''].dependencies)) {
  if (!bundled.includes(name)) problems.push(`${name}, a dependency, is not among the bundled`);
}
for (const name of bundled) {
  const { version } = lock.packages[`node_modules/${name}`];
  const files = `\nFiles: desktop/ui/node_modules/${name}/*\n`;
  const comment = `\nComment: ${name} ${version} from npm,`;
  if (!copyright.includes(files) || !copyright.includes(comment)) {
    problems.push(`the copyright file does not name ${name} ${version}`);
  }
}
if (problems.length > 0) {
  console.error(`FAIL: ${problems.join('; ')}`);
  process.exit(1);
}
console.log(`ok: the copyright file names the ${bundled.length} bundled npm packages`);
CHECK
# The same against the modules of the bundle as the bundler makes it, under the build's lock.
ui="$here/../../desktop/ui"
(cd "$ui" && flock node_modules/.korrin-build.lock node --input-type=module - \
  "$root/share/doc/korrin/copyright" "$(cd "$here/../.." && pwd)" <"$here/bundle-notices.mjs")
[ "$("$root/bin/korrin" --version)" = "korrin $version" ] ||
  { echo "FAIL: korrin --version says '$("$root/bin/korrin" --version)', not 'korrin $version'" >&2; exit 1; }
gzip -dc "$root/share/doc/korrin/changelog.gz" | head -n 1 | grep -qxF "korrin ($version) unstable; urgency=medium" ||
  { echo "FAIL: the changelog's entry is not for $version" >&2; exit 1; }
echo "ok: the package, korrin --version and the changelog say $version"
korrin_starts "$root/bin/korrin" "$root/lib/korrin" "$build/desktop/korrin_screenshot" "$work/korrin"
trimlet_bundles "$root/bin/trimlet" "$work/trimlet" "$example"
