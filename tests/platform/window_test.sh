#!/usr/bin/env bash
# Runs the real game in a private virtual X server and checks what a player
# sees and does: the level horizon at neutral aim, the red melt after Escape
# and a clean exit, closing the window, and the one-line message when there is
# no display at all.
#
# Usage: window_test.sh ROTORFIRE_BINARY ARTIFACT_FOLDER
# Exit status 77 (skipped) when Xvfb or xdotool is not installed.
set -euo pipefail

rotorfire=${1:?usage: window_test.sh ROTORFIRE_BINARY ARTIFACT_FOLDER}
artifacts=${2:?usage: window_test.sh ROTORFIRE_BINARY ARTIFACT_FOLDER}

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "window test skipped: $tool is not installed"
        exit 77
    fi
done
for tool in xwd convert python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed for the screenshots"; exit 1; }
done
[[ -x $rotorfire ]] || { echo "FAIL: no game at $rotorfire"; exit 1; }

mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""

cleanup() {
    if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# --- A private X server on the first free display --------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display number"
DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export DISPLAY
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
echo "Xvfb on display $DISPLAY"

# --- Helpers ---------------------------------------------------------------
window=""
window_x=0
window_y=0

start_game() {
    local name=$1
    "$rotorfire" >"$artifacts/$name.stdout" 2>"$artifacts/$name.stderr" &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Rotorfire$' | head -n 1) ||
        fail "$name: no window titled Rotorfire appeared"
    [[ -n $window ]] || fail "$name: no window titled Rotorfire appeared"
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$window")
    window_x=$(sed -n 's/^X=//p' <<<"$geometry")
    window_y=$(sed -n 's/^Y=//p' <<<"$geometry")
    local size
    size="$(sed -n 's/^WIDTH=//p' <<<"$geometry")x$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
    [[ $size == 640x400 ]] || fail "$name: the window is $size, not 640x400"
}

# The window's picture, cut from the whole screen so that a window closing in
# the meantime cannot stall the capture.
screenshot() {
    timeout 10 xwd -root -silent >"$work/screen.xwd" || return 1
    convert "$work/screen.xwd" -crop "640x400+$window_x+$window_y" +repage "$1"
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

# Pixel checks on a 640x400 screenshot: "horizon" or "melt"; "quiet" prints nothing.
check_picture() {
    convert "$2" -depth 8 rgb:"$work/picture.rgb"
    python3 - "$1" "$work/picture.rgb" "${3:-}" <<'PY'
import sys

mode, path, quiet = sys.argv[1], sys.argv[2], sys.argv[3] == "quiet"
data = open(path, "rb").read()
if len(data) != 640 * 400 * 3:
    sys.exit(f"screenshot has {len(data)} bytes, expected 640x400 RGB")


def pixel(x, y):
    i = (y * 640 + x) * 3
    return data[i], data[i + 1], data[i + 2]


BLACK, GREEN, RED = (0, 0, 0), (0, 168, 0), (168, 0, 0)


def say(text):
    if not quiet:
        print(text)


if mode == "horizon":
    # Screen row 130 is window rows 260 and 261. Groups of columns clear of
    # the altitude gauge (window columns 10 to 31), the cockpit frame and the
    # radar: black sky above the horizon, green ground from it down. Scenery,
    # enemies and their fire can cover a group for a while; a covered group
    # shows other colours and is left out. A group that shows only sky and
    # ground must show them exactly there. Exit status 3: all groups covered.
    rows = range(248, 272)
    groups = {"left edge": range(2, 9), "left of the frame": range(40, 61),
              "right of the frame": range(580, 601), "right edge": range(632, 638)}
    checked = 0
    for name, columns in groups.items():
        colours = {pixel(x, y) for x in columns for y in rows}
        if not colours <= {BLACK, GREEN}:
            say(f"{name} covered by other colours {sorted(colours - {BLACK, GREEN})}")
            continue
        checked += 1
        for x in columns:
            for y in rows:
                want = GREEN if y >= 260 else BLACK
                if pixel(x, y) != want:
                    print(f"{name}: window pixel ({x}, {y}) is {pixel(x, y)}, expected "
                          f"{'green ground' if want == GREEN else 'black sky'}: the horizon "
                          "is not level on screen row 130")
                    sys.exit(1)
        say(f"{name}: black sky down to window row 259, green ground from row 260")
    if checked == 0:
        sys.exit(3)
elif mode == "melt":
    # The curtain starts at screen row 0 or 1 (window rows 0 to 3) in every
    # column; row 1 turns red as soon as a column has dripped once.
    red = sum(pixel(x, y) == RED for x in range(640) for y in (2, 3))
    say(f"red pixels on window rows 2 and 3: {red} of 1280")
    if red < 640:
        sys.exit(f"only {red} red pixels at the top")
else:
    sys.exit(f"unknown check {mode}")
PY
}

# --- 1. The horizon at neutral aim, then Escape and the melt -----------------
# The world is new every run, and now and then the enemies shoot the
# helicopter down within seconds, which starts the melt before Escape. Such a
# game proves nothing about Escape: it is stopped and a new one started.
shot_down=0
give_up_game() {
    echo "the helicopter was shot down before Escape; starting a new game"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    shot_down=1
}

escape_game() {
    shot_down=0
    start_game escape
    xdotool mousemove --window "$window" 160 120
    sleep 1
    # Several tries, in case scenery or enemy fire happens to cover the columns.
    local horizon_checked=0 result try
    for try in 1 2 3 4 5 6; do
        screenshot "$artifacts/horizon.png" || fail "escape: no screenshot"
        if check_picture melt "$artifacts/horizon.png" quiet 2>/dev/null; then
            give_up_game
            return
        fi
        result=0
        check_picture horizon "$artifacts/horizon.png" || result=$?
        if [[ $result -eq 0 ]]; then
            horizon_checked=1
            break
        fi
        [[ $result -eq 3 ]] || fail "escape: horizon (screenshot $artifacts/horizon.png)"
        echo "all columns covered in screenshot $try, trying again"
        sleep 0.1
    done
    [[ $horizon_checked -eq 1 ]] || fail "escape: the columns stayed covered; the horizon was not checked"
    if ! kill -0 "$game_pid" 2>/dev/null; then
        give_up_game
        return
    fi

    xdotool windowfocus "$window" 2>/dev/null || true
    # Keys are sampled once per 50 ms frame: hold Escape across several frames.
    xdotool keydown Escape
    sleep 0.2
    xdotool keyup Escape
    # The curtain must follow Escape at once.
    local melt_seen=0 deadline
    deadline=$(($(date +%s%N) + 1500000000))
    while (($(date +%s%N) < deadline)); do
        kill -0 "$game_pid" 2>/dev/null || break
        if screenshot "$work/melt.png" && check_picture melt "$work/melt.png" quiet 2>/dev/null; then
            cp "$work/melt.png" "$artifacts/melt.png"
            check_picture melt "$artifacts/melt.png"
            melt_seen=1
            break
        fi
        sleep 0.05
    done
    [[ $melt_seen -eq 1 ]] || fail "escape: no red curtain at the top of the window within 1.5 s of Escape"
    wait_for_exit escape 20
    expect_silent_exit escape
    echo "the game ended with status 0 after the melt"
}

echo "== horizon and melt"
for _ in 1 2 3; do
    escape_game
    [[ $shot_down -eq 1 ]] || break
done
[[ $shot_down -eq 0 ]] || fail "escape: shot down before Escape in three games running"

# --- 2. Closing the window ends the game at once -----------------------------
echo "== close"
start_game close
sleep 1
screenshot "$artifacts/before_close.png" || true
# What a window manager sends for the close button: WM_DELETE_WINDOW.
python3 - "$window" <<'PY' || fail "close: could not send WM_DELETE_WINDOW"
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(XEvent)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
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
