#!/usr/bin/env python3
"""Prints the MD5 of the top ROWS pixel rows of an xwd dump read from standard
input: a window's picture without what lies below (the demo player's bar).

Usage: xwd -id WINDOW | xwd_top.py ROWS
"""
import hashlib
import struct
import sys


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    data = sys.stdin.buffer.read()
    if len(data) < 100:
        sys.exit("not an xwd dump")
    header = struct.unpack(">25I", data[:100])
    header_size, bytes_per_line, ncolors = header[0], header[12], header[19]
    start = header_size + 12 * ncolors
    rows = min(int(argv[0]), header[5])
    print(hashlib.md5(data[start:start + rows * bytes_per_line]).hexdigest())


if __name__ == "__main__":
    main(sys.argv[1:])
