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
chromium=${CHROMIUM:-/usr/bin/chromium}

for tool in em++ node npm; do
    if ! command -v "$tool" >/dev/null; then
        echo "web test skipped: $tool is not installed"
        exit 77
    fi
done
if [[ ! -x $chromium ]]; then
    echo "web test skipped: no Chromium at $chromium"
    exit 77
fi

cd "$source_folder"
# Emscripten's tools need Debian's Node modules whichever node runs them.
export NODE_PATH=/usr/share/nodejs
[[ -d tests/web/node_modules ]] || (cd tests/web && npm ci --no-audit --no-fund)
[[ -f build-web/CMakeCache.txt ]] || cmake --preset web >/dev/null
cmake --build build-web -j 2
export CHROMIUM=$chromium
node tests/web/web_test.mjs build-web "$artifacts"
node tests/web/touch_test.mjs build-web "$artifacts/touch"
node tests/web/flight_log_test.mjs build-web "$artifacts/flight_log"
node tests/web/install_test.mjs build-web
