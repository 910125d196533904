#!/usr/bin/env python3
"""Cuts the game's window out of a screen dump (xwd -root), saves it as a PNG
and checks what a player sees in it.

Usage: window_picture.py XWD X Y WIDTH HEIGHT [--save PNG] [--equals-png PNG] [--quiet] CHECK...

X, Y, WIDTH and HEIGHT give the window on the root window. In place of the XWD
dump, a PNG screenshot (the browser's canvas) is read the same way. The 320x200 screen
is shown in the middle of the window, scaled to fit with its proportions kept
and black bars around it; each check reads the screen back by sampling the
centre of every screen pixel in the window, so it works at any window size.

Checks: horizon, status, compass, godmode, cockpit, nocockpit, chart, map,
view, melt, bars, paused, summary, pagesummary, tilt, houses, help, settings,
shotmessage, playerbar. Exit status: 0 all passed, 1 a check failed, 3 no check
failed but one could not be made because something covered what it looks at.
"""
import re
import struct
import sys
import zlib
from pathlib import Path

SCREEN_W, SCREEN_H = 320, 200
LOGICAL_W, LOGICAL_H = 640, 400

BLACK = (0, 0, 0)
GREEN = (0, 168, 0)
RED = (168, 0, 0)
MAGENTA = (168, 0, 168)
LIGHT_BLUE = (84, 84, 252)
LIGHT_GREEN = (84, 252, 84)
YELLOW = (252, 252, 84)
WHITE = (252, 252, 252)

PASSED, FAILED, COVERED = 0, 1, 3


def load_font():
    """The 8x8 glyphs by character code, as the game draws them."""
    source = Path(__file__).resolve().parents[2] / "platform" / "font8x8.cpp"
    rows = re.findall(r"\{((?:\s*0x[0-9A-Fa-f]{2},?){8})\s*\}", source.read_text())
    if len(rows) != 128:
        sys.exit(f"{source}: found {len(rows)} glyphs, expected 128")
    return [[int(value, 16) for value in re.findall(r"0x[0-9A-Fa-f]{2}", row)] for row in rows]


