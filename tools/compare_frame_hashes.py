#!/usr/bin/env python3
"""Compares two outputs of frame_hashes (say native and WebAssembly) run by run, demo
by demo, or state file by state file.

For each run it prints how many frames were compared, how many differ in the page
and in the numbers, and the first frame that differs; with --fields outputs, the
fields that differ in that frame. Exits 1 when anything differs.

For --bearings outputs it compares the projections, the radar offsets and the radar
dots block by block; the game computes its sine, cosine and arctangent itself on every
build, so all three must agree bit for bit.
"""
import sys


def read_runs(path):
    """Maps run -> list of (frame or end-screen name, page hash, state hash, fields)."""
    runs = {}
    with open(path, encoding="ascii") as lines:
        for line in lines:
            words = line.split()
            if not words or words[0] == "run":
                continue
            if words[0] == "demo":  # demo NAME FRAME PAGE NUMBERS, or demo NAME end PAGE ...
                if words[2] == "end":
                    runs.setdefault(words[1], []).append(("end", words[3], words[4], {}))
                else:
                    runs.setdefault(words[1], []).append((words[2], words[3], words[4], {}))
                continue
            if words[0] == "state":  # state NAME HOW FRAME PAGE NUMBERS, or ... refused: WHY
                key = f"{words[1]} {words[2]}"
                if words[3] == "refused:":
                    runs.setdefault(key, []).append(("refused", " ".join(words[4:]), "", {}))
                else:
                    runs.setdefault(key, []).append((words[3], words[4], words[5], {}))
                continue
            run = int(words[0])
            if words[1] == "golden":
                runs.setdefault(run, []).append(("golden", words[2], "", {}))
            elif words[1] == "end":
                runs.setdefault(run, []).append(("end " + words[2], words[3], "", {}))
            else:
                fields = dict(word.split("=", 1) for word in words[4:])
                runs.setdefault(run, []).append((words[1], words[2], words[3], fields))
    return runs


def compare_run(run, left, right):
    differs = False
    frames = min(len(left), len(right))
    page_diffs = state_diffs = 0
    first = None
    for (name, page_a, state_a, fields_a), (_, page_b, state_b, fields_b) in zip(left, right):
        if page_a == page_b and state_a == state_b:
            continue
        page_diffs += page_a != page_b
        state_diffs += state_a != state_b
        if first is None:
            changed = [key for key in fields_a if fields_a.get(key) != fields_b.get(key)]
            first = (name, page_a != page_b, state_a != state_b, changed)
    if len(left) != len(right):
        differs = True
        print(f"run {run}: {len(left)} lines against {len(right)}")
    print(f"run {run}: {frames} lines compared, page differs in {page_diffs}, "
          f"numbers differ in {state_diffs}")
    if first is not None:
        differs = True
        name, page, state, changed = first
        what = ", ".join(part for part, flag in (("page", page), ("numbers", state)) if flag)
        print(f"  first difference at {name}: {what}")
        if changed:
            shown = " ".join(changed[:12]) + (" ..." if len(changed) > 12 else "")
            print(f"  fields: {shown}")
    return differs


def read_bearings(path):
    """Maps the first row of each block -> (projection, radar offsets, radar dots)."""
    blocks = {}
    with open(path, encoding="ascii") as lines:
        for line in lines:
            words = line.split()
            if words[:2] == ["bearings", "rows"]:
                blocks[words[2]] = (words[3], words[5], words[7])
    return blocks


def compare_bearings(left, right):
    names = ("projections", "radar offsets", "radar dots")
    differing = [0, 0, 0]
    for block in sorted(set(left) | set(right), key=lambda row: int(row.rstrip("."))):
        a, b = left.get(block, ("",) * 3), right.get(block, ("",) * 3)
        for i in range(3):
            differing[i] += a[i] != b[i]
    for name, count in zip(names, differing):
        print(f"{name}: {count} of {len(left)} blocks of rows differ")
    agree = not any(differing) and len(left) == len(right) > 0
    print("every projection, radar offset and radar dot agrees" if agree
          else "the outputs differ")
    return 0 if agree else 1


def main():
    if len(sys.argv) != 3:
        print("usage: compare_frame_hashes.py FIRST SECOND", file=sys.stderr)
        return 2
    bearings = read_bearings(sys.argv[1])
    if bearings:
        return compare_bearings(bearings, read_bearings(sys.argv[2]))
    left, right = read_runs(sys.argv[1]), read_runs(sys.argv[2])
    differs = sorted(left, key=str) != sorted(right, key=str)
    for run in sorted(set(left) | set(right), key=str):
        differs |= compare_run(run, left.get(run, []), right.get(run, []))
    print("all frames agree" if not differs else "the outputs differ")
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main())
