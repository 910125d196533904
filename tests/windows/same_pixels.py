#!/usr/bin/env python3
"""Whether two PNG files hold the same picture: the same size and the same colour at
every pixel, however each was compressed, filtered or stored (paletted or not).

Usage: same_pixels.py A.png B.png   Exit status 0 the same, 1 different (says where).
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    at, chunks = 8, {}
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if depth != 8 or interlace != 0 or colour not in (2, 3, 6):
        raise SystemExit(f"{path}: only 8-bit, non-interlaced RGB, RGBA or paletted PNGs")
    channels = {2: 3, 3: 1, 6: 4}[colour]
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[x] = (row[x] + predictor) & 0xFF
        rows.append(bytes(row))
        previous = row
    palette = chunks.get(b"PLTE", b"")
    pixels = []
    for row in rows:
        for x in range(width):
            if colour == 3:
                index = row[x]
                pixels.append(palette[3 * index:3 * index + 3])
            else:
                pixels.append(row[x * channels:x * channels + 3])
    return width, height, pixels


def main(argv):
    if len(argv) != 2:
        raise SystemExit("usage: same_pixels.py A.png B.png")
    (wa, ha, a), (wb, hb, b) = read_png(argv[0]), read_png(argv[1])
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
        return 1
    for i, (pa, pb) in enumerate(zip(a, b)):
        if pa != pb:
            print(f"first difference at ({i % wa}, {i // wa}): {pa.hex()} and {pb.hex()}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
