#!/usr/bin/env bash
# Builds the frame-hash tool natively and for WebAssembly (em++, run under Node) and
# compares the two outputs frame by frame. Arguments go to both runs of the tool,
# e.g. --fields to see which numbers differ, or --bearings.
#
#   tools/wasm-frame-hashes.sh [frame_hashes options]
#
# Needs Debian's emscripten package. The outputs and the frame times of both builds
# are left in build-wasm-check/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
native_build=$root/build
wasm_build=$root/build-wasm-check

if ! command -v em++ >/dev/null 2>&1; then
    echo "wasm-frame-hashes: em++ is missing (apt-get install emscripten)" >&2
    exit 1
fi
# Debian's emscripten finds its JavaScript parser there when node is not Debian's own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cmake -S "$root" -B "$native_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native_build" -j2 --target frame_hashes

# The loader fetches the .wasm unless it runs in Node only; Node 18 and later also
# need fetch switched off for this emscripten's loader.
emcmake cmake -S "$root" -B "$wasm_build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DROTORFIRE_WINDOW=OFF -DROTORFIRE_TESTS=OFF \
    -DCMAKE_EXE_LINKER_FLAGS="-sENVIRONMENT=node" >/dev/null
cmake --build "$wasm_build" -j2 --target frame_hashes

"$native_build/frame_hashes" "$@" >"$wasm_build/native.txt" 2>"$wasm_build/native-time.txt"
node --no-experimental-fetch "$wasm_build/frame_hashes.js" "$@" \
    >"$wasm_build/wasm.txt" 2>"$wasm_build/wasm-time.txt"

echo "native: $(cat "$wasm_build/native-time.txt")"
echo "wasm:   $(cat "$wasm_build/wasm-time.txt")"
echo "sizes:  $(stat -c '%n %s bytes' "$wasm_build/frame_hashes.wasm" "$wasm_build/frame_hashes.js" |
    sed "s|$wasm_build/||g" | paste -sd ',' | sed 's/,/, /g')"
python3 "$root/tools/compare_frame_hashes.py" "$wasm_build/native.txt" "$wasm_build/wasm.txt"
