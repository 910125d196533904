#!/usr/bin/env bash
# Runs the real game in a private virtual X server and plays it with real X
# input events, checking on screenshots what the player sees:
#  1. a bad option: one line, status 2, no window;
#  2. a session with the default front end: god mode, the start picture, one
#     press of H (held 80 to 330 ms) toggling the map exactly once, C, the
#     captured mouse steering left and right alike, P pausing with the picture
#     dimmed and still, a lost focus pausing, F11 fullscreen and back, F12
#     writing the window's picture as a PNG, the melt after Escape, the summary,
#     Enter flying again, Escape on the summary quitting with status 0;
#  3. the classic mouse in resized windows, then closing the window;
#  4. --seed 7 twice gives the same world, --seed 8 another;
#  5. a flight recorded with --record plays back with --play through every
#     checkpoint, showing the very pictures it was recorded with (above the
#     demo player's bar);
#  6. sound through SDL's disk audio driver: the gun is louder than the rotor
#     alone, --mute is silent until M;
#  7. closing the window: during --record the demo is finished as a flight left
#     with Escape one frame after the close, and plays through; during the end
#     screen and on the summary the game ends within 2 seconds; status 0 each time;
#  8. no display at all: one line on standard error, status 1, no file written;
#  9. the settings: a settings file moving the map to Tab (Tab shows it, H does
#     not); the settings screen binding the map to G with real key presses, the
#     file on disk changing; F1 showing the help and pausing; F12 following a
#     user-dirs file and saying where it saved; a window resized in the game
#     being the next start's size.
# 10. time controls: Backspace held for 2 s shows pictures flown seconds before;
#     paused, F5 saves and, after flying on, F9 shows the saved picture again;
#     the demo player's Right and Left move 100 frames, End shows the last
#     frame, N and B go from event to event.
# 11. the flight log: the corpus's fight and victory imported; a game killed
#     with kill -9 in flight is kept at the next start as unfinished; a game
#     flown to its summary shows the hall of fame with it marked NOU; the log
#     passes PRAGMA integrity_check and --flights prints the four.
# 12. a score server on 127.0.0.1: a game flown to its summary with --server and
#     --name, and U: the flight is on the server's board, and the answer on
#     standard error.
# HOME and XDG_CONFIG_HOME point at a folder of the test's own throughout.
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
for tool in xwd xlogo openbox python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed for the test"; exit 1; }
done
[[ -x $rotorfire ]] || { echo "FAIL: no game at $rotorfire"; exit 1; }
# The interpreter itself: a version manager's wrapper script would add a
# noticeable delay to every one of the many screenshot checks.
python=$(python3 -c 'import sys; print(sys.executable)')

# A world where no enemy comes near the start for the first minute, so that
# nothing covers what the checks look at.
calm_seed=4

mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
work=$(mktemp -d)
# The game's settings and pictures folders are the test's, never the player's.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
unset XDG_PICTURES_DIR
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
game_pid=""
other_pid=""
trap '[[ -n $other_pid ]] && kill "$other_pid" 2>/dev/null; xvfb_session_stop "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# --- 1. A bad option: one line and status 2, before any window --------------
echo "== bad option"
status=0
timeout 10 "$rotorfire" --seed -1 >"$artifacts/badoption.stdout" 2>"$artifacts/badoption.stderr" ||
    status=$?
[[ $status -eq 2 ]] || fail "bad option: exit status $status, expected 2"
[[ ! -s $artifacts/badoption.stdout ]] || fail "bad option: the game wrote to standard output"
[[ $(wc -l <"$artifacts/badoption.stderr") -eq 1 ]] ||
    fail "bad option: not one line on standard error: $(cat "$artifacts/badoption.stderr")"
grep -q -- "--seed.*'-1'.*try 'rotorfire --help'" "$artifacts/badoption.stderr" ||
    fail "bad option: unexpected message: $(cat "$artifacts/badoption.stderr")"
echo "message: $(cat "$artifacts/badoption.stderr")"

# --- A private X server on the first free display --------------------------
xvfb_session_start "$work" || case $? in
    1)
        cat "$work/xvfb.log"
        fail "Xvfb did not start"
        ;;
    *) fail "Xvfb gave no display number" ;;
esac
echo "Xvfb on display $DISPLAY"
# No window may have opened for the bad option.
if xdotool search --name '^Rotorfire$' >/dev/null 2>&1; then fail "bad option: a window opened"; fi

# --- Helpers ---------------------------------------------------------------
window=""
window_x=0
window_y=0
window_w=0
window_h=0
pictures=$work/pictures
mkdir -p "$pictures"

