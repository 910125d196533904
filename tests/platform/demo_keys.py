#!/usr/bin/env python3
"""Reads a demo file (docs/demo-format.md) and prints its state, its frame count
and the keys of its last two frames, as hex:

    state 1 frames 123 keys-before-last 0000 keys-last 0001

Usage: demo_keys.py DEMO
"""
import struct
import sys


def frames_keys(data):
    keys = 0
    mouse_sizes = [(0x20, 2), (0x01, 2), (0x02, 2), (0x04, 1)]
    at = 27 if struct.unpack_from("<H", data, 4)[0] == 1 else 28  # version 2 adds the assists
    every = []
    while at < len(data):
        tag = data[at]
        at += 1
        if tag <= 0x3F:
            for bit, size in mouse_sizes:
                if tag & bit:
                    at += size
            if tag & 0x08:
                keys = struct.unpack_from("<H", data, at)[0]
                at += 2
            if tag & 0x10:
                at += 1
            every.append(keys)
        elif tag <= 0x7F:
            every.extend([keys] * (tag - 0x40 + 2))
        elif tag == 0x80:
            at += 20
        else:
            sys.exit(f"unknown tag {tag:02x}")
    return every


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    data = open(argv[0], "rb").read()
    if data[:4] != b"RFDM":
        sys.exit("not a demo")
    keys = frames_keys(data)
    before = keys[-2] if len(keys) > 1 else 0
    last = keys[-1] if keys else 0
    print(f"state {data[14]} frames {len(keys)} keys-before-last {before:04x} keys-last {last:04x}")


if __name__ == "__main__":
    main(sys.argv[1:])
