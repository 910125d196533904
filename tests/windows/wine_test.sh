#!/usr/bin/env bash
# The Windows build under Wine, in a virtual X server and a Wine prefix of the test's
# own (tests/windows/wine_session.sh):
#  1. --version and --help print and exit 0; a bad option prints one line and exits 2;
#  2. the demo corpus plays through every checkpoint with --timedemo, to the final
#     pictures of tests/demos/expected.txt;
#  3. every frame of eight fixed runs and of the corpus, every projection within
#     viewing range, and samples of the game's sine, cosine and arctangent are the
#     Linux build's, hash for hash;
#  4. the window: a settings file in %APPDATA% moves the screenshot to F9; a flight
#     recorded into a folder named with letters beyond ASCII, over a file that exists
#     (--force), flown with real key presses; F9 saves a PNG in the prefix's Pictures
#     folder and says where, F12 no longer does; F11 and Escape end it with status 0,
#     the settings file rewritten in place with the window's state and the binding
#     kept; the flight then plays through every checkpoint on Windows and on Linux;
#  5. portable mode: with portable.txt beside the exe, in a folder named beyond ASCII,
#     the screenshot and the settings go to its data folder and nowhere else.
#
# Usage: wine_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER
# Exit status 77 (skipped) without the Windows build or Wine.
set -euo pipefail

windows_build=$(realpath "${1:?usage: wine_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER}")
linux_build=$(realpath "${2:?usage: wine_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER}")
artifacts=${3:?usage: wine_test.sh BUILD_WINDOWS BUILD_LINUX ARTIFACT_FOLDER}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=wine_session.sh
. "$root/tests/windows/wine_session.sh"

wine_test_begin "$windows_build" "$artifacts"
user=$(wine_user_folder)

exe=$program/rotorfire.exe

# Wine's and the game's Windows line ends, as Linux reads them.
no_cr() { tr -d '\r'; }

echo "== 1. options"
wine "$exe" --version >"$artifacts/version.out" 2>"$artifacts/version.err" ||
    fail "--version: exit status $?"
[[ $(no_cr <"$artifacts/version.out") == "rotorfire $(sed -n 's/^project(Rotorfire VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" ]] ||
    fail "--version printed '$(cat "$artifacts/version.out")'"
wine "$exe" --help >"$artifacts/help.out" 2>"$artifacts/help.err" || fail "--help: exit status $?"
grep -q '^Usage: rotorfire' "$artifacts/help.out" || fail "--help printed no usage"
grep -q -- '--timedemo' "$artifacts/help.out" || fail "--help names no --timedemo"
status=0
wine "$exe" --no-such-option >"$artifacts/bad.out" 2>"$artifacts/bad.err" || status=$?
((status == 2)) || fail "a bad option: exit status $status, expected 2"
[[ ! -s $artifacts/bad.out && $(wc -l <"$artifacts/bad.err") -eq 1 ]] ||
    fail "a bad option: not one line on standard error: $(cat "$artifacts/bad.out" "$artifacts/bad.err")"
echo "--version, --help: status 0; a bad option: one line, status 2"

