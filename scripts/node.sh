# shellcheck shell=bash
# Sourced by the setup, build and test scripts: puts a Node.js that the interface's tools run on
# first on PATH. The locked Vite, rolldown, @vitejs/plugin-react and jsdom need Node ^20.19.0 or
# >=22.12.0 (cmake/node.cmake holds the same bounds). A machine whose own node is older (Debian 12
# ships 18) or missing gets the Node.js and npm pinned in scripts/node/package-lock.json from the
# npm registry into build/node/, installed once with the machine's npm; a machine whose node fits
# keeps its own.

# Whether a `node --version` (vMAJOR.MINOR.PATCH) is one the tools run on.
korrin_node_fits() {
  local major minor
  IFS=. read -r major minor _ <<<"${1#v}"
  [[ $major =~ ^[0-9]+$ && $minor =~ ^[0-9]+$ ]] || return 1
  ((major == 20 && minor >= 19)) || ((major == 22 && minor >= 12)) || ((major > 22))
}

korrin_use_fitting_node() {
  local root dir lock version
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  dir="$root/build/node"
  lock="$root/scripts/node/package-lock.json"
  version=$(node --version 2>/dev/null || true)
  korrin_node_fits "$version" && return 0
  # installed.json is the lock of the last install that finished.
  if ! cmp -s "$lock" "$dir/installed.json"; then
    echo "node ${version:-(none)} is older than the interface's tools need:" \
      "installing the Node.js of scripts/node/package-lock.json into build/node/"
    command -v npm >/dev/null || { echo "npm is missing: run scripts/install-deps.sh" >&2; return 1; }
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$root/scripts/node/package.json" "$lock" "$dir/"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$lock" "$dir/installed.json"
  fi
  export PATH="$dir/node_modules/.bin:$PATH"
  echo "using node $(node --version) from build/node/"
}

korrin_use_fitting_node
