#!/usr/bin/env python3
"""Checks that the project's own includes point one way: the platform at the
bottom, then the number and text conventions, the raster routines, the game's
steps, and the frame loop and the program's modes on top.

Usage: check_layers.py [ROOT]   Exit status 1 and one line per wrong include.
"""
import fnmatch
import re
import sys
from pathlib import Path

# Each source file matches the first pattern that fits; it may include the
# project headers whose paths start with one of the listed prefixes.
RULES = [
    ("sound/*", ["sound/"]),
    ("platform/*", ["platform/", "sound/"]),
    ("base/*", ["base/"]),
    ("raster/*", ["base/", "platform/", "raster/"]),
    ("game/game_state.h", ["base/", "raster/vertex_list.h"]),
    ("world/*", ["base/", "platform/", "raster/", "game/game_state.h", "world/"]),
    ("cockpit/*", ["base/", "platform/", "raster/", "game/game_state.h", "cockpit/"]),
    # The frame loop and the start-up call into every step.
    ("game/frame_loop.cpp", ["base/", "platform/", "raster/", "game/", "world/", "cockpit/"]),
    ("game/init_game.cpp", ["base/", "platform/", "raster/", "game/", "world/", "cockpit/"]),
    ("game/*", ["base/", "platform/", "raster/", "game/"]),
    # The program's modes sit on top of the whole game.
    ("demo/*", ["base/", "platform/", "raster/", "game/", "world/", "cockpit/", "demo/"]),
    ("frontend/*", ["base/", "platform/", "raster/", "game/", "world/", "cockpit/", "demo/",
                    "frontend/", "generated/"]),
    ("main.cpp", [""]),
    # The browser's entry, like main.cpp, above everything.
    ("web/*", [""]),
]
SOURCE_FOLDERS = ("sound", "platform", "base", "raster", "game", "world", "cockpit", "demo",
                  "frontend", "web")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def allowed_prefixes(path):
    for pattern, prefixes in RULES:
        if fnmatch.fnmatch(path, pattern):
            return prefixes
    return None


def main(argv):
    root = Path(argv[0] if argv else Path(__file__).resolve().parents[1])
    files = [root / "main.cpp"] + [p for folder in SOURCE_FOLDERS if (root / folder).is_dir()
                                   for p in sorted((root / folder).rglob("*"))
                                   if p.suffix in (".h", ".cpp")]
    wrong = 0
    for file in files:
        path = file.relative_to(root).as_posix()
        prefixes = allowed_prefixes(path)
        if prefixes is None:
            print(f"{path}: no layer rule covers this file")
            wrong += 1
            continue
        for included in INCLUDE.findall(file.read_text()):
            if "/" not in included:
                continue  # a header beside the file, or a library's
            if not any(included.startswith(prefix) for prefix in prefixes):
                print(f"{path}: includes {included}, which lies above it")
                wrong += 1
    if wrong:
        print(f"{wrong} include(s) against the layering")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
