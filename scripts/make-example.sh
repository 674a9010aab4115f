#!/usr/bin/env bash
# Generates an example working copy for trimlet: <folder>/oriel (the ORPATH tree) holding every file
# of trimlet's built-in lists with small script and style contents, beside it sablon/app (the
# Sablon module) and ext-6.6.0 (the part of the Ext JS SDK the style bundle takes). Run again at
# any time: it rewrites the sources and leaves bundles already built in place.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <folder>" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
root=$1
orpath="$root/oriel"
mkdir -p "$orpath" "$root/sablon/app"

# The rows of the built-in lists, as the program holds them.
mapfile -t rows < <(grep -o '"\$ORPATH/[^"]*"' "$here/minifier/src/main/builtin_lists.cc" | tr -d '"' | sort -u)

for row in "${rows[@]}"; do
  relative=${row#\$ORPATH/}
  file="$orpath/$relative"
  mkdir -p "$(dirname "$file")"
  base=$(basename "$relative")
  stem=${base%%.*}
  case "$base" in
    *.js)
      # A class per file, named after its path, with a little logic the minifier can shorten.
      class=$(printf '%s' "${relative%.js}" | sed -e 's#^\.\./##' -e 's#[^A-Za-z0-9/]#_#g' -e 's#/#.#g')
      cat > "$file" <<JS
// $relative
Ext.define('Oriel.$class', {
    singleton: true,

    describe: function (prefix) {
        var label = prefix + ' $stem';
        return label.toUpperCase();
    }
});
JS
      ;;
    *.css)
      selector=$(printf '%s' "$stem" | sed 's#[^A-Za-z0-9-]#-#g')
      cat > "$file" <<CSS
/* $relative */
.$selector {
    color: #ffffff;
    margin: 0px 0px 0px 0px;
    padding: 0.50em;
}
CSS
      ;;
  esac
done
echo "example working copy in $root (ORPATH=$orpath, ${#rows[@]} source files)"
