#!/usr/bin/env bash
# Runs the benchmarks and the measurements:
#   tools/bench.sh BENCH_BUILD [WEB_BUILD [PACKAGE_BUILD]]
# Prints the figures that bench/RESULTS.md records; the browser's and the
# package's only when their builds are given.
set -euo pipefail
build=${1:-build-bench}
web_build=${2:-}
package_build=${3:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
picture_tool=$root/tests/platform/window_picture.py
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
. "$root/tools/xvfb_session.sh"
out=$(mktemp -d)
# The game's settings are the run's own, never the user's.
export HOME=$out/home XDG_CONFIG_HOME=$out/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
game_pid=""
trap 'xvfb_session_stop "$out"' EXIT

die() {
    echo "bench: $*" >&2
    exit 1
}

echo "== machine"
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
# shellcheck source=/dev/null # the system's own file
echo "$(free -g | awk '/Mem:/ {print $2}') GiB, $(. /etc/os-release && echo "$PRETTY_NAME"), $(g++ --version | head -1)"

echo "== frame and raster benchmarks (headless)"
"$build/bench/frame_bench" --benchmark_counters_tabular=true
"$build/bench/raster_bench"

echo "== the game's sine, cosine and arctangent, one call"
"$build/bench/trig_bench"
echo "== the time controls: seeking, keyframes, their memory, the timedemo with them"
"$build/bench/timeline_bench" --benchmark_counters_tabular=true
echo "== the flight log (a SQLite file in a temporary folder)"
"$build/bench/flight_log_bench" --benchmark_counters_tabular=true

echo "== sound mix benchmark"
"$build/bench/sound_bench"
echo "== sound latency (SDL's disk driver, the window's buffer size)"
"$build/bench/sound_latency"

echo "== timedemo of the demo corpus (no window, no frame pauses)"
for demo in "$root"/tests/demos/*.demo; do
    printf '%-10s ' "$(basename "$demo" .demo)"
    "$build/rotorfire" --timedemo "$demo"
done
if command -v valgrind >/dev/null 2>&1; then
    echo "== instructions per frame of the tour under callgrind (the frame alone)"
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --collect-atstart=no \
        --toggle-collect='*PlayFrame*' "$build/bench/demo_frames" "$root/tests/demos/tour.demo" \
        2>"$out/callgrind.txt"
    awk '/Collected :/ { printf "%d instructions, %.0f a frame\n", $4, $4 / 2000 }' \
        "$out/callgrind.txt"
fi
echo "== GIF export of the 2,000-frame tour"
for scale in 1 2; do
    start=$(date +%s.%N)
    "$build/rotorfire" --play "$root/tests/demos/tour.demo" --gif "$out/tour$scale.gif" --gif-scale "$scale"
    end=$(date +%s.%N)
    awk -v s="$scale" -v a="$start" -v b="$end" -v size="$(stat -c %s "$out/tour$scale.gif")" \
        'BEGIN { printf "scale %d: %.2f s, %.2f MB\n", s, b - a, size / 1e6 }'
done

if [[ -n $package_build ]]; then
    echo "== the Debian package"
    for deb in "$package_build"/rotorfire_*.deb; do
        echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
    done
fi

if [[ -n $web_build ]]; then
    echo "== the game's sine, cosine and arctangent, one call, on the software unit under Node"
    cmake --build "$web_build" --target trig_bench >/dev/null
    node --no-experimental-fetch "$web_build/trig_bench.js"
    echo "== the browser build in headless Chromium"
    node "$root/bench/web_bench.mjs" "$web_build"
fi

echo "== score server: replay speed, uploads from 50 clients, the board with 100,000 flights"
"$build/bench/server_bench" verify
"$build/bench/server_bench" load
board_sqlite=$(mktemp -d)
"$build/bench/server_bench" board "$board_sqlite/board.sqlite"
rm -rf "$board_sqlite"
# shellcheck source-path=SCRIPTDIR source=postgres_session.sh
. "$root/tools/postgres_session.sh"
if postgres_session_start; then
    psql -q -d "$POSTGRES_URL/postgres" -c 'CREATE DATABASE board'
    "$build/bench/server_bench" board "$POSTGRES_URL/board"
    postgres_session_stop
fi

echo "== peak memory, headless scripted flight (2,000 frames)"
/usr/bin/time -v "$build/bench/headless_flight" 2> "$out/headless.txt"
grep 'Maximum resident' "$out/headless.txt"

xvfb_session_start "$out" || die "cannot start Xvfb"
echo "== window present under Xvfb ($DISPLAY)"
"$build/bench/present_bench"

echo "== start to first picture under Xvfb"
python3 "$root/tools/startup_time.py" "$build/rotorfire" 7
echo "== start to first picture under Xvfb, with a settings file"
cat >"$out/settings.toml" <<'SETTINGS'
language = "en"
[controls]
mouse_sensitivity = 1.5
[keys]
map = ["Tab"]
gun = ["ControlRight", "KeyF"]
[gamepad.buttons]
Y = "cockpit"
SETTINGS
python3 "$root/tools/startup_time.py" "$build/rotorfire" 7 --config "$out/settings.toml"

echo "== the game in its window under Xvfb: 10 s each of flight, pause and summary"
xvfb_session_aim
# Sound on, through SDL's disk driver (Xvfb has no sound card): the mix is real work.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    /usr/bin/time -v -o "$out/window.txt" "$build/rotorfire" --classic-mouse --seed 4 &
time_pid=$!
window=$(xvfb_session_window) || die "no game window"
# The game is the child of time, and the process whose CPU time is measured.
game_pid=$(pgrep -P "$time_pid")
[[ -n $game_pid ]] || die "the game is not running"
xvfb_session_geometry "$window" || die "the game window vanished"
xdotool windowfocus --sync "$window" mousemove --window "$window" 160 120
shows() {
    xvfb_session_capture "$out/screen.xwd" &&
        python3 "$picture_tool" "$out/screen.xwd" "$window_x" "$window_y" "$window_w" "$window_h" \
            --quiet "$1" >/dev/null 2>&1
}
# God mode, so that enemy fire cannot end the flight (and start the melt) early.
xvfb_session_tap "$window" Return
sleep 0.3
shows godmode || die "could not turn god mode on"
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
# cpu_over WHAT: the game's CPU over the next 10 seconds.
cpu_over() {
    local start_cpu start_wall end_cpu end_wall
    start_cpu=$(cpu_ticks)
    start_wall=$(date +%s.%N)
    sleep 10
    end_cpu=$(cpu_ticks)
    end_wall=$(date +%s.%N)
    awk -v w="$1" -v c=$((end_cpu - start_cpu)) -v t="$ticks" -v a="$start_wall" -v b="$end_wall" \
        'BEGIN { printf "CPU %s: %.2f%% of one core (%.2f s CPU over %.2f s)\n", w, 100 * c / t / (b - a), c / t, b - a }'
}
cpu_over "while flying, with sound"
xvfb_session_tap "$window" p
sleep 0.3
shows paused || die "the game did not pause"
cpu_over "while paused"
xvfb_session_tap "$window" p
xdotool windowfocus "$window" keydown Escape sleep 0.3 keyup Escape
for _ in $(seq 1 100); do
    shows summary && break
    sleep 0.2
done
shows summary || die "no summary after the melt"
cpu_over "on the summary"
xdotool windowfocus "$window" key Escape 2>/dev/null || true
wait "$time_pid" || true
game_pid=""
grep 'Maximum resident' "$out/window.txt"
