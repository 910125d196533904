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
# shellcheck source-path=SCRIPTDIR source=prepare.sh
. "$(dirname "${BASH_SOURCE[0]}")/prepare.sh"
prepare_page_tests "watch test" "$source_folder"
cmake --build build-web -j 2
node tests/web/watch_test.mjs "$server" build-web tests/demos "$artifacts"