echo "== 2. the demo corpus with --timedemo"
while read -r name frames picture _; do
    [[ $name == \#* || -z $name ]] && continue
    wine "$exe" --timedemo "Z:$root/tests/demos/$name.demo" >"$artifacts/timedemo-$name.out" 2>&1 ||
        fail "$name: exit status $? ($(no_cr <"$artifacts/timedemo-$name.out"))"
    line=$(no_cr <"$artifacts/timedemo-$name.out")
    [[ $line == "timedemo: $frames frames in "*"final picture $picture" ]] ||
        fail "$name: '$line', expected $frames frames and the final picture $picture"
    echo "$name: $frames frames, every checkpoint met, final picture $picture"
done <"$root/tests/demos/expected.txt"

echo "== 3. frame hashes and trigonometry against the Linux build"
cmake --build "$linux_build" --target frame_hashes trig_samples >/dev/null
compare_with_linux() {
    local name=$1
    shift
    "$linux_build/${name%%-*}" "${@/#Z:/}" >"$artifacts/$name-linux.txt" 2>/dev/null
    wine "$windows_build/${name%%-*}.exe" "$@" 2>/dev/null | no_cr >"$artifacts/$name-windows.txt"
    if ! cmp -s "$artifacts/$name-linux.txt" "$artifacts/$name-windows.txt"; then
        diff "$artifacts/$name-linux.txt" "$artifacts/$name-windows.txt" | head -n 5
        fail "$name: the Windows build differs from the Linux build"
    fi
    echo "$name: $(wc -l <"$artifacts/$name-linux.txt") lines, the same"
}
compare_with_linux frame_hashes-runs
demos=()
for demo in "$root"/tests/demos/*.demo; do
    demos+=("Z:$demo")
done
compare_with_linux frame_hashes-demos --demos "${demos[@]}"
[[ $(grep -c 'meets its final checkpoint' "$artifacts/frame_hashes-demos-windows.txt") -eq ${#demos[@]} ]] ||
    fail "frame_hashes: not every demo meets its final checkpoint on Windows"
compare_with_linux frame_hashes-bearings --bearings
compare_with_linux trig_samples
cat "$artifacts/trig_samples-windows.txt"

# ---- The window ----
# start_game NAME EXE [OPTION...]: the game in its window, with the keyboard focus.
start_game() {
    local name=$1 program_exe=$2
    shift 2
    xvfb_session_aim
    wine "$program_exe" "$@" >"$artifacts/$name.stdout" 2>"$artifacts/$name.stderr" &
    game_pid=$!
    window=$(xvfb_session_window) || fail "$name: no window titled Rotorfire appeared"
    xdotool windowfocus --sync "$window"
    sleep 1
}
# Holds KEY for one frame and a little more.
press() {
    xdotool windowfocus "$window" keydown --delay 0 "$1" sleep 0.1 keyup --delay 0 "$1"
    sleep 0.3
}
wait_for_exit() {
    local name=$1
    for _ in $(seq 1 150); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$name: the game still runs after 15 s"
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
    ((status == 0)) || fail "$name: exit status $status; $(cat "$artifacts/$name.stderr")"
}
pngs_in() { find "$1" -maxdepth 1 -name 'rotorfire-*.png' | sort; }
# A PNG of the window's size: 640x400.
is_screenshot() {
    python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (640, 400) else 1)
EOF
}

echo "== 4. the window, a settings file in %APPDATA%, a recording, F9, F11, Escape"
settings=$user/AppData/Roaming/Rotorfire/settings.toml
mkdir -p "$(dirname "$settings")"
printf 'version = 1\n\n[keys]\nscreenshot = ["F9"]\n' >"$settings"
flights="$user/Zboruri lui Ștefan"
mkdir -p "$flights"
echo "an older file" >"$flights/zbor.demo"
start_game session "$exe" --seed 4 --record "$(wine_path "$flights/zbor.demo")" --force
# A few frames flown: the throttle up, a turn, the map on and off.
press a
press Right
press h
press h
press F12
press F9
sleep 1
mapfile -t pngs < <(pngs_in "$user/Pictures")
[[ ${#pngs[@]} -eq 1 ]] || fail "F9 and F12: ${#pngs[@]} PNGs in the prefix's Pictures folder, expected 1"
is_screenshot "${pngs[0]}" || fail "$(basename "${pngs[0]}") is not a 640x400 PNG"
press F11
press Escape
wait_for_exit session
no_cr <"$artifacts/session.stderr" >"$artifacts/session.said"
grep -Fqx "rotorfire: screenshot saved: $(wine_path "${pngs[0]}")" "$artifacts/session.said" ||
    fail "F9: standard error does not say where the PNG went: $(cat "$artifacts/session.said")"
grep -Eq "^rotorfire: demo saved: .*zbor\.demo \([0-9]+ frames\)$" "$artifacts/session.said" ||
    fail "--record: no 'demo saved' line: $(cat "$artifacts/session.said")"
grep -qx 'fullscreen = true' "$settings" || fail "F11 was not kept in $settings: $(cat "$settings")"
grep -qx 'screenshot = \[ "F9" \]' "$settings" || fail "the binding was lost from $settings: $(cat "$settings")"
[[ $(find "$(dirname "$settings")" -mindepth 1 | wc -l) -eq 1 ]] ||
    fail "a temporary file was left beside the settings"
echo "F9 saved $(basename "${pngs[0]}") in Pictures and said so, F12 saved nothing; the settings file kept F11"
wine "$exe" --timedemo "$(wine_path "$flights/zbor.demo")" 2>&1 | no_cr >"$artifacts/recorded-windows.txt" ||
    fail "the flight recorded on Windows does not play there: $(cat "$artifacts/recorded-windows.txt")"
"$linux_build/rotorfire" --timedemo "$flights/zbor.demo" >"$artifacts/recorded-linux.txt" 2>&1 ||
    fail "the flight recorded on Windows does not play on Linux: $(cat "$artifacts/recorded-linux.txt")"
windows_picture=$(grep -o 'final picture [0-9a-f]*' "$artifacts/recorded-windows.txt")
[[ $windows_picture == "$(grep -o 'final picture [0-9a-f]*' "$artifacts/recorded-linux.txt")" ]] ||
    fail "the recorded flight ends differently on Linux and Windows"
echo "the flight recorded on Windows plays through every checkpoint on Windows and Linux ($windows_picture)"

echo "== 5. portable mode"
portable="$WINEPREFIX/drive_c/Jocuri/Ștefan/Rotorfire"
mkdir -p "$(dirname "$portable")"
cp -r "$program" "$portable"
: >"$portable/portable.txt"
rm -f "$settings"
start_game portable "$portable/rotorfire.exe" --seed 4
press F12
sleep 1
press F11
press Escape
sleep 3
press Escape # the summary
wait_for_exit portable
mapfile -t pngs < <(pngs_in "$portable/data")
[[ ${#pngs[@]} -eq 1 ]] || fail "portable: ${#pngs[@]} PNGs in the data folder, expected 1"
is_screenshot "${pngs[0]}" || fail "portable: $(basename "${pngs[0]}") is not a 640x400 PNG"
grep -qx 'fullscreen = true' "$portable/data/settings.toml" ||
    fail "portable: no settings.toml with the window's state in the data folder"
[[ ! -e $settings && $(pngs_in "$user/Pictures" | wc -l) -eq 1 ]] ||
    fail "portable: something was written to %APPDATA% or Pictures"
no_cr <"$artifacts/portable.stderr" | grep -Fqx "rotorfire: screenshot saved: $(wine_path "${pngs[0]}")" ||
    fail "portable: standard error does not say where the PNG went"
echo "portable: the screenshot and the settings in $(wine_path "$portable/data"), nothing elsewhere"
echo "wine test: passed"
