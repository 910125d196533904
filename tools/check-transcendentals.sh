#!/usr/bin/env bash
# Fails when a build of the product takes a sine, cosine, tangent or arctangent from
# anywhere but the game's own routines (base/trigonometry.h): the C library's sin, cos,
# sincos, tan, atan or atan2 in their double, float and long double forms, or the x87's
# fsin, fcos, fsincos, fptan and fpatan, whose last bits differ between processors.
#
#   tools/check-transcendentals.sh EXECUTABLE...    the game (ELF, or PE for Windows)
#   tools/check-transcendentals.sh --web BUILD_WEB  the browser's rotorfire.wasm
#
# The product is the game, the browser's module and the Windows build. Tests and tools
# that compare with the C library or binary128 are exempt and not given to this check:
# base_tests (tests/base/trigonometry_test.cpp), world_tests (the radar test of
# tests/world/projection_test.cpp), trig_reference, trig_compare and trig_bench.
#
# A WebAssembly module keeps no names, so the browser's module is linked again the way
# its build linked it, with the linker's list of what it took from each library; the
# result must be the same file. Exit status 77 when that build or em++ is missing.
set -euo pipefail

functions='(sin|cos|tan|sincos|atan|atan2)[fl]?'
# musl's pieces of them, which a module holds even when the call itself was inlined.
kernels='__(sin|cos|tan)(df|f|l)?|__rem_pio2(f|l|_large)?'
instructions='fsin|fcos|fsincos|fptan|fpatan'

check_native() {
    local executable=$1
    [[ -f $executable ]] || { echo "check-transcendentals: $executable is missing" >&2; exit 2; }
    local code found
    code=$(objdump -d --no-show-raw-insn "$executable")
    found=$(
        grep -E "^\s+[0-9a-f]+:\s+($instructions)(\s|$)" <<<"$code" | head -5
        # Calls through the procedure table or an import, and library code linked in whole.
        grep -E "<($functions)(@plt)?>" <<<"$code" | head -5
        { objdump -T "$executable" 2>/dev/null || true; objdump -p "$executable"; } |
            grep -wE "$functions" | head -5
    ) || true
    if [[ -n $found ]]; then
        echo "$executable takes transcendental functions from elsewhere than the game:"
        echo "$found"
        return 1
    fi
    echo "$executable: no library sine, cosine, tangent or arctangent, no x87 transcendental"
}

check_web() {
    local build=$1
    local module=$build/rotorfire.wasm link=$build/CMakeFiles/rotorfire.dir/link.txt
    if [[ ! -f $module || ! -f $link ]] || ! command -v em++ >/dev/null 2>&1; then
        echo "check-transcendentals: no browser build in $build (make web)" >&2
        exit 77
    fi
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    local scratch
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' RETURN
    local -a command
    read -r -a command <"$link"
    for i in "${!command[@]}"; do
        [[ ${command[$i]} == rotorfire.js ]] && command[i]=$scratch/rotorfire.js
    done
    (cd "$build" && "${command[@]}" -Wl,--trace) >"$scratch/inputs.txt" 2>&1 || {
        cat "$scratch/inputs.txt" >&2
        echo "check-transcendentals: linking the module again failed" >&2
        return 1
    }
    if ! cmp -s "$scratch/rotorfire.wasm" "$module"; then
        echo "check-transcendentals: $module is not what its objects link to; rebuild it (make web)" >&2
        return 1
    fi
    local found
    found=$(grep -E "\((${functions}|${kernels})\.o\)" "$scratch/inputs.txt" || true)
    if [[ -n $found ]]; then
        echo "$module links transcendental functions of the C library:"
        echo "$found"
        return 1
    fi
    echo "$module: links no sine, cosine, tangent or arctangent of the C library"
}

if [[ $# -eq 2 && $1 == --web ]]; then
    check_web "$2"
elif [[ $# -ge 1 && $1 != -* ]]; then
    status=0
    for executable in "$@"; do
        check_native "$executable" || status=1
    done
    exit $status
else
    echo "usage: check-transcendentals.sh EXECUTABLE... | --web BUILD_WEB" >&2
    exit 2
fi
