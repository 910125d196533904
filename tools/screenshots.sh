#!/usr/bin/env bash
# Takes the pictures the README shows from the real game window, at its
# 640x400 size, under a private virtual X server:
#   docs/cockpit.png  the view from the cockpit in god mode, picked among a few
#                     seconds of flight for the most enemies and scenery in view
#   docs/map.png      the map screen
#   docs/summary.png  the summary after the game, over the melted last picture
# Usage: tools/screenshots.sh [BUILD_DIR]   (default: build)
# Needs Xvfb, xdotool, xwd and python3.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
game=$build/rotorfire
picture_tool=$root/tests/platform/window_picture.py
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
. "$root/tools/xvfb_session.sh"
[[ -x $game ]] || { echo "screenshots: no game at $game (build it first)" >&2; exit 1; }
for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done
python=$(python3 -c 'import sys; print(sys.executable)')

work=$(mktemp -d)
game_pid=""
trap 'xvfb_session_stop "$work"' EXIT
die() {
    echo "screenshots: $*" >&2
    exit 1
}

xvfb_session_start "$work" || die "Xvfb did not start"

# The pointer on the neutral aim of the centred window: level flight. The
# classic mouse lets the script aim at exact spots of the window.
xvfb_session_aim
"$game" --classic-mouse &
game_pid=$!
window=$(xvfb_session_window) || die "no game window"
xvfb_session_geometry "$window" || die "the game window vanished"
[[ ${window_w}x$window_h == 640x400 ]] || die "the window is ${window_w}x$window_h, not 640x400"
xdotool mousemove --window "$window" 160 120

check() {
    "$python" "$picture_tool" "$1" "$window_x" "$window_y" 640 400 --quiet "${@:2}" >/dev/null 2>&1
}

# Taps KEY until CHECK passes.
toggle_until() {
    local key=$1 check=$2
    for _ in $(seq 1 10); do
        kill -0 "$game_pid" 2>/dev/null || die "the game ended (shot down?); run it again"
        xvfb_session_tap "$window" "$key"
        sleep 0.3
        xvfb_session_capture "$work/shot.xwd" && check "$work/shot.xwd" "$check" && return 0
    done
    die "$key: the $check check never passed"
}

# God mode first: enemy fire would end the flight within seconds.
toggle_until Return godmode

# Up to the enemies' heights first (5000 and above): a steep climb, aiming
# low, for eight seconds.
xdotool mousemove --window "$window" 160 220
sleep 8
# A gentle right turn sweeps the view round the world, banked a little. Twenty
# seconds of it, a look every half second; the look with the most enemies
# (light cyan) and hills and houses in view, and every letter of the status
# line and the compass clear, becomes the picture.
xdotool mousemove --window "$window" 190 120
best=-1
for _ in $(seq 1 40); do
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || die "the game ended; run it again"
    xvfb_session_capture "$work/look.xwd" || continue
    score=$("$python" "$root/tools/screenshot_score.py" "$work/look.xwd" "$window_x" "$window_y")
    if ((score > best)); then
        best=$score
        cp "$work/look.xwd" "$work/best.xwd"
    fi
done
((best >= 0)) || die "no look showed the texts clearly"

toggle_until h chart
cp "$work/shot.xwd" "$work/map.xwd"

mkdir -p "$root/docs"
"$python" "$picture_tool" "$work/best.xwd" "$window_x" "$window_y" 640 400 --save "$root/docs/cockpit.png" >/dev/null || true
"$python" "$picture_tool" "$work/map.xwd" "$window_x" "$window_y" 640 400 --save "$root/docs/map.png" >/dev/null || true
echo "saved $root/docs/cockpit.png (score $best) and $root/docs/map.png"

toggle_until h view
xdotool windowfocus "$window" keydown Escape sleep 0.2 keyup Escape
for _ in $(seq 1 100); do
    xvfb_session_capture "$work/end.xwd" && check "$work/end.xwd" summary && break
    sleep 0.2
done
check "$work/end.xwd" summary || die "no summary after the melt"
"$python" "$picture_tool" "$work/end.xwd" "$window_x" "$window_y" 640 400 --save "$root/docs/summary.png" >/dev/null || true
echo "saved $root/docs/summary.png"
xdotool windowfocus "$window" key Escape 2>/dev/null || true  # the window closes at once
for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
