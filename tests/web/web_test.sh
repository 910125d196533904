#!/usr/bin/env bash
# Builds the browser version into build-web/ (as `make web` does; nothing to do
# when it is up to date) and plays it in headless Chromium: tests/web/web_test.mjs,
# then by touch, with a game controller and with settings kept in the page:
# tests/web/touch_test.mjs; the flight log kept in the page's IndexedDB:
# tests/web/flight_log_test.mjs; then installs it and plays it offline:
# tests/web/install_test.mjs.
#
# Usage: web_test.sh SOURCE_FOLDER ARTIFACT_FOLDER
# Exit status 77 (skipped) when emscripten, Node or Chromium is not installed.
set -euo pipefail

source_folder=${1:?usage: web_test.sh SOURCE_FOLDER ARTIFACT_FOLDER}
artifacts=${2:?usage: web_test.sh SOURCE_FOLDER ARTIFACT_FOLDER}
# shellcheck source-path=SCRIPTDIR source=prepare.sh
. "$(dirname "${BASH_SOURCE[0]}")/prepare.sh"
prepare_page_tests "web test" "$source_folder"

# Each step's output is kept and shown at the end; a failing step's last lines come
# first, so a log cut short after its first lines still says what failed.
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
step() {
    local name=$1 status=0
    shift
    "$@" >"$output/step" 2>&1 || status=$?
    if ((status == 0)); then
        cat "$output/step" >>"$output/all"
        return
    fi
    if ((status == 124)); then echo "web test: $name did not finish in its time"; fi
    echo "web test: FAILED in $name; its last lines:"
    tail -n 25 "$output/step" | sed 's/^/    /'
    echo "== all the web test printed"
    cat "$output/all" "$output/step"
    exit 1
}
step "the page's build" cmake --build build-web -j 2
# Each browser test has its own time (a few times what it takes here), so that one
# that hangs is named, well inside the whole test's time.
step web_test.mjs timeout 300 node tests/web/web_test.mjs build-web "$artifacts"
step touch_test.mjs timeout 240 node tests/web/touch_test.mjs build-web "$artifacts/touch"
step flight_log_test.mjs timeout 240 node tests/web/flight_log_test.mjs build-web \
    "$artifacts/flight_log"
step install_test.mjs timeout 180 node tests/web/install_test.mjs build-web
cat "$output/all"
