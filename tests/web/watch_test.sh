#!/usr/bin/env bash
# Builds the browser version into build-web/ (nothing to do when it is up to date),
# then watches a flight from the score server's board in headless Chromium:
# tests/web/watch_test.mjs.
#
# Usage: watch_test.sh SOURCE_FOLDER SERVER_BINARY ARTIFACT_FOLDER
# Exit status 77 (skipped) when emscripten, Node or Chromium is not installed.
set -euo pipefail

source_folder=${1:?usage: watch_test.sh SOURCE_FOLDER SERVER_BINARY ARTIFACT_FOLDER}
server=${2:?usage: watch_test.sh SOURCE_FOLDER SERVER_BINARY ARTIFACT_FOLDER}
artifacts=${3:?usage: watch_test.sh SOURCE_FOLDER SERVER_BINARY ARTIFACT_FOLDER}
chromium=${CHROMIUM:-/usr/bin/chromium}

for tool in em++ node npm; do
    if ! command -v "$tool" >/dev/null; then
        echo "watch test skipped: $tool is not installed"
        exit 77
    fi
done
if [[ ! -x $chromium ]]; then
    echo "watch test skipped: no Chromium at $chromium"
    exit 77
fi

cd "$source_folder"
export NODE_PATH=/usr/share/nodejs
[[ -d tests/web/node_modules ]] || (cd tests/web && npm ci --no-audit --no-fund)
[[ -f build-web/CMakeCache.txt ]] || cmake --preset web >/dev/null
cmake --build build-web -j 2
export CHROMIUM=$chromium
node tests/web/watch_test.mjs "$server" build-web tests/demos "$artifacts"