def read_window(path, x, y, width, height):
    """The rgb bytes of the window at (x, y) in a 24- or 32-bit TrueColor xwd
    dump of the whole screen."""
    data = Path(path).read_bytes()
    if len(data) < 100:
        sys.exit(f"{path}: not an xwd dump ({len(data)} bytes)")
    header = struct.unpack(">25I", data[:100])
    header_size, screen_w, screen_h = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks, ncolors = header[14:17], header[19]
    if bits_per_pixel not in (24, 32) or masks != (0xFF0000, 0xFF00, 0xFF):
        sys.exit(f"{path}: {bits_per_pixel} bits per pixel with masks {masks}, "
                 "expected 24- or 32-bit RGB")
    if x < 0 or y < 0 or x + width > screen_w or y + height > screen_h:
        sys.exit(f"the window {width}x{height}+{x}+{y} is not inside the "
                 f"{screen_w}x{screen_h} screen")
    pixels = memoryview(data)[header_size + 12 * ncolors:]
    if len(pixels) < bytes_per_line * screen_h:
        sys.exit(f"{path}: the pixels are cut short")
    # Bytes of red, green and blue within each pixel.
    step = bits_per_pixel // 8
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rgb = bytearray(3 * width * height)
    for row in range(height):
        start = (y + row) * bytes_per_line + step * x
        source = pixels[start:start + step * width]
        line = bytearray(3 * width)
        line[0::3], line[1::3], line[2::3] = source[r::step], source[g::step], source[b::step]
        rgb[3 * width * row:3 * width * (row + 1)] = line
    return rgb


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += rgb[3 * width * y:3 * width * (y + 1)]
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" +
                           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def read_png(path):
    """(width, height, rgb bytes) of an 8-bit RGB, RGBA or paletted PNG."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, palette, header = 8, bytearray(), None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[:4]
    if depth != 8 or colour_type not in (2, 3, 6) or header[6] != 0:
        sys.exit(f"{path}: only 8-bit RGB, RGBA or paletted PNGs without interlace are read here")
    step = {2: 3, 3: 1, 6: 4}[colour_type]
    raw, stride = zlib.decompress(bytes(idat)), width * step
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    rgb = bytearray()
    for line in rows:
        if colour_type == 2:
            rgb += line
        elif colour_type == 6:
            pixels = bytearray(len(line) // 4 * 3)
            pixels[0::3], pixels[1::3], pixels[2::3] = line[0::4], line[1::4], line[2::4]
            rgb += pixels
        else:
            for index in line:
                rgb += palette[3 * index:3 * index + 3]
    return width, height, rgb


def read_png_region(path, x, y, width, height):
    """The rgb bytes of a region of a PNG screenshot."""
    png_w, png_h, rgb = read_png(path)
    if x < 0 or y < 0 or x + width > png_w or y + height > png_h:
        sys.exit(f"the region {width}x{height}+{x}+{y} is not inside the {png_w}x{png_h} PNG")
    return b"".join(rgb[3 * ((y + row) * png_w + x):3 * ((y + row) * png_w + x + width)]
                    for row in range(height))


def viewport(width, height):
    """Where the 640x400 picture lies in a window of this size: x, y, w, h.
    The renderer letterboxes: the full width or the full height, the other
    side rounded down, and the bars split evenly."""
    want, real = LOGICAL_W / LOGICAL_H, width / height
    if abs(want - real) < 0.0001:
        return 0, 0, width, height
    if want > real:
        h = int(LOGICAL_H * (width / LOGICAL_W))
        return 0, (height - h) // 2, width, h
    w = int(LOGICAL_W * (height / LOGICAL_H))
    return (width - w) // 2, 0, w, height


class Picture:
    def __init__(self, rgb, width, height):
        self.rgb, self.width, self.height = rgb, width, height
        self.vx, self.vy, self.vw, self.vh = viewport(width, height)

    def window_pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def pixel(self, x, y):
        """Screen pixel (x, y), read at its centre in the scaled picture."""
        wx = self.vx + int((x + 0.5) * self.vw / SCREEN_W)
        wy = self.vy + int((y + 0.5) * self.vh / SCREEN_H)
        return self.window_pixel(wx, wy)


def text_cells(text, centre_x, centre_y):
    """(character, left column, top row) of each character of a centred text."""
    left = centre_x - 4 * len(text)
    return [(c, left + 8 * i, centre_y - 4) for i, c in enumerate(text)]


def glyph_state(picture, font, char, left, top, colour):
    """"drawn" when the glyph's set pixels all show the colour and some other
    pixel of its cell does not, "missing" when a set pixel shows another colour,
    "covered" when the whole cell shows the colour (a plain area behind it)."""
    other = False
    for dy, bits in enumerate(font[ord(char)]):
        for dx in range(8):
            shows = picture.pixel(left + dx, top + dy) == colour
            if bits & (0x80 >> dx):
                if not shows:
                    return "missing"
            elif not shows:
                other = True
    return "drawn" if other else "covered"


def text_state(picture, font, cells, colour):
    """The state of a run of glyphs: "missing" wins over "covered"."""
    states = {glyph_state(picture, font, c, x, y, colour) for c, x, y in cells if c != " "}
    return "missing" if "missing" in states else "covered" if "covered" in states else "drawn"


def read_cell(picture, font, left, top, colour, alphabet):
    """The character of the alphabet whose glyph the cell shows exactly, in the
    colour, with no other pixel of that colour; '?' when none does."""
    mask = [sum(0x80 >> dx for dx in range(8) if picture.pixel(left + dx, top + dy) == colour)
            for dy in range(8)]
    for char in alphabet:
        if font[ord(char)] == mask:
            return char
    return "?"


class Checks:
    def __init__(self, picture, font, say):
        self.p, self.font, self.say = picture, font, say

    def horizon(self):
        # Screen row 130 at neutral aim. Groups of columns clear of the altitude
        # gauge (columns 5 to 15), the cockpit frame and the radar: black sky
        # above, green ground from row 130 down. Scenery, enemies and their fire
        # can cover a group for a while; a covered group is left out.
        damage = self.damage()
        if damage is not None and damage > 70:
            return self.shaken_horizon(damage)
        rows = range(124, 136)
        groups = {"left edge": range(1, 5), "left of the frame": range(20, 31),
                  "right of the frame": range(290, 301), "right edge": range(316, 319)}
        checked = 0
        for name, columns in groups.items():
            colours = {self.p.pixel(x, y) for x in columns for y in rows}
            if not colours <= {BLACK, GREEN}:
                self.say(f"horizon: {name} covered by {sorted(colours - {BLACK, GREEN})}")
                continue
            checked += 1
            for x in columns:
                for y in rows:
                    want = GREEN if y >= 130 else BLACK
                    if self.p.pixel(x, y) != want:
                        self.say(f"horizon: screen pixel ({x}, {y}) is {self.p.pixel(x, y)}, "
                                 f"expected {'green ground' if want == GREEN else 'black sky'}: "
                                 "the horizon is not level on screen row 130", always=True)
                        return FAILED
            self.say(f"horizon: {name}: black sky down to row 129, green ground from row 130")
        return PASSED if checked else COVERED

    def ground_row(self, x, rows):
        """The first green row of column x below black sky, None when the
        column shows anything else in these rows."""
        colours = [self.p.pixel(x, y) for y in rows]
        if GREEN not in colours:
            return None
        first = colours.index(GREEN)
        if set(colours[:first]) <= {BLACK} and set(colours[first:]) == {GREEN}:
            return rows[first]
        return None

    def shaken_horizon(self, damage):
        # Below 30 health the flight adds a random roll of -12 to 11 every
        # frame; the pitch stays. At neutral aim the horizon then tilts about
        # the screen's centre: it still passes through row 130 halfway across,
        # so mirrored columns find the ground equally far above and below it.
        rows = range(90, 171)
        tilts = []
        for left in (2, 3, 4):
            right = SCREEN_W - left
            left_row, right_row = self.ground_row(left, rows), self.ground_row(right, rows)
            if left_row is None or right_row is None:
                continue
            tilts.append(left_row - 130)
            if abs(left_row - 130) > 14 or abs(left_row + right_row - 260) > 2:
                self.say(f"horizon (damage {damage}%, shaking): the ground starts on row "
                         f"{left_row} in column {left} and row {right_row} in column {right}: "
                         "the horizon does not pass through row 130 halfway across", always=True)
                return FAILED
        if not tilts:
            self.say(f"horizon (damage {damage}%, shaking): the screen's edges are covered")
            return COVERED
        self.say(f"horizon (damage {damage}%, shaking): tilted by {tilts[0]} rows at the "
                 "edges, through row 130 halfway across")
        return PASSED

    def damage(self):
        """The damage the status line shows, None when it cannot be read."""
        line = text_cells("RAI:10|PAGUBE:  0%|V: 300Km/h|H:  30m", 159, 5)
        digits = "".join(read_cell(self.p, self.font, x, y, WHITE, " 0123456789")
                         for _, x, y in line[14:17])
        return int(digits) if digits.strip().isdigit() else None

    def status(self):
        # The status line is 37 characters wide while every number fits its
        # places; "RAI:" and "|PAGUBE:" stand where the line starts, whatever
        # the numbers are. Nothing is drawn over the texts.
        line = text_cells("RAI:10|PAGUBE:  0%|V: 300Km/h|H:  30m", 159, 5)
        state = text_state(self.p, self.font, line[0:4] + line[6:14], WHITE)
        if state == "missing":
            self.say("status: the white status line is missing or misplaced: \"RAI:\" and "
                     "\"|PAGUBE:\" are not drawn on rows 1 to 8 at columns 11 and 59", always=True)
            return FAILED
        if state == "covered":
            self.say("status: something white lies behind the status line")
            return COVERED
        self.say("status: white \"RAI:\" and \"|PAGUBE:\" on rows 1 to 8 at columns 11 and 59")
        return PASSED

    def compass(self):
        # The five-character compass window; at the start heading 180 it reads "--S--".
        text = "".join(read_cell(self.p, self.font, x, y, LIGHT_GREEN, "-NSEV")
                       for _, x, y in text_cells("--S--", 159, 25))
        self.say(f"compass reads {text}", always=True)
        if text == "--S--":
            return PASSED
        return COVERED if "?" in text else FAILED

    def godmode(self):
        state = text_state(self.p, self.font, text_cells("GOD MODE", 159, 75), RED)
        self.say(f"godmode: red \"GOD MODE\" on rows 71 to 78 {state}")
        return PASSED if state == "drawn" else FAILED

    def cockpit_pixels(self):
        # The dashboard's two top edges, drawn over everything but the texts.
        edge = [(x, 140) for x in range(100, 221)] + [(x, 145) for x in range(105, 216)]
        return sum(self.p.pixel(x, y) == MAGENTA for x, y in edge), len(edge)

    def cockpit(self):
        magenta, total = self.cockpit_pixels()
        self.say(f"cockpit: {magenta} of {total} pixels of the dashboard edges magenta")
        return PASSED if magenta == total else FAILED

    def nocockpit(self):
        magenta, total = self.cockpit_pixels()
        self.say(f"no cockpit: {magenta} of {total} pixels of the dashboard edges magenta")
        return PASSED if magenta < total // 2 else FAILED

    def chart_share(self):
        inside = [(x, y) for x in range(106, 215) for y in range(46, 155)]
        return sum(self.p.pixel(x, y) == LIGHT_BLUE for x, y in inside) / len(inside)

    def chart(self):
        share = self.chart_share()
        self.say(f"chart: {share:.0%} of the chart area light blue")
        return PASSED if share > 0.5 else FAILED

    def map(self):
        frame = ([(x, y) for x in range(105, 216) for y in (45, 155)] +
                 [(x, y) for x in (105, 215) for y in range(46, 155)])
        not_white = [xy for xy in frame if self.p.pixel(*xy) not in (WHITE, YELLOW)]
        share = self.chart_share()
        title = text_state(self.p, self.font, text_cells("HARTA", 159, 8), WHITE) == "drawn"
        # The player's yellow plus, arms five pixels each way. The player starts
        # at the centre (160, 100), heading south, and drifts down the chart by
        # a pixel and a half a second (past its frame after half a minute).
        plus = None
        for cy in range(90, 195):
            for cx in range(145, 176):
                if all(self.p.pixel(cx + d, cy) == YELLOW and self.p.pixel(cx, cy + d) == YELLOW
                       for d in range(-5, 6)):
                    plus = (cx, cy)
                    break
            if plus:
                break
        shown = not not_white and share > 0.8 and title and plus is not None
        self.say(f"map: {len(frame) - len(not_white)} of {len(frame)} frame pixels white, "
                 f"{share:.0%} of the chart light blue, title {'shown' if title else 'missing'}, "
                 f"yellow plus {'at ' + str(plus) if plus else 'not found'} "
                 "on the way south from (160, 100)", always=not shown)
        return PASSED if shown else FAILED

    def view(self):
        # The outside view again: no chart, green ground in the lower half.
        share = self.chart_share()
        lower = [(x, y) for x in range(0, 320, 2) for y in range(130, 200, 2)]
        ground = sum(self.p.pixel(x, y) == GREEN for x, y in lower) / len(lower)
        self.say(f"view: {share:.0%} of the chart area light blue, "
                 f"{ground:.0%} of the lower half green ground")
        return PASSED if share < 0.2 and ground > 0.25 else FAILED

    def melt(self):
        # The curtain starts at screen row 0 or 1 in every column; row 1 turns
        # red as soon as a column has dripped once.
        red = sum(self.p.pixel(x, 1) == RED for x in range(SCREEN_W))
        self.say(f"melt: {red} of 320 pixels of screen row 1 red")
        return PASSED if red >= SCREEN_W // 2 else FAILED

    def dimmed_outside(self, box):
        """Whether every screen pixel outside the box shows at most half of
        full brightness, as a dimmed picture does."""
        x1, y1, x2, y2 = box
        for y in range(0, SCREEN_H, 2):
            for x in range(0, SCREEN_W, 2):
                if x1 <= x <= x2 and y1 <= y <= y2:
                    continue
                if max(self.p.pixel(x, y)) > 127:
                    return False
        return True

    def paused(self):
        # The picture at half brightness, "PAUZA" in white on a black box in the middle.
        word = text_state(self.p, self.font, text_cells("PAUZA", 160, 100), WHITE)
        dimmed = self.dimmed_outside((130, 92, 189, 107))
        self.say(f"paused: \"PAUZA\" {word}, picture {'dimmed' if dimmed else 'not dimmed'}",
                 always=word != "drawn" or not dimmed)
        return PASSED if word == "drawn" and dimmed else FAILED

    def summary_keys(self, rows, box):
        keys = [("ENTER: inca un zbor", rows[0]), ("R: aceeasi lume", rows[1]),
                ("ESC: iesire", rows[2])]
        states = [text_state(self.p, self.font, text_cells(text, 160, row), LIGHT_GREEN)
                  for text, row in keys]
        dimmed = self.dimmed_outside(box)
        return states, dimmed, states == ["drawn"] * 3 and dimmed

    def summary(self):
        # The summary's three keys in light green over a black box, the picture dimmed;
        # with the flight log's best flights the box takes the screen's height.
        states, dimmed, shown = self.summary_keys((128, 140, 152), (24, 36, 295, 167))
        if not shown:
            states, dimmed, shown = self.summary_keys((160, 170, 180), (16, 2, 303, 197))
        self.say(f"summary: keys {states}, picture {'dimmed' if dimmed else 'not dimmed'}",
                 always=not shown)
        return PASSED if shown else FAILED

    def hall_lines(self):
        # The best flights' title in yellow, and the flight just flown marked NOU in
        # light green where it ranks.
        title = text_state(self.p, self.font, text_cells("CELE MAI BUNE ZBORURI", 160, 74), YELLOW)
        marked = any(text_state(self.p, self.font, text_cells("NOU", 160 + 4 * 30, 86 + 10 * i),
                                LIGHT_GREEN) == "drawn" for i in range(5))
        return title, marked

    def hall(self):
        # The summary with the best flights.
        _, _, keys = self.summary_keys((160, 170, 180), (16, 2, 303, 197))
        title, marked = self.hall_lines()
        shown = keys and title == "drawn" and marked
        self.say(f"hall of fame: keys {'drawn' if keys else 'missing'}, title {title}, "
                 f"NOU {'drawn' if marked else 'missing'}", always=not shown)
        return PASSED if shown else FAILED

    def page_summary_keys(self, rows, leave_row, box):
        # The keys that apply in a page, in light green over the black box, and no
        # way out but the page's own.
        keys = [("ENTER: inca un zbor", rows[0]), ("R: aceeasi lume", rows[1])]
        states = [text_state(self.p, self.font, text_cells(text, 160, row), LIGHT_GREEN)
                  for text, row in keys]
        leave = text_state(self.p, self.font, text_cells("ESC: iesire", 160, leave_row),
                           LIGHT_GREEN)
        dimmed = self.dimmed_outside(box)
        return states, leave, dimmed, states == ["drawn"] * 2 and leave != "drawn" and dimmed

    def pagesummary(self):
        # The browser's summary; with the page's best flights the box takes the
        # screen's height.
        states, leave, dimmed, shown = self.page_summary_keys((133, 146), 152, (24, 36, 295, 167))
        if not shown:
            states, leave, dimmed, shown = self.page_summary_keys((163, 175), 187,
                                                                  (16, 2, 303, 197))
        self.say(f"page summary: keys {states}, Escape's line {leave}, "
                 f"picture {'dimmed' if dimmed else 'not dimmed'}", always=not shown)
        return PASSED if shown else FAILED

    def pagehall(self):
        # The browser's summary with the page's best flights.
        _, _, _, keys = self.page_summary_keys((163, 175), 187, (16, 2, 303, 197))
        title, marked = self.hall_lines()
        shown = keys and title == "drawn" and marked
        self.say(f"page hall of fame: keys {'drawn' if keys else 'missing'}, title {title}, "
                 f"NOU {'drawn' if marked else 'missing'}", always=not shown)
        return PASSED if shown else FAILED

    def title(self, name, word):
        # The front end's own screens: their title in yellow at the top of a black box.
        state = text_state(self.p, self.font, text_cells(word, 160, 10), YELLOW)
        self.say(f"{name}: yellow \"{word}\" at the top {state}", always=state != "drawn")
        return PASSED if state == "drawn" else FAILED

    def help(self):
        return self.title("help", "AJUTOR")

    def settings(self):
        return self.title("settings", "SETARI")

    def shotmessage(self):
        # The message after F12, in yellow near the bottom, over a picture not dimmed.
        state = text_state(self.p, self.font, text_cells("IMAGINE SALVATA:", 160, 180), YELLOW)
        self.say(f"screenshot message: \"IMAGINE SALVATA:\" {state}", always=state != "drawn")
        return PASSED if state == "drawn" else FAILED

    def tilt(self):
        # Where the ground begins at the two screen edges: a roll tilts the
        # horizon about the middle, so a roll left and one right mirror each other.
        rows = range(40, 200)
        for left in (2, 3, 4, 1):
            right = SCREEN_W - 1 - left
            left_row, right_row = self.ground_row(left, rows), self.ground_row(right, rows)
            if left_row is not None and right_row is not None:
                self.say(f"tilt: ground from row {left_row} at the left edge, "
                         f"row {right_row} at the right edge", always=True)
                return PASSED
        self.say("tilt: the screen's edges are covered", always=True)
        return COVERED

    def houses(self):
        # The houses on the map, as a list of magenta chart pixels, for comparing
        # worlds; round the player's plus, which may cover one, nothing is listed.
        marks = [f"{x},{y}" for y in range(46, 155) for x in range(106, 215)
                 if self.p.pixel(x, y) == MAGENTA and not (150 <= x <= 170 and 90 <= y <= 115)]
        self.say(f"houses: {len(marks)} magenta pixels: {' '.join(marks)}", always=True)
        return PASSED if marks else FAILED

    def playerbar(self):
        # The demo player's bar over the bottom rows: "F" and the frame in white,
        # centred on column 160 of row 195.
        for digits in range(1, 8):
            cells = text_cells("F " + "0" * digits, 160, 195)
            text = "".join(read_cell(self.p, self.font, x, y, WHITE, "F 0123456789")
                           for _, x, y in cells)
            if text.startswith("F ") and text[2:].isdigit():
                self.say(f"bar: frame {int(text[2:])}", always=True)
                return PASSED
        self.say("bar: no frame number on the demo player's bar", always=True)
        return FAILED

    def bars(self):
        p = self.p
        outside = [(x, y) for y in range(0, p.height, 2) for x in range(0, p.width, 2)
                   if not (p.vx <= x < p.vx + p.vw and p.vy <= y < p.vy + p.vh)]
        lit = [xy for xy in outside if p.window_pixel(*xy) != BLACK]
        self.say(f"bars: picture {p.vw}x{p.vh} at ({p.vx}, {p.vy}) in the {p.width}x{p.height} "
                 f"window; {len(lit)} lit pixels outside it", always=bool(lit))
        if not outside:
            self.say("bars: the window has the picture's shape, no bars", always=True)
            return FAILED
        return FAILED if lit else PASSED


CHECK_NAMES = ("horizon", "status", "compass", "godmode", "cockpit", "nocockpit", "chart", "map",
               "view", "melt", "bars", "paused", "summary", "hall", "pagesummary", "pagehall", "tilt",
               "houses",
               "help",
               "settings", "shotmessage", "playerbar")


def main(argv):
    args, save, quiet, png = [], None, False, None
    it = iter(argv)
    for arg in it:
        if arg == "--save":
            save = next(it)
        elif arg == "--equals-png":
            png = next(it)
        elif arg == "--quiet":
            quiet = True
        else:
            args.append(arg)
    if len(args) < 5:
        sys.exit(__doc__)
    xwd, names = args[0], args[5:]
    x, y, width, height = map(int, args[1:5])

    def say(text, always=False):
        if always or not quiet:
            print(text)

    if xwd.endswith(".png"):
        rgb = read_png_region(xwd, x, y, width, height)
    else:
        rgb = read_window(xwd, x, y, width, height)
    if save:
        write_png(save, width, height, rgb)
    checks = Checks(Picture(rgb, width, height), load_font(), say)
    worst = PASSED
    if png:
        png_w, png_h, png_rgb = read_png(png)
        same = (png_w, png_h) == (width, height) and png_rgb == rgb
        differing = sum(png_rgb[i:i + 3] != rgb[i:i + 3] for i in range(0, min(len(rgb), len(
            png_rgb)), 3))
        say(f"png: {png_w}x{png_h}, {differing} pixels differ from the {width}x{height} window",
            always=True)
        worst = PASSED if same else FAILED
    for name in names:
        if name not in CHECK_NAMES:
            sys.exit(f"unknown check {name}")
        result = getattr(checks, name)()
        if result == FAILED or (result == COVERED and worst == PASSED):
            worst = result
    return worst


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
