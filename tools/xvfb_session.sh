# shellcheck shell=bash
# A private virtual X server for the scripts that run the real game window:
# the window test, the screenshots and the benchmarks. Sourcing this file only
# defines functions. The script keeps the pid of the game it starts in
# game_pid, so that xvfb_session_stop can end it:
#
#   work=$(mktemp -d)
#   game_pid=""
#   trap 'xvfb_session_stop "$work"' EXIT
#   xvfb_session_start "$work" || ...
#   xvfb_session_aim
#   "$game" &
#   game_pid=$!
#   window=$(xvfb_session_window) || ...
#   xvfb_session_geometry "$window" || ...

# Starts Xvfb on the first free display with a 1024x768 screen, waits for its
# display number and exports DISPLAY for everything started afterwards (with
# SDL_VIDEODRIVER and WAYLAND_DISPLAY unset, the game's window opens there
# whatever the caller's desktop uses). Xvfb's output goes to WORKDIR/xvfb.log.
# Status 1: the server exited; 2: it gave no display number within 10 s.
xvfb_session_start() {
    local dir=$1
    # -noreset: otherwise the server resets, pointer position included,
    # whenever its last client leaves, and the pointer placed before the game
    # starts would be back in the middle of the screen.
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_session_pid=$!
    for _ in $(seq 1 100); do
        [[ -s $dir/display ]] && break
        kill -0 "$xvfb_session_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [[ -s $dir/display ]] || return 2
    DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
    export DISPLAY
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY
}

# Ends the game in game_pid if it still runs, then the server, and removes
# WORKDIR. Meant for the EXIT trap; only ever signals the pids started here.
xvfb_session_stop() {
    if [[ -n ${game_pid:-} ]] && kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [[ -n ${xvfb_session_pid:-} ]] && kill -0 "$xvfb_session_pid" 2>/dev/null; then
        kill "$xvfb_session_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$1"
}

# Puts the pointer on the neutral aim (window pixel 160, 120) of the 640x400
# window that the game is about to open in the middle of the screen. With the
# pointer already there, the window's enter event gives the game the mouse
# position before its first frame; otherwise the first frame sees the mouse at
# (0, 0) and turns the helicopter a little left before the pointer is moved.
xvfb_session_aim() {
    xdotool mousemove $(((1024 - 640) / 2 + 160)) $(((768 - 400) / 2 + 120))
}

# Prints the id of the game's window, waiting up to 20 s for it to open.
# Status 1: no window titled Rotorfire appeared.
xvfb_session_window() {
    local window
    window=$(timeout 20 xdotool search --sync --name '^Rotorfire$' | head -n 1) || return 1
    [[ -n $window ]] || return 1
    echo "$window"
}

# Reads WINDOW's place on the screen and its size into window_x, window_y,
# window_w and window_h (xwininfo's absolute place is right under a window
# manager too). Status 1: the window is gone.
# shellcheck disable=SC2034 # the caller reads them
xvfb_session_geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    window_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    window_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    window_w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    window_h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    [[ -n $window_x && -n $window_w ]]
}

# Dumps the whole screen to FILE (xwd). The root window, so that a window
# closing in the meantime cannot stall the capture.
xvfb_session_capture() {
    timeout 10 xwd -root -silent >"$1"
}

# Holds KEY in WINDOW for one frame's length: keys are sampled once per frame,
# and a frame takes a little over 50 ms, so one sample sees it, now and then
# none. (xdotool's default 12 ms pause after each key event would stretch the
# hold.)
xvfb_session_tap() {
    xdotool windowfocus "$1" keydown --delay 0 "$2" sleep 0.05 keyup --delay 0 "$2"
}
