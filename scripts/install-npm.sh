#!/usr/bin/env bash
# Installs the npm packages of every package.json in the tree (interface, end-to-end client,
# test corpora, benchmark peers) from their lock files, with a Node.js the interface's tools run on
# (scripts/node.sh). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node.sh
for dir in desktop/ui tests/e2e minifier/tests/corpus; do
  if [ -f "$dir/package.json" ]; then
    if [ -f "$dir/package-lock.json" ]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    else
      (cd "$dir" && npm install --no-audit --no-fund --loglevel=error)
    fi
  fi
done