game_running() {
    [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null
}

# start_game NAME [OPTION...]: the game in its window (of $start_size), with the
# keyboard focus. The variables in game_env (NAME=VALUE) go into its environment;
# pictures_env says where F12's pictures go.
game_env=()
start_size=640x400
pictures_env=(XDG_PICTURES_DIR="$pictures")
start_game() {
    local name=$1
    shift
    xvfb_session_aim
    env "${game_env[@]}" "${pictures_env[@]}" "$rotorfire" "$@" \
        >"$artifacts/$name.stdout" 2>"$artifacts/$name.stderr" &
    game_pid=$!
    window=$(xvfb_session_window) || fail "$name: no window titled Rotorfire appeared"
    xvfb_session_geometry "$window" || fail "$name: the window vanished"
    [[ ${window_w}x$window_h == "$start_size" ]] || fail "$name: the window is ${window_w}x$window_h, not $start_size"
    xdotool windowfocus --sync "$window"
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

# Looks again and again, for up to $2 seconds, until the checks pass: scenery
# can cover what a check looks at. Fails with the last look's findings.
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

# Holds KEY for MILLISECONDS in the game's window.
hold() {
    xdotool keydown --delay 0 "$1" sleep "$(awk -v ms="$2" 'BEGIN { print ms / 1000 }')" \
        keyup --delay 0 "$1"
}

# Waits up to $2 seconds for the game to end; its exit status goes to $status.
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

# expect_silent_exit NAME [LINE]: status 0, nothing on standard output, and on
# standard error nothing but lines like LINE (an extended regular expression), at
# least one, when it is given.
expect_silent_exit() {
    local name=$1 said=${2:-}
    if [[ -n $said ]]; then
        if ! grep -Eqx "$said" "$artifacts/$name.stderr" || grep -Evx "$said" "$artifacts/$name.stderr" >/dev/null; then
            fail "$name: standard error is not lines like '$said': $(cat "$artifacts/$name.stderr")"
        fi
    fi
    [[ $status -eq 0 ]] ||
        fail "$name: exit status $status, expected 0; standard error: $(cat "$artifacts/$name.stderr")"
    [[ ! -s $artifacts/$name.stdout ]] || fail "$name: the game wrote to standard output"
    [[ -n $said || ! -s $artifacts/$name.stderr ]] ||
        fail "$name: the game wrote to standard error: $(cat "$artifacts/$name.stderr")"
}

# A window manager coming or going moves the focus, which pauses the game.
resume_if_paused() {
    sleep 0.5
    xvfb_session_geometry "$window" || fail "the window vanished"
    capture || fail "no screenshot"
    if examine focus_moved --quiet paused >/dev/null 2>&1; then
        echo "(the focus moved: P resumes)"
        hold p 100
        sleep 0.2
    fi
}

# The rows where the ground begins at the screen's left and right edges, looked
# for again and again (scenery may cover an edge) for up to two seconds.
tilt_rows() {
    local rows=""
    for _ in $(seq 1 15); do
        capture || fail "tilt: no screenshot"
        # A covered look fails the examination; under set -e that must not end
        # the search.
        rows=$(examine "$1" tilt | sed -n 's/^tilt: ground from row \([0-9]*\) at the left edge, row \([0-9]*\) at the right edge$/\1 \2/p') ||
            true
        [[ -n $rows ]] && break
        sleep 0.1
    done
    echo "$rows"
}

# Escape held across frames: the melt, then the summary over the last picture.
end_game() {
    local name=$1
    hold Escape 200
    expect "${name}_melt" 2 melt
    expect "${name}_summary" 20 summary
}

# --- 2. The default front end ------------------------------------------------
echo "== session"
start_game session --seed "$calm_seed"

echo "-- Enter: god mode with one press"
hold Return 120
expect god_mode 3 godmode status
expect start 3 horizon status compass

echo "-- H held from 80 to 330 ms toggles the map exactly once each time"
shown=view
for ms in 80 130 180 230 280 330; do
    hold h "$ms"
    sleep 0.3
    if [[ $shown == view ]]; then shown=map; else shown=view; fi
    check=$shown
    [[ $shown == view ]] && check="view status"
    # shellcheck disable=SC2086 # one or two check names
    expect "h_${ms}ms" 1 $check
    echo "H held $ms ms: the $shown"
done

echo "-- C hides the cockpit frame and shows it again"
hold c 100
expect no_cockpit 2 nocockpit status
hold c 100
expect cockpit 2 cockpit status

echo "-- the captured mouse steers left and right alike"
xdotool mousemove_relative -- -60 0
sleep 0.4
read -r left_l left_r < <(tilt_rows steer_left) || true
xdotool mousemove_relative -- 120 0
sleep 0.4
read -r right_l right_r < <(tilt_rows steer_right) || true
[[ -n ${left_l:-} && -n ${right_l:-} ]] || fail "steering: the horizon's ends could not be read"
echo "stick left: ground from rows $left_l and $left_r; stick right: rows $right_l and $right_r"
((left_l < 130 && left_r > 130)) || fail "steering left does not bank the horizon (rows $left_l, $left_r)"
((left_l - right_r <= 2 && right_r - left_l <= 2 && left_r - right_l <= 2 && right_l - left_r <= 2)) ||
    fail "steering: a move left and the same move right do not mirror each other"
hold r 100
expect recentred 2 horizon

echo "-- P pauses: the picture dimmed with PAUZA, and still"
hold p 100
expect paused 2 paused
sleep 1
expect paused_later 1 paused
# The window's part of the screen only: the pointer, freed by the pause, may move.
cmp -s "$artifacts/paused.png" "$artifacts/paused_later.png" ||
    fail "paused: the picture moved within a second (see paused.png, paused_later.png)"
echo "two screenshots a second apart are the same"
hold p 100
expect resumed 2 status

echo "-- another window takes the focus: the game pauses, and stays paused on return"
xlogo -geometry 100x100+0+0 &
other_pid=$!
other=$(timeout 10 xdotool search --sync --class xlogo | head -n 1) || fail "focus: no xlogo window"
xdotool windowfocus --sync "$other"
expect unfocused 3 paused
xdotool windowfocus --sync "$window"
sleep 0.3
expect refocused 2 paused
hold p 100
expect resumed_again 2 status
kill "$other_pid"
other_pid=""

echo "-- F11: fullscreen, letterboxed, and back"
# Fullscreen is the window manager's to grant: one runs for this step only.
openbox --sm-disable >"$artifacts/openbox.log" 2>&1 &
other_pid=$!
sleep 1.5
xdotool windowfocus --sync "$window"
resume_if_paused
# wait_for_size W H: the window has that size within three seconds.
wait_for_size() {
    for _ in $(seq 1 30); do
        xvfb_session_geometry "$window" || fail "fullscreen: the window vanished"
        [[ ${window_w}x$window_h == "$1x$2" ]] && return 0
        sleep 0.1
    done
    fail "fullscreen: the window is ${window_w}x$window_h, not $1x$2"
}
hold F11 100
wait_for_size 1024 768
resume_if_paused
expect fullscreen 3 bars status
hold F11 100
wait_for_size 640 400
resume_if_paused
expect windowed 3 status
kill "$other_pid"
wait "$other_pid" 2>/dev/null || true
other_pid=""
sleep 1
xvfb_session_geometry "$window" || fail "fullscreen: the window vanished"
xdotool windowfocus --sync "$window"
resume_if_paused

echo "-- F12: a PNG of the window's picture (the map, which hardly moves)"
hold h 100
expect f12_map 2 map
saved=0
for try in 1 2 3 4 5; do
    rm -f "$pictures"/*.png
    sleep 2.2 # the message of an earlier F12 has gone
    capture || fail "F12: no screenshot"
    cp "$work/screen.xwd" "$work/before.xwd"
    hold F12 60
    capture || fail "F12: no screenshot"
    png=$(find "$pictures" -name 'rotorfire-*.png' | head -n 1)
    [[ -n $png ]] || fail "F12: no rotorfire-*.png in the pictures folder"
    [[ $(basename "$png") =~ ^rotorfire-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "F12: named $(basename "$png")"
    if examine f12_after --quiet --equals-png "$png" >/dev/null ||
        (cp "$work/before.xwd" "$work/screen.xwd" && examine f12_before --quiet --equals-png "$png" >/dev/null); then
        echo "F12 wrote $(basename "$png"), equal to the window's picture (try $try)"
        saved=1
        break
    fi
done
[[ $saved -eq 1 ]] || fail "F12: the PNG never equalled the window's picture"
grep -qx "rotorfire: screenshot saved: $png" "$artifacts/session.stderr" ||
    fail "F12: standard error does not say where: $(cat "$artifacts/session.stderr")"
hold h 100
expect after_f12 2 view status

echo "-- Escape: the melt, the summary; Enter flies again"
end_game first
hold Return 100
expect second_game 4 view status
end_game second
hold Escape 100
wait_for_exit session 10
expect_silent_exit session "rotorfire: screenshot saved: $pictures/rotorfire-[0-9-]+\.png( .*)?"
echo "Escape on the summary ended the game with status 0"

# --- 3. The classic mouse in resized windows; closing the window -------------
echo "== classic mouse"
start_game classic --classic-mouse --seed "$calm_seed"
xdotool mousemove --window "$window" 160 120
hold Return 120
expect classic_start 3 godmode horizon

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
    local spot
    spot=$("$python" "$root/tests/platform/window_spot.py" "$width" "$height")
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --window "$window" $spot
    echo "window resized to ${width}x$height, mouse at window pixel ${spot/ /, }"
}
resize wide 1000 500
expect wide 6 bars status godmode horizon
resize tall 700 700
expect tall 6 bars status godmode horizon

"$python" "$root/tests/platform/x11_close.py" "$window" || fail "close: could not send WM_DELETE_WINDOW"
wait_for_exit classic 10
expect_silent_exit classic
echo "the game ended with status 0 when its window was closed"
# It remembered the last size for the next start; the next ones start at 640x400.
grep -qx 'width = 700' "$XDG_CONFIG_HOME/rotorfire/settings.toml" ||
    fail "classic: the resized window was not remembered"
rm "$XDG_CONFIG_HOME/rotorfire/settings.toml"

# --- 4. A seed gives the same world every time -------------------------------
echo "== seeds"
world_of() {
    local name=$1 seed=$2
    start_game "$name" --seed "$seed" --once
    hold h 100
    expect "$name" 3 map
    examine "$name" houses | sed -n 's/^houses: [0-9]* magenta pixels: //p' | tr ' ' '\n' | sort >"$work/$name.houses"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}
# The share, in percent, of two maps' house pixels that agree. An enemy's mark
# can hide a few pixels of a house, and each look is at another frame, so one
# world's two looks need not agree to the pixel; two worlds hardly overlap.
houses_agree() {
    local shared most
    shared=$(comm -12 "$work/$1.houses" "$work/$2.houses" | wc -l)
    most=$(wc -l <"$work/$1.houses")
    (($(wc -l <"$work/$2.houses") > most)) && most=$(wc -l <"$work/$2.houses")
    ((most > 0)) && echo $((100 * shared / most)) || echo 0
}
world_of seed7 7
world_of seed7_again 7
world_of seed8 8
same=$(houses_agree seed7 seed7_again)
other=$(houses_agree seed7 seed8)
((same >= 95)) || fail "seeds: --seed 7 twice gave two worlds ($same% of the house pixels agree)"
((other <= 50)) || fail "seeds: --seed 8 gave the world of --seed 7 ($other% of the house pixels agree)"
echo "--seed 7 twice: the same houses on the map ($same% agree); --seed 8: others ($other%)"

# --- 5. Record a flight, then play it back ------------------------------------
echo "== demos"
demo=$work/flight.demo
start_game record --record "$demo" --seed "$calm_seed"
hold Return 120
expect record_god_mode 3 godmode
xdotool mousemove_relative -- 50 40
sleep 0.5
hold h 100
expect record_map 2 map
# The window's pixels, read straight from the server several times a frame; the
# map changes little from frame to frame, so these pictures recur in the playback.
# Above the demo player's bar only: its bottom 28 rows of 400.
window_shots() {
    local folder=$1 seconds=$2 end
    mkdir -p "$folder"
    end=$(($(date +%s%N) + seconds * 1000000000))
    while (($(date +%s%N) < end)) && game_running; do
        xwd -id "$window" -silent 2>/dev/null | "$python" "$root/tests/platform/xwd_top.py" 372 \
            >>"$folder/sums" || true
        sleep 0.01
    done
}
window_shots "$work/recorded" 2
hold h 100
xdotool mousemove_relative -- -90 -40 click 1
sleep 1
hold Escape 200
wait_for_exit record 20
expect_silent_exit record "rotorfire: demo saved: $demo \([0-9]+ frames\)"
[[ -s $demo && ! -e $demo.part ]] || fail "record: no finished demo at $demo"
echo "recorded $(stat -c %s "$demo") bytes"
# Shown again: every checkpoint must match, and pictures of the map seen while it
# was recorded must show again, pixel for pixel.
xvfb_session_aim
"$rotorfire" --play "$demo" >"$artifacts/play.stdout" 2>"$artifacts/play.stderr" &
game_pid=$!
window=$(xvfb_session_window) || fail "play: no window"
window_shots "$work/played" 30
wait_for_exit play 30
expect_silent_exit play
same=$(sort -u "$work/recorded/sums" | comm -12 - <(sort -u "$work/played/sums") | wc -l)
echo "$same of $(sort -u "$work/recorded/sums" | wc -l) pictures of the recorded map showed again"
((same > 0)) || fail "play: no picture of the recorded map showed during the playback"
echo "--play went through every checkpoint and showed the recorded map picture"

# --- 6. Sound through SDL's disk audio driver ---------------------------------
echo "== sound"
audio=$work/audio.raw
audio_bytes() { stat -c %s "$audio" 2>/dev/null || echo 0; }
# audio_rms START END: the RMS of the samples written between two byte offsets.
audio_rms() {
    "$python" "$root/tests/platform/audio_level.py" "$audio" "$1:$2" | sed -n 's/.* rms \([0-9.]*\) .*/\1/p'
}
louder() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
game_env=(SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$audio")
rm -f "$audio"
start_game sound --seed "$calm_seed"
sleep 1.5 # the rotor fades in
quiet_start=$(audio_bytes)
sleep 1
quiet_end=$(audio_bytes)
hold Control_R 1000
burst_end=$(audio_bytes)
rotor=$(audio_rms "$quiet_start" "$quiet_end")
gun=$(audio_rms "$quiet_end" "$burst_end")
echo "the rotor alone: rms $rotor; with the gun held: rms $gun"
louder "$rotor" 0.001 || fail "sound: the rotor is silent"
louder "$gun" "$(awk -v r="$rotor" 'BEGIN { print 2 * r }')" || fail "sound: the gun is not louder than the rotor"
hold Escape 200
expect sound_summary 20 summary
hold Escape 100
wait_for_exit sound 10

rm -f "$audio"
start_game muted --seed "$calm_seed" --mute
sleep 1.5
hold Control_R 1000
muted_end=$(audio_bytes)
hold m 100
sleep 1.5
unmuted_end=$(audio_bytes)
muted=$(audio_rms 0 "$muted_end")
unmuted=$(audio_rms "$((muted_end + 48000))" "$unmuted_end")
echo "--mute, the gun held: rms $muted; after M: rms $unmuted"
[[ $muted == 0.00000 ]] || fail "sound: --mute is not silent (rms $muted)"
louder "$unmuted" 0.001 || fail "sound: M does not bring the sound back"
hold Escape 200
expect muted_summary 20 summary
hold Escape 100
wait_for_exit muted 10
game_env=()

# --- 7. Closing the window --------------------------------------------------
echo "== closing the window"
close_window() {
    "$python" "$root/tests/platform/x11_close.py" "$window" || fail "close: could not send WM_DELETE_WINDOW"
}
# close_within NAME SECONDS: closes the window, then the game must end within SECONDS
# (tenths), with status 0 and nothing said.
close_within() {
    local name=$1 tenths=$2 started ended
    started=$(date +%s%N)
    close_window
    for _ in $(seq 1 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    ended=$(date +%s%N)
    wait_for_exit "$name" 5
    expect_silent_exit "$name" "${said:-}"
    local took=$(((ended - started) / 100000000))
    echo "$name: the game ended $((took / 10)).$((took % 10)) s after the close, status 0"
    ((took <= tenths)) || fail "$name: the game took $((took / 10)).$((took % 10)) s to end after the close"
}

echo "-- during --record: a finished demo, left with Escape one frame after the close"
closed_demo=$work/closed.demo
start_game close_record --record "$closed_demo" --seed "$calm_seed"
hold Return 120
expect close_record_god_mode 3 godmode
xdotool mousemove_relative -- 30 20
sleep 1
said="rotorfire: demo saved: $closed_demo \([0-9]+ frames\)" close_within close_record 50
[[ -s $closed_demo && ! -e $closed_demo.part ]] || fail "close: no finished demo at $closed_demo"
read -r _ state _ frames _ before _ last < <("$python" "$root/tests/platform/demo_keys.py" "$closed_demo")
echo "the demo: state $state, $frames frames, Escape bit before the last frame $before, in it $last"
[[ $state == 1 ]] || fail "close: the demo is not finished (state $state)"
((frames > 20)) || fail "close: only $frames frames recorded"
((16#$before % 2 == 0 && 16#$last % 2 == 1)) ||
    fail "close: the last frame is not the one Escape left (keys $before, then $last)"
status=0
timeout 60 "$rotorfire" --timedemo "$closed_demo" >"$artifacts/close_timedemo.stdout" \
    2>"$artifacts/close_timedemo.stderr" || status=$?
[[ $status -eq 0 ]] || fail "close: the demo does not play through: $(cat "$artifacts/close_timedemo.stderr")"
cat "$artifacts/close_timedemo.stdout"

echo "-- during the end screen"
start_game close_melt --seed "$calm_seed"
sleep 0.5
hold Escape 200
expect close_melt_melt 2 melt
close_within close_melt 20

echo "-- on the summary"
start_game close_summary --seed "$calm_seed"
sleep 0.5
end_game close_summary
close_within close_summary 20

# --- 9. Settings ------------------------------------------------------------
echo "== settings"
settings_file=$XDG_CONFIG_HOME/rotorfire/settings.toml
mkdir -p "$(dirname "$settings_file")"

echo "-- a settings file moves the map to Tab: Tab shows it, H does not"
printf '[keys]\nmap = ["Tab"]\n' >"$settings_file"
start_game tab_map --seed "$calm_seed"
hold Return 120
expect tab_start 3 godmode view status
hold h 100
sleep 0.5
expect tab_h_nothing 1 view status
hold Tab 100
expect tab_map 2 map
hold Tab 100
expect tab_view 2 view status
hold Escape 200
expect tab_summary 20 summary
hold Escape 100
wait_for_exit tab_map 10
expect_silent_exit tab_map

echo "-- the settings screen binds the map to G with real key presses"
rm -f "$settings_file"
start_game rebind --seed "$calm_seed"
hold Return 120
expect rebind_start 3 godmode status
hold p 100
expect rebind_paused 2 paused
hold o 100
expect rebind_settings 2 settings
# Nine options, then the game's keys: Escape, Enter, the map.
for _ in $(seq 1 11); do hold Down 60; done
hold Return 80
hold g 80
expect rebind_bound 2 settings
hold Escape 100
expect rebind_back 2 paused
for _ in $(seq 1 20); do
    [[ -f $settings_file ]] && break
    sleep 0.1
done
grep -qx 'map = \[ "KeyG" \]' "$settings_file" || fail "rebind: the file does not bind the map to G: $(cat "$settings_file" 2>/dev/null)"
echo "the file says: $(grep '^map' "$settings_file")"
hold p 100
expect rebind_resumed 2 view status
hold g 100
expect rebind_map 2 map
hold h 100
sleep 0.5
expect rebind_h_nothing 1 map

echo "-- F1 shows the help and pauses; Escape flies on"
hold F1 100
expect help 2 help
sleep 1
expect help_later 1 help
cmp -s "$artifacts/help.png" "$artifacts/help_later.png" ||
    fail "help: the picture moved within a second (see help.png, help_later.png)"
hold Escape 100
expect help_closed 2 map
hold Escape 200
expect rebind_summary 20 summary
hold Escape 100
wait_for_exit rebind 10
expect_silent_exit rebind

echo "-- F12 follows user-dirs.dirs and says where it saved"
mkdir -p "$HOME/Bilder"
# shellcheck disable=SC2016 # $HOME is the file's own, read by the game
printf 'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Bilder"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
pictures_env=()
start_game userdirs --seed "$calm_seed"
hold Return 120
expect userdirs_start 3 godmode status
hold F12 60
expect userdirs_message 1 shotmessage status
shot=$(find "$HOME/Bilder" -name 'rotorfire-*.png' | head -n 1)
[[ -n $shot ]] || fail "F12: no picture in $HOME/Bilder"
sleep 2.5
expect userdirs_message_gone 2 view status
hold Escape 200
expect userdirs_summary 20 summary
hold Escape 100
wait_for_exit userdirs 10
expect_silent_exit userdirs "rotorfire: screenshot saved: $shot"
echo "saved where it said: $shot"
pictures_env=(XDG_PICTURES_DIR="$pictures")

echo "-- a window resized in the game is the next start's size"
start_game resized --seed "$calm_seed"
xdotool windowsize "$window" 800 500
for _ in $(seq 1 50); do
    xvfb_session_geometry "$window" || fail "resized: the window vanished"
    [[ ${window_w}x$window_h == 800x500 ]] && break
    sleep 0.1
done
[[ ${window_w}x$window_h == 800x500 ]] || fail "resized: the window is ${window_w}x$window_h"
hold Escape 200
expect resized_summary 20 summary
hold Escape 100
wait_for_exit resized 10
expect_silent_exit resized
if ! grep -qx 'width = 800' "$settings_file" || ! grep -qx 'height = 500' "$settings_file"; then
    fail "resized: the file does not keep 800x500: $(cat "$settings_file")"
fi
start_size=800x500
start_game resized_again --seed "$calm_seed" --once
start_size=640x400
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
rm -f "$settings_file"
echo "the next start's window is 800x500"

# --- 10. Time controls ------------------------------------------------------
echo "== time controls"
# window_shots_timed FOLDER SECONDS: the window's pixels, as above, each with the
# milliseconds it was taken at.
window_shots_timed() {
    local folder=$1 seconds=$2 end
    mkdir -p "$folder"
    end=$(($(date +%s%N) + seconds * 1000000000))
    while (($(date +%s%N) < end)) && game_running; do
        echo "$(($(date +%s%N) / 1000000)) $(xwd -id "$window" -silent 2>/dev/null | md5sum | cut -c1-32)" \
            >>"$folder/sums" || true
        sleep 0.01
    done
}
start_game time --seed "$calm_seed" --save "$work/quick.state"
hold Return 120
expect time_god_mode 3 godmode
echo "-- Backspace held for 2 s shows the pictures of seconds before"
# A steady turn: every frame's picture differs from the one before.
xdotool mousemove_relative -- 40 0
sleep 0.5
window_shots_timed "$work/flown" 4
rewind_started=$(($(date +%s%N) / 1000000))
window_shots_timed "$work/rewound" 2 &
shots_pid=$!
hold BackSpace 2000
wait "$shots_pid"
# The earliest moment of the flight whose picture the rewind showed again.
earliest=$(awk 'NR == FNR { when[$2] = when[$2] ? when[$2] : $1; next }
                ($2 in when) && (!best || when[$2] < best) { best = when[$2] }
                END { printf "%.0f\n", best }' "$work/flown/sums" "$work/rewound/sums")
((earliest > 0)) || fail "rewind: no picture of the flight showed again"
echo "the rewind showed a picture flown $((rewind_started - earliest)) ms before it started"
((rewind_started - earliest >= 1500)) || fail "rewind: it went back less than 1.5 s in 2 s"

echo "-- paused, F5 saves; F9 shows the saved picture again"
sleep 1
hold p 100
expect time_saved 2 paused
hold F5 100
for _ in $(seq 1 20); do
    [[ -s $work/quick.state ]] && break
    sleep 0.1
done
[[ -s $work/quick.state ]] || fail "F5: no state written to $work/quick.state"
hold p 100
sleep 2
hold p 100
expect time_later 2 paused
cmp -s "$artifacts/time_saved.png" "$artifacts/time_later.png" &&
    fail "F5: the flight did not fly on after the save"
hold F9 100
sleep 0.5
expect time_loaded 2 paused
cmp -s "$artifacts/time_saved.png" "$artifacts/time_loaded.png" ||
    fail "F9: the picture is not the saved one (see time_saved.png, time_loaded.png)"
echo "F9 while paused showed the picture saved with F5"
hold p 100
hold Escape 200
expect time_summary 20 summary
hold Escape 100
wait_for_exit time 10
[[ $status -eq 0 ]] || fail "time: exit status $status"

echo "-- the demo player"
# bar_frame NAME: the frame the player's bar shows now.
bar_frame() {
    local frame=""
    for _ in $(seq 1 10); do
        capture || fail "$1: no screenshot"
        frame=$(examine "$1" playerbar | sed -n 's/^bar: frame \([0-9]*\)$/\1/p') || true
        [[ -n $frame ]] && break
        sleep 0.1
    done
    [[ -n $frame ]] || fail "$1: the bar shows no frame"
    echo "$frame"
}
# press_and_read KEY NAME: presses KEY (paused) and reads the frame shown after it.
press_and_read() {
    hold "$1" 60
    sleep 0.4
    bar_frame "$2"
}
xvfb_session_aim
"$rotorfire" --play "$root/tests/demos/tour.demo" >"$artifacts/player.stdout" \
    2>"$artifacts/player.stderr" &
game_pid=$!
window=$(xvfb_session_window) || fail "player: no window"
xvfb_session_geometry "$window" || fail "player: the window vanished"
xdotool windowfocus --sync "$window"
sleep 1
hold p 100
sleep 0.5  # the background scan finishes while paused
at=$(bar_frame player_paused)
right=$(press_and_read Right player_right)
left=$(press_and_read Left player_left)
echo "paused at frame $at; Right: $right; Left: $left"
((right == at + 100 && left == at)) || fail "player: Right and Left did not move 100 frames"
last=$(press_and_read End player_end)
((last == 2000)) || fail "player: End shows frame $last, not the last, 2000"
first=$(press_and_read Home player_home)
next=$(press_and_read n player_next)
after=$(press_and_read n player_after)
back=$(press_and_read b player_back)
echo "End: $last; Home: $first; N: $next, N: $after; B: $back"
((first == 1 && next > first && after > next && back == next)) ||
    fail "player: N and B did not go from event to event"
hold Escape 100
wait_for_exit player 10
expect_silent_exit player

# --- 11. The flight log --------------------------------------------------------
echo "== flight log"
log_data=$work/flightlog
for demo in fight victory; do
    XDG_DATA_HOME=$log_data timeout 60 "$rotorfire" --import "$root/tests/demos/$demo.demo" \
        >>"$artifacts/import.stdout" 2>&1 || fail "--import $demo: $(cat "$artifacts/import.stdout")"
done
cat "$artifacts/import.stdout"
game_env=(XDG_DATA_HOME="$log_data")
start_game killed --seed "$calm_seed"
expect killed_flying 3 status
sleep 1.5 # a second of flight reaches its recording
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
start_game logged --seed "$calm_seed"
expect logged_flying 3 status
hold Escape 200
expect logged_melt 2 melt
expect logged_hall 20 hall
hold Escape 100
wait_for_exit logged 10
game_env=()
expect_silent_exit logged "rotorfire: an unfinished flight of a game that was stopped is in the log as flight 3"
integrity=$("$python" -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check").fetchone()[0])' "$log_data/rotorfire/flights.sqlite")
[[ $integrity == ok ]] || fail "flight log: integrity_check says $integrity"
XDG_DATA_HOME=$log_data "$rotorfire" --flights >"$artifacts/flights.txt" || fail "--flights failed"
cat "$artifacts/flights.txt"
[[ $(wc -l <"$artifacts/flights.txt") -eq 5 ]] || fail "--flights: not a header and four flights"
grep -Eq '^ +3 .* unfinished ' "$artifacts/flights.txt" || fail "--flights: the killed game is not flight 3, unfinished"
grep -Eq '^ +4 .* left +- *$' "$artifacts/flights.txt" || fail "--flights: the game flown is not flight 4, left without assists"
grep -Eq '^ +2 .* victory +god mode$' "$artifacts/flights.txt" || fail "--flights: the victory is not flight 2"
XDG_DATA_HOME=$log_data "$rotorfire" --flights --best | sed -n 2p | grep -Eq '^ +4 ' ||
    fail "--flights --best: the flight without assists is not first"

# --- 12. U on the summary sends the flight to a score server -------------------
echo "== score server"
server_binary=$(dirname "$rotorfire")/rotorfire-server
[[ -x $server_binary ]] || fail "no score server at $server_binary"
"$server_binary" --listen 127.0.0.1:0 --database "$work/scores.sqlite" --uploads-per-minute 0 \
    >"$artifacts/server.stdout" 2>"$artifacts/server.stderr" &
other_pid=$!
server_url=""
for _ in $(seq 1 100); do
    server_url=$(grep -Eo 'http://127\.0\.0\.1:[0-9]+' "$artifacts/server.stdout" | head -n 1) || true
    [[ -n $server_url ]] && break
    sleep 0.1
done
[[ -n $server_url ]] || fail "the score server did not say where it listens"
game_env=(XDG_DATA_HOME="$work/serverlog")
start_game uploaded --seed "$calm_seed" --server "$server_url" --name Window
expect uploaded_flying 3 status
hold Escape 200
expect uploaded_melt 2 melt
expect uploaded_summary 20 hall
xdotool key --delay 0 u
board=""
for _ in $(seq 1 100); do
    board=$("$python" -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1] + "/api/leaderboard").read().decode())' "$server_url") || true
    [[ $board == *'"Window"'* ]] && break
    sleep 0.1
done
[[ $board == *'"Window"'* ]] || fail "U: the flight is not on the server's board: $board"
capture
examine uploaded_answer status >/dev/null || true
hold Escape 100
wait_for_exit uploaded 10
game_env=()
kill "$other_pid" 2>/dev/null || true
wait "$other_pid" 2>/dev/null || true
other_pid=""
grep -q '^rotorfire: verified: score [0-9]*, rank 1 on the board' "$artifacts/uploaded.stderr" ||
    fail "U: no answer on standard error: $(cat "$artifacts/uploaded.stderr")"
echo "U: $(grep '^rotorfire: verified' "$artifacts/uploaded.stderr")"

# --- 8. No display: one line on standard error, status 1 ---------------------
echo "== no display"
for mode in play record; do
    status=0
    args=()
    [[ $mode == record ]] && args=(--record "$work/nodisplay.demo")
    env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY timeout 20 "$rotorfire" "${args[@]}" \
        >"$artifacts/nodisplay.stdout" 2>"$artifacts/nodisplay.stderr" || status=$?
    [[ $status -eq 1 ]] || fail "no display ($mode): exit status $status, expected 1"
    [[ ! -s $artifacts/nodisplay.stdout ]] || fail "no display ($mode): the game wrote to standard output"
    lines=$(wc -l <"$artifacts/nodisplay.stderr")
    [[ $lines -eq 1 ]] ||
        fail "no display ($mode): $lines lines on standard error, expected 1: $(cat "$artifacts/nodisplay.stderr")"
    grep -q '^rotorfire: cannot open a window: .*SDL video driver' "$artifacts/nodisplay.stderr" ||
        fail "no display ($mode): unexpected message: $(cat "$artifacts/nodisplay.stderr")"
    echo "message ($mode): $(cat "$artifacts/nodisplay.stderr")"
done
[[ ! -e $work/nodisplay.demo && ! -e $work/nodisplay.demo.part ]] ||
    fail "no display: --record left a file behind"
echo "--record without a display wrote no file"

echo "window test passed; screenshots in $artifacts"
