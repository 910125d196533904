#!/usr/bin/env python3
"""Times the game from its start to its first picture with something drawn in
it, under the X server in $DISPLAY: the game is started, its window looked for
and read (xwd) every few milliseconds until any pixel of it is not black.

Usage: startup_time.py GAME [RUNS [OPTION ...]]   Prints one line: the median and the
slowest. The options go to the game after "--once --seed 4".
"""
import statistics
import subprocess
import sys
import time

POLL = 0.002  # seconds between looks


def window_id():
    found = subprocess.run(["xdotool", "search", "--name", "^Rotorfire$"],
                           capture_output=True, text=True)
    ids = found.stdout.split()
    return ids[0] if ids else None


def drawn(window):
    dump = subprocess.run(["xwd", "-id", window, "-silent"], capture_output=True)
    pixels = dump.stdout[-640 * 400 * 4:]  # 32-bit pixels at the end of the dump
    return len(pixels) == 640 * 400 * 4 and any(pixels[i] for i in range(0, len(pixels), 7))


def one_run(game, options):
    start = time.monotonic()
    process = subprocess.Popen([game, "--once", "--seed", "4", *options], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window = None
        while window is None:
            window = window_id()
            time.sleep(POLL)
        while not drawn(window):
            time.sleep(POLL)
        return 1000 * (time.monotonic() - start)
    finally:
        process.kill()
        process.wait()


def main(argv):
    if not argv:
        sys.exit(__doc__)
    runs = int(argv[1]) if len(argv) > 1 else 7
    times = [one_run(argv[0], argv[2:]) for _ in range(runs)]
    print(f"start to first picture: median {statistics.median(times):.0f} ms, "
          f"slowest {max(times):.0f} ms over {runs} runs")


if __name__ == "__main__":
    main(sys.argv[1:])
