#!/usr/bin/env bash
# Compares the native and the WebAssembly builds of the game frame by frame: the
# frame-hash tool, built natively and for Node with emscripten, prints a hash of
# the picture and of every number for each frame of eight fixed runs, of every
# demo of tests/demos/ and of the state files of tests/states/ loaded and flown on,
# and the two outputs must be the same line for line. Then both project every point
# within viewing range (--bearings): every bearing and radar offset, from the game's
# own arctangent, sine and cosine, must be the same too.
#
#   tools/wasm-frame-hashes.sh [--native DIR] [--web DIR] [frame_hashes options]
#
# DIR default to build/ and build-web/ (the release and web presets). Without
# options the tool runs its eight runs and then the demos. The outputs and the
# frame times are left in the web build's folder. Exit status 1 when they differ.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
native_build=$root/build
web_build=$root/build-web
while [[ $# -gt 0 ]]; do
    case $1 in
        --native) native_build=$2 && shift 2 ;;
        --web) web_build=$2 && shift 2 ;;
        *) break ;;
    esac
done

if ! command -v em++ >/dev/null 2>&1; then
    echo "wasm-frame-hashes: em++ is missing (apt-get install emscripten)" >&2
    exit 77
fi
# Debian's emscripten finds its JavaScript parser there when node is not Debian's own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

[[ -f $native_build/CMakeCache.txt ]] || cmake --preset release -S "$root" >/dev/null
cmake --build "$native_build" -j2 --target frame_hashes >/dev/null
if [[ ! -f $web_build/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset web >/dev/null)
fi
cmake --build "$web_build" -j2 --target frame_hashes >/dev/null

run_both() {
    "$native_build/frame_hashes" "$@" >"$web_build/native.txt" 2>"$web_build/native-time.txt"
    # Node 18 and later need fetch switched off for this emscripten's loader.
    node --no-experimental-fetch "$web_build/frame_hashes.js" "$@" \
        >"$web_build/wasm.txt" 2>"$web_build/wasm-time.txt"
    echo "native: $(tail -n 1 "$web_build/native-time.txt")"
    echo "wasm:   $(tail -n 1 "$web_build/wasm-time.txt")"
    python3 "$root/tools/compare_frame_hashes.py" "$web_build/native.txt" "$web_build/wasm.txt"
}

if [[ $# -gt 0 ]]; then
    run_both "$@"
    exit
fi
echo "== eight fixed runs"
run_both
echo "== the demo corpus"
run_both --demos "$root"/tests/demos/*.demo
grep -c 'meets its final checkpoint' "$web_build/wasm.txt" | xargs -I{} echo "{} demos meet their final checkpoint in the WebAssembly build"
echo "== the state files"
run_both --states "$root"/tests/states/*
echo "the state files load in the WebAssembly build as natively"
echo "== every projection within viewing range"
run_both --bearings
