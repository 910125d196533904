#!/usr/bin/env bash
# Runs the benchmarks and the measurements: tools/bench.sh BUILD_DIR
# Prints the figures that bench/RESULTS.md records.
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp -d)
display=""
cleanup() {
    [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT

start_xvfb() {
    for number in $(seq 120 160); do
        [ -e "/tmp/.X${number}-lock" ] && continue
        Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        sleep 1
        if kill -0 "$xvfb_pid" 2>/dev/null; then display=":$number"; return 0; fi
    done
    echo "bench: cannot start Xvfb" >&2
    exit 1
}

echo "== machine"
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "$(free -g | awk '/Mem:/ {print $2}') GiB, $(. /etc/os-release && echo "$PRETTY_NAME"), $(g++ --version | head -1)"

echo "== frame and raster benchmarks (headless)"
"$build/bench/frame_bench" --benchmark_counters_tabular=true
"$build/bench/raster_bench"

echo "== peak memory, headless scripted flight (2,000 frames)"
/usr/bin/time -v "$build/bench/headless_flight" 2> "$out/headless.txt"
grep 'Maximum resident' "$out/headless.txt"

start_xvfb
echo "== window present under Xvfb ($display)"
DISPLAY=$display "$build/bench/present_bench"

echo "== the game in its window under Xvfb: 10 s of flight"
DISPLAY=$display /usr/bin/time -v -o "$out/window.txt" "$build/rotorfire" &
time_pid=$!
sleep 2
game_pid=$(pgrep -n -x rotorfire)
window=$(DISPLAY=$display xdotool search --sync --name '^Rotorfire$' | head -1)
DISPLAY=$display xdotool mousemove --window "$window" 160 120
# God mode, so that enemy fire cannot end the flight (and start the melt) early:
# Enter toggles it once per frame while held, so tap it until "GOD MODE" shows.
god_mode_shown() {
    DISPLAY=$display xwd -id "$window" -silent | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
header = struct.unpack(">25I", data[:100])
size, ncolors, width, height = header[0], header[19], header[4], header[5]
bytes_per_line, little = header[12], header[7] == 0
pixels = data[size + 12 * ncolors:]
red = 0
for y in range(142, 158):  # the red "GOD MODE" line, rows 71 to 78 at twice the size
    row = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
    for x in range(254, 382):
        b, g, r = (row[4 * x], row[4 * x + 1], row[4 * x + 2]) if little else (row[4 * x + 3], row[4 * x + 2], row[4 * x + 1])
        red += (r, g, b) == (168, 0, 0)
sys.exit(0 if red >= 40 else 1)'
}
for _ in $(seq 1 10); do
    god_mode_shown && break
    DISPLAY=$display xdotool keydown Return
    sleep 0.04
    DISPLAY=$display xdotool keyup Return
    sleep 0.3
done
god_mode_shown || { echo "bench: could not turn god mode on" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
start_cpu=$(cpu_ticks)
start_wall=$(date +%s.%N)
sleep 10
end_cpu=$(cpu_ticks)
end_wall=$(date +%s.%N)
awk -v c=$((end_cpu - start_cpu)) -v t="$ticks" -v a="$start_wall" -v b="$end_wall" \
    'BEGIN { printf "CPU while flying: %.2f%% of one core (%.2f s CPU over %.2f s)\n", 100 * c / t / (b - a), c / t, b - a }'
DISPLAY=$display xdotool keydown Escape
sleep 0.3
DISPLAY=$display xdotool keyup Escape
wait "$time_pid" || true
game_pid=""
grep 'Maximum resident' "$out/window.txt"
