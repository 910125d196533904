#!/usr/bin/env bash
# Runs the real game in a private virtual X server and plays a short session
# with real X input events, checking on screenshots what the player sees: the
# level horizon at neutral aim, the status line and the compass, god mode, the
# cockpit frame toggled by C, the map toggled by H, the picture letterboxed in
# a resized window with the mouse still aiming right, the red melt after Escape
# and a clean exit; then closing the window, and the one-line message when
# there is no display at all.
#
# Usage: window_test.sh ROTORFIRE_BINARY ARTIFACT_FOLDER
# Exit status 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail

rotorfire=${1:?usage: window_test.sh ROTORFIRE_BINARY ARTIFACT_FOLDER}
artifacts=${2:?usage: window_test.sh ROTORFIRE_BINARY ARTIFACT_FOLDER}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
picture_tool=$root/tests/platform/window_picture.py
# shellcheck source-path=SCRIPTDIR/../.. source=tools/xvfb_session.sh
. "$root/tools/xvfb_session.sh"

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "window test skipped: $tool is not installed"
        exit 77
    fi
done
for tool in xwd python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed for the screenshots"; exit 1; }
done
[[ -x $rotorfire ]] || { echo "FAIL: no game at $rotorfire"; exit 1; }
# The interpreter itself: a version manager's wrapper script would add a
# noticeable delay to every one of the many screenshot checks.
python=$(python3 -c 'import sys; print(sys.executable)')

mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
work=$(mktemp -d)
game_pid=""
trap 'xvfb_session_stop "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# --- A private X server on the first free display --------------------------
xvfb_session_start "$work" || case $? in
    1)
        cat "$work/xvfb.log"
        fail "Xvfb did not start"
        ;;
    *) fail "Xvfb gave no display number" ;;
esac
echo "Xvfb on display $DISPLAY"

# --- Helpers ---------------------------------------------------------------
window=""
window_x=0
window_y=0
window_w=0
window_h=0

game_running() {
    [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null
}

start_game() {
    local name=$1
    xvfb_session_aim
    "$rotorfire" >"$artifacts/$name.stdout" 2>"$artifacts/$name.stderr" &
    game_pid=$!
    window=$(xvfb_session_window) || fail "$name: no window titled Rotorfire appeared"
    xvfb_session_geometry "$window" || fail "$name: the window vanished"
    [[ ${window_w}x$window_h == 640x400 ]] || fail "$name: the window is ${window_w}x$window_h, not 640x400"
    # A no-op when the window opened where expected.
    xdotool mousemove --window "$window" 160 120
}

capture() {
    xvfb_session_capture "$work/screen.xwd"
}

# Checks the last capture (window_picture.py CHECK...) and saves the window's
# part of it as $artifacts/NAME.png. Status 0 passed, 1 failed, 3 covered.
examine() {
    local name=$1
    shift
    "$python" "$picture_tool" "$work/screen.xwd" "$window_x" "$window_y" "$window_w" "$window_h" \
        --save "$artifacts/$name.png" "$@"
}

examine_quiet() {
    local name=$1
    shift
    examine "$name" --quiet "$@" >/dev/null 2>&1
}

# Looks again and again, for up to $2 seconds, until the checks pass: scenery,
# enemies and their fire can cover what a check looks at, and below 30 health
# the helicopter shakes. Fails with the last look's findings.
expect() {
    local name=$1 seconds=$2
    shift 2
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    while :; do
        game_running || fail "$name: the game ended unexpectedly"
        capture || fail "$name: no screenshot"
        if examine "$name" "$@" >"$work/findings" 2>&1; then
            cat "$work/findings"
            return 0
        fi
        (($(date +%s%N) < deadline)) || { cat "$work/findings"; fail "$name: see $artifacts/$name.png"; }
        sleep 0.1
    done
}

# Taps KEY until the picture shows the state that CHECK tests: a tap may fall
# between two samples (no toggle) or span two of them (toggled back), so each
# tap's result is looked at before the next one. Status 1: the game ended.
toggle_until() {
    local key=$1 name=$2 check=$3 try pause
    for try in $(seq 1 10); do
        game_running || return 1
        xvfb_session_tap "$window" "$key"
        # The frame that saw the key is on screen ~60 ms later; look twice in
        # case the machine is busy.
        for pause in 0.2 0.3; do
            sleep "$pause"
            capture || fail "$name: no screenshot"
            if examine_quiet "$name" "$check"; then
                echo "$key: the $check check passed after $try tap(s)"
                return 0
            fi
        done
    done
    fail "$name: $key pressed ten times, the $check check never passed (see $artifacts/$name.png)"
}

toggle() {
    toggle_until "$@" || fail "$2: the game ended unexpectedly"
}

# Waits up to $2 seconds for the game to end; its exit status goes to $status.
status=""
wait_for_exit() {
    local name=$1 seconds=$2
    for _ in $(seq 1 $((seconds * 10))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$name: the game still runs after $seconds s"
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}

expect_silent_exit() {
    local name=$1
    [[ $status -eq 0 ]] || fail "$name: exit status $status, expected 0"
    [[ ! -s $artifacts/$name.stdout ]] || fail "$name: the game wrote to standard output"
    [[ ! -s $artifacts/$name.stderr ]] || fail "$name: the game wrote to standard error: $(cat "$artifacts/$name.stderr")"
}

# Resizes the window (moved to the top left so that it stays on the screen)
# and points the mouse where the letterboxed picture shows the neutral aim.
resize() {
    local name=$1 width=$2 height=$3
    xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
    for _ in $(seq 1 50); do
        xvfb_session_geometry "$window" || fail "$name: the window vanished"
        [[ ${window_x},${window_y},${window_w}x$window_h == 0,0,${width}x$height ]] && break
        sleep 0.1
    done
    [[ ${window_w}x$window_h == ${width}x$height ]] ||
        fail "$name: the window is ${window_w}x$window_h after resizing to ${width}x$height"
    # The middle of window pixel (160, 120) of the 640x400 picture, scaled.
    local spot
    spot=$("$python" "$root/tests/platform/window_spot.py" "$width" "$height")
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --window "$window" $spot
    echo "window resized to ${width}x$height, mouse at window pixel ${spot/ /, }"
}

# --- 1. A session: god mode, start picture, cockpit, map, resizing, Escape ---
# The world is new every run, and now and then the enemies shoot the
# helicopter down within seconds, before god mode is on. Such a game is
# stopped and a new one started.
shot_down=0
give_up_game() {
    echo "the helicopter was shot down before god mode was on; starting a new game"
    if game_running; then kill "$game_pid" 2>/dev/null || true; fi
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    shot_down=1
}

# At the start the heading is 180 and the compass reads "--S--". Should the
# helicopter have turned a little anyway (the pointer missed the first frame),
# a half second's turn the other way brings the heading back.
check_compass() {
    local try reading
    for try in 1 2 3 4 5; do
        capture || fail "compass: no screenshot"
        examine start compass >"$work/findings" 2>&1 || true
        reading=$(sed -n 's/^compass reads //p' "$work/findings")
        case $reading in
            --S--)
                echo "compass reads --S--"
                return 0
                ;;
            ---S-) # heading 170 to 179: steer right
                echo "compass reads ---S-, steering right"
                xdotool mousemove --window "$window" 200 120 sleep 0.5 mousemove --window "$window" 160 120
                ;;
            -S---) # heading 190 to 199: steer left
                echo "compass reads -S---, steering left"
                xdotool mousemove --window "$window" 120 120 sleep 0.5 mousemove --window "$window" 160 120
                ;;
            *) cat "$work/findings" ;; # a stroke of light green across it
        esac
        sleep 0.2
    done
    fail "compass: it does not read --S-- (see $artifacts/start.png)"
}

