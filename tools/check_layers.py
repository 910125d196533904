#!/usr/bin/env python3
"""Checks that the includes point one way: the sound synthesis and the platform at
the bottom, then the number and text conventions, the raster routines, the game's
steps, the frame loop, the demo format, a flight's timeline, the game loop, the
player's settings, and the program's modes on top; that no two folders include each
other; that only a backend's own files
include SDL, emscripten or X11; and that the platform's private headers stay
inside the platform and the tests written for them.

Usage: check_layers.py [ROOT]   Exit status 1 and one line per wrong include.
"""
import fnmatch
import re
import sys
from pathlib import Path

# The platform's headers that the game, the demo format, the loop and the modes may
# include. Every other header under platform/ is private to it.
PLATFORM_PUBLIC = ["platform/platform.h", "platform/session.h", "platform/overlay.h",
                   "platform/input_tape.h", "platform/keys.h", "platform/page_hash.h",
                   "platform/screenshot.h", "platform/bindings.h", "platform/mt19937.h",
                   "platform/file_bytes.h", "platform/system.h", "platform/page_storage.h",
                   "platform/page_site.h"]
# The headless backend's interface: for tests, benchmarks and tools only.
HEADLESS = ["platform/headless/headless.h"]

BELOW_GAME = ["sound/", "base/", "raster/"] + PLATFORM_PUBLIC
STEPS = BELOW_GAME + ["game/"]

# Each product file matches the first pattern that fits; it may include the
# project headers whose paths start with one of the listed prefixes.
RULES = [
    ("sound/*", ["sound/"]),
    ("platform/*", ["platform/", "sound/"]),
    ("base/*", ["base/"]),
    ("raster/*", ["base/", "raster/"] + PLATFORM_PUBLIC),
    ("game/*", STEPS),
    # The world and the cockpit see the game state alone of the game's folder.
    ("world/*", BELOW_GAME + ["game/game_state.h", "world/"]),
    ("cockpit/*", BELOW_GAME + ["game/game_state.h", "cockpit/"]),
    # The frame loop and the start-up call into every step.
    ("frame/*", STEPS + ["world/", "cockpit/", "frame/"]),
    ("demo/*", BELOW_GAME + ["game/game_state.h", "game/game_numbers.h", "demo/"]),
    # A flight's timeline runs frames (frame/) from snapshots and keeps demos' inputs.
    ("timeline/*", BELOW_GAME + ["game/game_state.h", "game/game_numbers.h", "frame/", "demo/",
                                 "timeline/"]),
    ("loop/*", BELOW_GAME + ["game/game_state.h", "frame/", "loop/"]),
    ("flightlog/*", BELOW_GAME + ["game/game_state.h", "demo/", "loop/", "frame/", "flightlog/"]),
    # The player's settings configure the platform, the input layer's bindings among
    # them; the game never sees them.
    ("settings/*", PLATFORM_PUBLIC + ["settings/"]),
    # The world of the day: a date in, a seed out; it knows nothing else.
    ("daily/*", ["daily/"]),
    # The replay that proves a flight runs the game through the loop on the demo.
    ("replay/*", BELOW_GAME + ["game/game_state.h", "demo/", "loop/", "replay/", "generated/"]),
    # The program's modes sit on top of the whole game.
    ("frontend/*", STEPS + ["world/", "cockpit/", "frame/", "demo/", "timeline/", "loop/",
                            "flightlog/", "settings/", "frontend/", "generated/", "daily/",
                            "replay/"]),
    # The score server: a program of its own on the replay, the demo format and the day.
    ("server/*", ["server/", "replay/", "daily/", "demo/", "game/game_state.h",
                  "base/numbers.h"] + PLATFORM_PUBLIC),
    ("main.cpp", ["frontend/", "settings/", "base/numbers.h"] + PLATFORM_PUBLIC),
    ("web/*", ["frontend/", "settings/", "base/numbers.h"] + PLATFORM_PUBLIC),
]
# Tests, benchmarks and tools stand above everything, but for the private headers.
# tests/support/ is shared by the tests, the benchmarks and the tools.
ABOVE_ALL = ["sound/", "base/", "raster/", "game/", "world/", "cockpit/", "frame/", "demo/",
             "timeline/", "loop/", "flightlog/", "settings/", "frontend/", "generated/", "tests/support/",
             "daily/", "replay/", "server/"] + PLATFORM_PUBLIC + HEADLESS
