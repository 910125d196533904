#!/usr/bin/env python3
"""The loudness of stretches of a raw audio file as SDL's disk audio driver
writes it (32-bit float samples, mono in this game).

Usage: audio_level.py FILE START:END...   (byte offsets; END may be 'end')
Prints, for each stretch, its RMS and its peak, one line each.
"""
import array
import math
import sys
from pathlib import Path


def level(samples):
    if not samples:
        return 0.0, 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples)), max(abs(s) for s in samples)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    data = Path(argv[0]).read_bytes()
    for stretch in argv[1:]:
        start, end = stretch.split(":")
        start = int(start) // 4 * 4
        end = len(data) // 4 * 4 if end == "end" else int(end) // 4 * 4
        samples = array.array("f", data[start:end])
        rms, peak = level(samples)
        print(f"{stretch} {len(samples)} samples rms {rms:.5f} peak {peak:.5f}")


if __name__ == "__main__":
    main(sys.argv[1:])
