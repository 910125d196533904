#!/usr/bin/env python3
"""Draws the game's icon: the crosshair over a tilted horizon, seen through the
cockpit's struts, in the game's own palette.

Usage: tools/make_icon.py [OUTPUT_DIR]   (default: packaging/icons)

Writes rotorfire-64.png, rotorfire-192.png, rotorfire-256.png, rotorfire-512.png
(192 and 512 for the browser's web app manifest) and rotorfire.svg. The PNGs are
rendered from the same shapes as the SVG, with 4x4 samples a pixel for smooth
edges, and written with zlib and struct only, so the output is the same on
every run.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

# The palette entries the game uses for these things.
BLACK = (0x00, 0x00, 0x00)  # sky
GREEN = (0x00, 0xA8, 0x00)  # ground
MAGENTA = (0xA8, 0x00, 0xA8)  # cockpit struts
YELLOW = (0xFC, 0xFC, 0x54)  # crosshair circle
DARK_GREY = (0x54, 0x54, 0x54)  # crosshair sight lines

# Shapes on a 256 by 256 canvas. The tile leaves a margin and rounds its corners,
# as desktop icons do.
CANVAS = 256
TILE_MARGIN = 8
TILE_CORNER_RADIUS = 32
# The horizon, banked: the ground rises to the right as in a left turn.
HORIZON_LEFT = (0.0, 168.0)
HORIZON_RIGHT = (256.0, 120.0)
# Each strut is a pair of thin lines, like the cockpit frame's.
STRUT_WIDTH = 5.0
STRUTS = [
    ((46.0, 0.0), (82.0, 256.0)),
    ((60.0, 0.0), (96.0, 256.0)),
    ((210.0, 0.0), (174.0, 256.0)),
    ((196.0, 0.0), (160.0, 256.0)),
]
CROSSHAIR_CENTRE = (128.0, 112.0)
CROSSHAIR_RADIUS = 50.0
CROSSHAIR_RING_WIDTH = 11.0
SIGHT_HALF_LENGTH = 80.0
SIGHT_WIDTH = 8.0
SAMPLES_PER_AXIS = 4
SIZES = (64, 192, 256, 512)


def sight_lines():
    cx, cy = CROSSHAIR_CENTRE
    return [
        ((cx - SIGHT_HALF_LENGTH, cy), (cx + SIGHT_HALF_LENGTH, cy)),
        ((cx, cy - SIGHT_HALF_LENGTH), (cx, cy + SIGHT_HALF_LENGTH)),
    ]


def inside_tile(x, y):
    low = TILE_MARGIN + TILE_CORNER_RADIUS
    high = CANVAS - TILE_MARGIN - TILE_CORNER_RADIUS
    nearest_x = min(max(x, low), high)
    nearest_y = min(max(y, low), high)
    if x < TILE_MARGIN or x > CANVAS - TILE_MARGIN:
        return False
    if y < TILE_MARGIN or y > CANVAS - TILE_MARGIN:
        return False
    return math.hypot(x - nearest_x, y - nearest_y) <= TILE_CORNER_RADIUS


def below_horizon(x, y):
    (x0, y0), (x1, y1) = HORIZON_LEFT, HORIZON_RIGHT
    return y > y0 + (y1 - y0) * (x - x0) / (x1 - x0)


def on_stroke(x, y, start, end, width):
    """Whether a point lies on a straight stroke with square-cut ends, as SVG draws it."""
    (x0, y0), (x1, y1) = start, end
    dx, dy = x1 - x0, y1 - y0
    along = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)
    if along < 0.0 or along > 1.0:
        return False
    return math.hypot(x - (x0 + along * dx), y - (y0 + along * dy)) <= width / 2


def colour_at(x, y):
    """The colour of the canvas at one point, or None outside the tile."""
    if not inside_tile(x, y):
        return None
    cx, cy = CROSSHAIR_CENTRE
    if abs(math.hypot(x - cx, y - cy) - CROSSHAIR_RADIUS) <= CROSSHAIR_RING_WIDTH / 2:
        return YELLOW
    for start, end in sight_lines():
        if on_stroke(x, y, start, end, SIGHT_WIDTH):
            return DARK_GREY
    for start, end in STRUTS:
        if on_stroke(x, y, start, end, STRUT_WIDTH):
            return MAGENTA
    return GREEN if below_horizon(x, y) else BLACK


def render_rgba(size):
    scale = CANVAS / size
    step = 1.0 / SAMPLES_PER_AXIS
    rows = []
    for row in range(size):
        pixels = bytearray()
        for column in range(size):
            red = green = blue = covered = 0
            for sy in range(SAMPLES_PER_AXIS):
                for sx in range(SAMPLES_PER_AXIS):
                    colour = colour_at((column + (sx + 0.5) * step) * scale,
                                       (row + (sy + 0.5) * step) * scale)
                    if colour is not None:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        covered += 1
            if covered:
                pixels += bytes((round(red / covered), round(green / covered),
                                 round(blue / covered),
                                 round(255 * covered / SAMPLES_PER_AXIS**2)))
            else:
                pixels += bytes(4)
        rows.append(bytes(pixels))
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def encode_png(rows):
    height, width = len(rows), len(rows[0]) // 4
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def hex_colour(colour):
    return "#%02X%02X%02X" % colour


def svg_line(start, end, colour, width):
    return ('  <line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g"/>\n' %
            (start[0], start[1], end[0], end[1], hex_colour(colour), width))


def render_svg():
    inner = CANVAS - 2 * TILE_MARGIN
    (x0, y0), (x1, y1) = HORIZON_LEFT, HORIZON_RIGHT
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d">\n' % (CANVAS, CANVAS, CANVAS, CANVAS))
    svg += ('  <clipPath id="tile"><rect x="%d" y="%d" width="%d" height="%d" rx="%d"/>'
            '</clipPath>\n' % (TILE_MARGIN, TILE_MARGIN, inner, inner, TILE_CORNER_RADIUS))
    svg += '  <g clip-path="url(#tile)">\n'
    svg += '  <rect width="%d" height="%d" fill="%s"/>\n' % (CANVAS, CANVAS, hex_colour(BLACK))
    svg += ('  <polygon points="%g,%g %g,%g %d,%d 0,%d" fill="%s"/>\n' %
            (x0, y0, x1, y1, CANVAS, CANVAS, CANVAS, hex_colour(GREEN)))
    for start, end in STRUTS:
        svg += svg_line(start, end, MAGENTA, STRUT_WIDTH)
    for start, end in sight_lines():
        svg += svg_line(start, end, DARK_GREY, SIGHT_WIDTH)
    svg += ('  <circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>\n' %
            (*CROSSHAIR_CENTRE, CROSSHAIR_RADIUS, hex_colour(YELLOW), CROSSHAIR_RING_WIDTH))
    svg += '  </g>\n</svg>\n'
    return svg


def main():
    default = Path(__file__).resolve().parent.parent / "packaging" / "icons"
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    output.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        (output / ("rotorfire-%d.png" % size)).write_bytes(encode_png(render_rgba(size)))
    (output / "rotorfire.svg").write_text(render_svg())


if __name__ == "__main__":
    main()