CHECKS = [("tests/*", ABOVE_ALL + ["tests/"]), ("bench/*", ABOVE_ALL), ("tools/*", ABOVE_ALL)]

# The tests and benchmarks written for the platform's internals, and what of them
# each may include: one line each.
INTERNALS = {
    "tests/platform/input_test.cpp": ["platform/input.h", "platform/virtual_stick.h"],
    "tests/platform/graphics_test.cpp": ["platform/font8x8.h"],
    "tests/platform/gamepad_test.cpp": ["<SDL.h>"],
    "tests/platform/x11_errors_test.cpp": ["platform/sdl/x11_errors.h", "<X11/"],
    "bench/sound_latency.cpp": ["<SDL.h>"],
}

# System headers that only a backend's own files include.
SYSTEM_OWNERS = [(re.compile(r"^(SDL|SDL2/)"), "platform/sdl/*"),
                 (re.compile(r"^X11/"), "platform/sdl/*"),
                 (re.compile(r"^emscripten"), "platform/web/*"),
                 (re.compile(r"^(windows|shlobj|shellapi|knownfolders|io)\.h$"),
                  "platform/system_windows.cpp")]

SOURCE_FOLDERS = ("sound", "platform", "base", "raster", "game", "world", "cockpit", "frame",
                  "demo", "timeline", "loop", "flightlog", "settings", "daily", "replay", "frontend", "server",
                  "web", "tests", "bench",
                  "tools")
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.MULTILINE)


def allowed_prefixes(path):
    for pattern, prefixes in RULES + CHECKS:
        if fnmatch.fnmatch(path, pattern):
            return prefixes
    return None


def folder_of(path):
    return path.split("/")[0] if "/" in path else ""


def main(argv):
    root = Path(argv[0] if argv else Path(__file__).resolve().parents[1])
    files = [root / "main.cpp"] + [p for folder in SOURCE_FOLDERS if (root / folder).is_dir()
                                   for p in sorted((root / folder).rglob("*"))
                                   if p.suffix in (".h", ".cpp") and "node_modules" not in p.parts]
    wrong = []
    folder_edges = {}
    for file in files:
        path = file.relative_to(root).as_posix()
        prefixes = allowed_prefixes(path)
        if prefixes is None:
            wrong.append(f"{path}: no layer rule covers this file")
            continue
        text = file.read_text()
        internals = INTERNALS.get(path, [])
        for included in PROJECT_INCLUDE.findall(text):
            if "/" not in included:
                continue  # a header beside the file, or a library's
            if any(included.startswith(prefix) for prefix in internals):
                continue
            if not any(included.startswith(prefix) for prefix in prefixes):
                wrong.append(f"{path}: includes {included}, which lies above it or is private")
                continue
            source, target = folder_of(path), folder_of(included)
            if source and target and source != target:
                folder_edges.setdefault(source, set()).add(target)
        for included in SYSTEM_INCLUDE.findall(text):
            if any(f"<{included}>".startswith(prefix) for prefix in internals):
                continue
            for pattern, owner in SYSTEM_OWNERS:
                if pattern.match(included) and not fnmatch.fnmatch(path, owner):
                    wrong.append(f"{path}: includes <{included}>, which only {owner} may")
    for source, targets in sorted(folder_edges.items()):
        for target in sorted(targets):
            if source < target and source in folder_edges.get(target, set()):
                wrong.append(f"{source}/ and {target}/ include each other")
    for line in wrong:
        print(line)
    if wrong:
        print(f"{len(wrong)} include(s) against the layering")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
