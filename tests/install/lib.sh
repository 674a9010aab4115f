# Shared by the install tests: what an installed prefix holds, and the checks that the installed
# programs run. Source it; the functions fail the calling script through `set -e`.

# The files and links an installed prefix holds, relative to the prefix, sorted.
expected_files() {
  cat <<'LIST'
bin/korrin -> ../lib/korrin/korrin
bin/trimlet -> ../lib/korrin/bin/trimlet
lib/korrin/bin/trimlet
lib/korrin/korrin
lib/korrin/korrin_keeper
lib/korrin/resources/trimlet/oriel-boot.json
lib/korrin/resources/trimlet/oriel-list.json
lib/korrin/resources/trimlet/sablon-list.json
share/applications/korrin.desktop
share/doc/korrin/changelog.gz
share/doc/korrin/copyright
share/icons/hicolor/128x128/apps/korrin.png
share/icons/hicolor/256x256/apps/korrin.png
share/icons/hicolor/32x32/apps/korrin.png
share/man/man1/korrin.1.gz
share/man/man1/trimlet.1.gz
LIST
}

# Fails with a diff unless the listing on standard input is the expected one.
check_file_list() {
  local what=$1
  if ! diff -u <(expected_files) - >&2; then
    echo "FAIL: $what does not hold the expected files" >&2
    return 1
  fi
  echo "ok: $what holds the expected files and launchers"
}

# Starts korrin through its launcher on a virtual display of its own, with a fresh configuration
# folder, and waits until the main window is shown after the splash; then checks that the default
# list files came from resources/ beside the real program, and ends it.
#   korrin_starts <launcher> <program folder> <korrin_screenshot> <work folder>
korrin_starts() {
  local launcher=$1 program_dir=$2 screenshot=$3 work=$4
  mkdir -p "$work/runtime" "$work/config"
  chmod 700 "$work/runtime"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  local xvfb_pid=$!
  until [ -s "$work/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "FAIL: Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  local display=":$(cat "$work/display")"
  DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
    "$launcher" >"$work/korrin.log" 2>&1 &
  local korrin_pid=$!
  local shown=0
  DISPLAY="$display" "$screenshot" "$work/main-window.png" --when-shown 1280x900 && shown=1
  # The interface loads the lists once it is mounted, before the splash hands over.
  local lists="$work/config/korrin/trimlet" name ok=$shown
  if [ $shown = 1 ]; then
    for name in sablon-list.json oriel-list.json oriel-boot.json; do
      cmp -s "$lists/$name" "$program_dir/resources/trimlet/$name" || ok=0
    done
  fi
  kill "$korrin_pid" 2>/dev/null || true
  wait "$korrin_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  if [ $shown != 1 ]; then
    echo "FAIL: $launcher showed no main window; its output:" >&2
    cat "$work/korrin.log" >&2
    return 1
  fi
  if [ $ok != 1 ]; then
    echo "FAIL: $launcher did not make its list files from $program_dir/resources/trimlet" >&2
    ls -l "$lists" >&2 || true
    return 1
  fi
  echo "ok: $launcher showed its main window and found resources/ beside $program_dir/korrin"
}

# Runs `trimlet -p` through its launcher on an example working copy and checks the bundles. The
# copy is made afresh, or copied from <example> (made by scripts/make-example.sh) when given.
#   trimlet_bundles <launcher> <work folder> [example]
trimlet_bundles() {
  local launcher=$1 work=$2 example=${3:-} repo
  if [ -n "$example" ]; then
    mkdir -p "$work"
    cp -r "$example" "$work/example"
  else
    repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    bash "$repo/scripts/make-example.sh" "$work/example" >/dev/null
  fi
  local oriel="$work/example/oriel" bundle
  local bundles=(system-boot.js system.js system-styles.css system-boot-debug.js system-debug.js
    system-styles-debug.css)
  for bundle in "${bundles[@]}"; do rm -f "$oriel/$bundle"; done
  mkdir -p "$work/example/tmp"
  ORPATH="$oriel" TMPDIR="$work/example/tmp" "$launcher" -p >"$work/trimlet.log" 2>&1 || {
    echo "FAIL: $launcher -p failed; its output:" >&2
    cat "$work/trimlet.log" >&2
    return 1
  }
  for bundle in "${bundles[@]}"; do
    [ -s "$oriel/$bundle" ] || { echo "FAIL: $launcher -p wrote no $bundle" >&2; return 1; }
  done
  echo "ok: $launcher -p built the Oriel bundles of the example working copy"
}
