#!/usr/bin/env python3
"""Scores a screen dump of the game for the README's cockpit picture: -1 when a
letter of the status line, the compass or "GOD MODE" is not clear, otherwise
more for more enemies (light cyan) and more hills and houses in view.

Usage: screenshot_score.py XWD X Y   (the 640x400 window's place on the screen)
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "platform"))
import window_picture as wp  # noqa: E402

TEXTS = [("RAI:10|PAGUBE:  0%|V: 300Km/h|H:  30m", 5, wp.WHITE, "RAIPGUBEVKHmh:|%/ 0123456789"),
         ("--S--", 25, wp.LIGHT_GREEN, "-NSEV"), ("GOD MODE", 75, wp.RED, "GOD ME")]
LIGHT_CYAN = (84, 252, 252)
BROWN = (168, 84, 0)


def score(picture, font):
    for text, row, colour, alphabet in TEXTS:
        for _, left, top in wp.text_cells(text, 159, row):
            if wp.read_cell(picture, font, left, top, colour, alphabet) == "?":
                return -1
    counts = {}
    for sy in range(200):
        for sx in range(320):
            colour = picture.pixel(sx, sy)
            counts[colour] = counts.get(colour, 0) + 1
    enemies = counts.get(LIGHT_CYAN, 0)
    ground_things = counts.get(BROWN, 0) + counts.get(wp.LIGHT_GREEN, 0)
    return min(enemies, 300) * 20 + min(ground_things, 3000)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    x, y = int(argv[1]), int(argv[2])
    picture = wp.Picture(wp.read_window(argv[0], x, y, 640, 400), 640, 400)
    print(score(picture, wp.load_font()))


if __name__ == "__main__":
    main(sys.argv[1:])
