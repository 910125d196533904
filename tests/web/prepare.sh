# shellcheck shell=bash
# Sourced by the browser tests' scripts: skips the test (exit 77) when emscripten,
# Node or Chromium is missing, then readies the source folder for them: the test
# modules installed, build-web/ configured. The caller builds it.
#
# Usage: prepare_page_tests TEST_NAME SOURCE_FOLDER   (sets CHROMIUM, NODE_PATH; cds)
prepare_page_tests() {
    local name=$1 source_folder=$2
    local tool
    CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
    for tool in em++ node npm; do
        if ! command -v "$tool" >/dev/null; then
            echo "$name skipped: $tool is not installed"
            exit 77
        fi
    done
    if [[ ! -x $CHROMIUM ]]; then
        echo "$name skipped: no Chromium at $CHROMIUM"
        exit 77
    fi
    export CHROMIUM
    cd "$source_folder" || exit 1
    # Emscripten's tools need Debian's Node modules whichever node runs them.
    export NODE_PATH=/usr/share/nodejs
    [[ -d tests/web/node_modules ]] || (cd tests/web && npm ci --no-audit --no-fund)
    [[ -f build-web/CMakeCache.txt ]] || cmake --preset web >/dev/null
}
