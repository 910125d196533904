#!/usr/bin/env bash
# Seeking gives the Linux build's picture on Windows too: `rotorfire --play DEMO --at F
# --shot PNG` of the Windows build under Wine (tests/windows/wine_session.sh) writes
# the very pixels the Linux build writes, for frames across every demo of the corpus
# (a quarter, half, three quarters of the way, and the last frame).
#
# Usage: shot_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER
# Exit status 77 (skipped) without the Windows build or Wine.
set -euo pipefail

windows_build=$(realpath "${1:?usage: shot_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER}")
linux_build=$(realpath "${2:?usage: shot_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER}")
artifacts=${3:?usage: shot_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
. "$root/tests/windows/wine_session.sh"

wine_test_begin "$windows_build" "$artifacts"

shots=0
while read -r name frames _; do
    [[ $name == \#* || -z $name ]] && continue
    demo=$root/tests/demos/$name.demo
    for frame in $((frames / 4)) $((frames / 2)) $((frames * 3 / 4)) "$frames"; do
        linux_png=$artifacts/$name-$frame-linux.png
        windows_png=$artifacts/$name-$frame-windows.png
        rm -f "$linux_png" "$windows_png"
        "$linux_build/rotorfire" --play "$demo" --at "$frame" --shot "$linux_png" \
            >"$artifacts/shot.log" 2>&1 || fail "$name at $frame on Linux: $(cat "$artifacts/shot.log")"
        wine "$program/rotorfire.exe" --play "Z:$demo" --at "$frame" --shot "Z:$windows_png" \
            >"$artifacts/shot.log" 2>&1 || fail "$name at $frame on Windows: $(tr -d '\r' <"$artifacts/shot.log")"
        python3 "$root/tests/windows/same_pixels.py" "$linux_png" "$windows_png" ||
            fail "$name at frame $frame: the Windows build's picture differs from Linux's"
        shots=$((shots + 1))
    done
    echo "$name: frames $((frames / 4)), $((frames / 2)), $((frames * 3 / 4)) and $frames the same"
done <"$root/tests/demos/expected.txt"
echo "shot test: $shots pictures the same on Windows and Linux"