session() {
    shot_down=0
    start_game session
    # Enter toggles god mode; enemy fire would otherwise end the game (with
    # the melt) within seconds.
    if ! toggle_until Return god_mode godmode; then
        give_up_game
        return
    fi

    echo "-- the start: level horizon at neutral aim, status line, compass"
    expect start 6 horizon status godmode
    check_compass

    echo "-- H shows the map and brings the view back"
    toggle h map chart
    expect map 3 map
    toggle h view view
    expect view 6 view status godmode

    echo "-- C hides the cockpit frame and shows it again"
    toggle c no_cockpit nocockpit
    expect no_cockpit 3 nocockpit status
    toggle c cockpit cockpit
    expect cockpit 3 cockpit status

    echo "-- resized windows keep the picture's shape, and the mouse its aim"
    resize wide 1000 500
    expect wide 6 bars status godmode horizon
    resize tall 700 700
    expect tall 6 bars status godmode horizon

    echo "-- Escape: the red melt and a clean exit"
    # Hold Escape across several frames; the curtain must follow at once.
    xdotool windowfocus "$window" keydown Escape sleep 0.2 keyup Escape
    local melt_seen=0 deadline
    deadline=$(($(date +%s%N) + 1500000000))
    while (($(date +%s%N) < deadline)); do
        game_running || break
        if capture && examine_quiet melt melt; then
            examine melt melt
            melt_seen=1
            break
        fi
        sleep 0.05
    done
    [[ $melt_seen -eq 1 ]] || fail "escape: no red curtain at the top of the window within 1.5 s of Escape"
    wait_for_exit session 20
    expect_silent_exit session
    echo "the game ended with status 0 after the melt"
}

echo "== session"
for _ in 1 2 3; do
    session
    [[ $shot_down -eq 1 ]] || break
done
[[ $shot_down -eq 0 ]] || fail "session: shot down before god mode was on in three games running"

# --- 2. Closing the window ends the game at once -----------------------------
echo "== close"
start_game close
sleep 1
if capture; then examine_quiet before_close status || true; fi
# What a window manager sends for the close button: WM_DELETE_WINDOW.
"$python" "$root/tests/platform/x11_close.py" "$window" || fail "close: could not send WM_DELETE_WINDOW"
wait_for_exit close 10
expect_silent_exit close
echo "the game ended with status 0 when its window was closed"

# --- 3. No display: one line on standard error, status 1 ---------------------
echo "== no display"
status=0
env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY timeout 20 "$rotorfire" \
    >"$artifacts/nodisplay.stdout" 2>"$artifacts/nodisplay.stderr" || status=$?
[[ $status -eq 1 ]] || fail "no display: exit status $status, expected 1"
[[ ! -s $artifacts/nodisplay.stdout ]] || fail "no display: the game wrote to standard output"
lines=$(wc -l <"$artifacts/nodisplay.stderr")
[[ $lines -eq 1 ]] || fail "no display: $lines lines on standard error, expected 1: $(cat "$artifacts/nodisplay.stderr")"
grep -q '^rotorfire: cannot open a window: .*SDL video driver' "$artifacts/nodisplay.stderr" ||
    fail "no display: unexpected message: $(cat "$artifacts/nodisplay.stderr")"
echo "message: $(cat "$artifacts/nodisplay.stderr")"

echo "window test passed; screenshots in $artifacts"
