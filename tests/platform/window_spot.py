#!/usr/bin/env python3
"""Prints where the middle of window pixel (X, Y) of the 640x400 picture lies in
a window of WIDTH x HEIGHT, where the picture is letterboxed to fit.

Usage: window_spot.py WIDTH HEIGHT [X Y]   (X, Y default to 160, 120: the neutral aim)
"""
import sys

sys.dont_write_bytecode = True  # nothing left behind in the source tree
import window_picture  # noqa: E402


def main(argv):
    if len(argv) not in (2, 4):
        sys.exit(__doc__)
    width, height = int(argv[0]), int(argv[1])
    px, py = (float(argv[2]), float(argv[3])) if len(argv) == 4 else (160.0, 120.0)
    x, y, w, h = window_picture.viewport(width, height)
    print(x + round((px + 0.5) * w / 640), y + round((py + 0.5) * h / 400))


if __name__ == "__main__":
    main(sys.argv[1:])
