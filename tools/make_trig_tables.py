#!/usr/bin/env python3
"""Writes base/trigonometry_tables.h: every constant of the game's own sine, cosine and
arctangent (base/trigonometry.cpp).

Each value is an exact x87 extended number, written as a hexadecimal literal whose digits
are its 64-bit significand (0x<significand>p<exponent>L): a decimal long double literal
would be rounded twice where long double is binary128. The polynomials are minimax fits
made here by the Remez exchange algorithm with mpmath, then rounded to 64 bits; the
error of the rounded polynomial is measured again and written beside it. The tables of
sin, cos and arctan at the breakpoints are correctly rounded, with a second number for
the rest.

    tools/make_trig_tables.py > base/trigonometry_tables.h

The output goes through clang-format, so that it is the file as checked in.
"""
import subprocess
import sys
from pathlib import Path

from mpmath import mp, mpf

mp.prec = 640

# |d| <= 1/128 around the sine and cosine breakpoints j/64, and |t| <= 1/512 around the
# arctangent's j/256; a hair more for the roundings of the reduction.
SINE_STEP = 64
SINE_ENTRIES = 52  # j = 0..51 covers pi/4 and the roundings around it
ARCTANGENT_STEP = 256
SINE_REACH = (mpf(1) / (2 * SINE_STEP)) * (1 + mpf(2) ** -20)
ARCTANGENT_REACH = (mpf(1) / (2 * ARCTANGENT_STEP)) * (1 + mpf(2) ** -20)
TWO_OVER_PI_WORDS = 262  # two words of zeros, then 16,640 bits: enough for every exponent


def round_bits(value, bits):
    """value rounded to the nearest number of `bits` significant bits (ties to even)."""
    if value == 0:
        return mpf(0)
    sign = -1 if value < 0 else 1
    magnitude = abs(value)
    exponent = int(mp.floor(mp.log(magnitude, 2)))
    while magnitude >= mpf(2) ** (exponent + 1):
        exponent += 1
    while magnitude < mpf(2) ** exponent:
        exponent -= 1
    scaled = magnitude * mpf(2) ** (bits - 1 - exponent)
    whole = int(mp.floor(scaled))
    rest = scaled - whole
    if rest > 0.5 or (rest == 0.5 and whole % 2 == 1):
        whole += 1
    return sign * mpf(whole) * mpf(2) ** (exponent - bits + 1)


def x87(value):
    """An exact hexadecimal literal of a number with at most 64 significant bits."""
    if value == 0:
        return "0x0p+0L"
    sign = "-" if value < 0 else ""
    magnitude = abs(value)
    exponent = int(mp.floor(mp.log(magnitude, 2)))
    while magnitude >= mpf(2) ** (exponent + 1):
        exponent += 1
    while magnitude < mpf(2) ** exponent:
        exponent -= 1
    significand = magnitude * mpf(2) ** (63 - exponent)
    assert significand == int(significand), "more than 64 significant bits"
    return f"{sign}0x{int(significand):016X}p{exponent - 63:+d}L"


def high_low(value):
    """The 64-bit rounding of value and the 64-bit rounding of what is left."""
    high = round_bits(value, 64)
    return high, round_bits(value - high, 64)


# ---- Minimax polynomials -------------------------------------------------------------

def series(coefficient, z, terms=40):
    return sum(coefficient(k) * z**k for k in range(terms))


def sine_rest(z):
    """(sin x - x) / x^3 as a function of z = x^2."""
    return series(lambda k: mpf(-1) ** (k + 1) / mp.factorial(2 * k + 3), z)


def cosine_rest(z):
    """(cos x - 1) / x^2 as a function of z = x^2."""
    return series(lambda k: mpf(-1) ** (k + 1) / mp.factorial(2 * k + 2), z)


def arctangent_rest(z):
    """(atan t - t) / t^3 as a function of z = t^2."""
    return series(lambda k: mpf(-1) ** (k + 1) / (2 * k + 3), z)


def evaluate(coefficients, z):
    result = mpf(0)
    for c in reversed(coefficients):
        result = result * z + c
    return result


def extrema(error, low, high, samples=3000):
    """The points where |error| peaks between its sign changes, ends included."""
    points = [low + (high - low) * mpf(i) / samples for i in range(samples + 1)]
    values = [error(p) for p in points]
    peaks = []  # (point, value), one per run of equal sign
    for p, v in zip(points, values):
        if peaks and (v >= 0) == (peaks[-1][1] >= 0):
            if abs(v) > abs(peaks[-1][1]):
                peaks[-1] = (p, v)
        else:
            peaks.append((p, v))
    # Refine each peak by golden-section search on |error| around it.
    step = (high - low) / samples
    refined = []
    for p, _ in peaks:
        a, b = max(low, p - step), min(high, p + step)
        for _ in range(60):
            m1, m2 = a + (b - a) * 0.382, a + (b - a) * 0.618
            if abs(error(m1)) < abs(error(m2)):
                a = m1
            else:
                b = m2
        best = max((a, b, p), key=lambda q: abs(error(q)))
        refined.append((best, error(best)))
    return refined


def remez(function, low, high, count, iterations=40):
    """The `count` coefficients of the polynomial that minimises the largest absolute
    error against function on [low, high]."""
    nodes = count + 1
    reference = [(low + high) / 2 - (high - low) / 2 * mp.cos(mp.pi * i / (nodes - 1))
                 for i in range(nodes)]
    coefficients = None
    for _ in range(iterations):
        matrix = mp.matrix(nodes, nodes)
        right = mp.matrix(nodes, 1)
        for i, z in enumerate(reference):
            for k in range(count):
                matrix[i, k] = z**k
            matrix[i, count] = mpf(-1) ** i
            right[i] = function(z)
        solution = mp.lu_solve(matrix, right)
        coefficients = [solution[k] for k in range(count)]
        levelled = abs(solution[count])
        peaks = extrema(lambda z: evaluate(coefficients, z) - function(z), low, high)
        while len(peaks) > nodes:  # drop the smaller end
            peaks.pop(0 if abs(peaks[0][1]) < abs(peaks[-1][1]) else -1)
        if len(peaks) < nodes:
            break
        reference = [p for p, _ in peaks]
        largest = max(abs(v) for _, v in peaks)
        if largest - levelled < levelled * mpf(2) ** -20:
            break
    return coefficients


def fit(name, function, reach, target_bits):
    """The shortest minimax polynomial in z = x^2 on [0, reach^2] whose 64-bit rounding
    stays within 2^-target_bits of function. Its error weighs x^3 (x^2 for the cosine)
    times that in the result: with |x| <= 1/128 the sine's 2^-64 is 2^-85 absolute, the
    cosine's 2^-66 is 2^-80 against a cosine near 1 (three terms, 2^-62, would make
    misrounded results four times as common); the arctangent, which must round
    correctly on the game's quotients, keeps 2^-66 at |x| <= 1/512, 2^-93 absolute.
    The rounding of the constant term (-1/6, -1/3) alone is 2^-67 or so."""
    high = reach**2
    for count in range(2, 10):
        rounded = [round_bits(c, 64) for c in remez(function, mpf(0), high, count)]
        worst = max(abs(evaluate(rounded, z) - function(z))
                    for z in [high * mpf(i) / 4000 for i in range(4001)])
        if worst < mpf(2) ** -target_bits:
            return name, rounded, float(mp.log(worst, 2)), reach
    raise SystemExit(f"{name}: no polynomial reaches 2^-{target_bits}")


# ---- Output -------------------------------------------------------------------------

def emit_numbers(lines, declaration, values, comment):
    lines.append(f"// {comment}")
    lines.append("template <typename Number>")
    lines.append(f"inline constexpr Number {declaration}[{len(values)}] = {{")
    for value in values:
        lines.append(f"    Number({x87(value)}),")
    lines.append("};")
    lines.append("")


def emit_number(lines, declaration, value, comment):
    lines.append(f"// {comment}")
    lines.append("template <typename Number>")
    lines.append(f"inline constexpr Number {declaration} = Number({x87(value)});")
    lines.append("")


def emit_rows(lines, declaration, rows, comment):
    lines.append(f"// {comment}")
    lines.append("template <typename Number>")
    lines.append(f"inline constexpr Number {declaration}[{len(rows)}][{len(rows[0])}] = {{")
    for row in rows:
        lines.append("    {")
        for value in row:
            lines.append(f"        Number({x87(value)}),")
        lines.append("    },")
    lines.append("};")
    lines.append("")


def main():
    pi = mp.pi
    half_pi = pi / 2
    lines = [
        "// Generated by tools/make_trig_tables.py: do not edit. The constants of the game's",
        "// own sine, cosine and arctangent (base/trigonometry.cpp), each an exact x87",
        "// extended value: the hexadecimal digits are its 64-bit significand.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
    ]

    half_pi_high, half_pi_low = high_low(half_pi)
    emit_numbers(lines, "kHalfPi", [half_pi_high, half_pi_low], "pi/2: rounded, and the rest.")

    # The reduction works in whole numbers: pi/2 * 2^127 to 128 bits, and the bits of 2/pi.
    half_pi_bits = int(mp.floor(half_pi * mpf(2) ** 127))
    lines.append("// pi/2 * 2^127, truncated to a 128-bit whole number, most significant word first.")
    lines.append("inline constexpr uint64_t kHalfPiBits[2] = {")
    lines.append(f"    0x{half_pi_bits >> 64:016x}ull, 0x{half_pi_bits & (2**64 - 1):016x}ull,")
    lines.append("};")
    lines.append("")

    # 2/pi in binary, after two words of zeros, far enough for the largest x87 number.
    lines.append("// The bits of 2/pi after the binary point, 64 a word, after two words of zeros.")
    lines.append(f"inline constexpr uint64_t kTwoOverPiBits[{TWO_OVER_PI_WORDS}] = {{")
    with mp.workprec(64 * TWO_OVER_PI_WORDS + 256):
        bits = int(mp.floor(2 / mp.pi * mpf(2) ** (64 * (TWO_OVER_PI_WORDS - 2))))
    words = [0, 0] + [(bits >> (64 * i)) & (2**64 - 1)
                      for i in reversed(range(TWO_OVER_PI_WORDS - 2))]
    for i in range(0, len(words), 3):
        lines.append("    " + " ".join(f"0x{w:016x}ull," for w in words[i:i + 3]))
    lines.append("};")
    lines.append("")

    # Sine and cosine at the breakpoints c = j/64: sin c and cos c (rounded and the
    # rest), and each cut into 32 significant bits and the rest, for the exact product
    # of the cut with the offset's 31-bit head.
    rows = []
    for j in range(SINE_ENTRIES):
        c = mpf(j) / SINE_STEP
        sine, cosine = mp.sin(c), mp.cos(c)
        sine_high, sine_low = high_low(sine)
        cosine_high, cosine_low = high_low(cosine)
        sine_head = round_bits(sine, 32)
        cosine_head = round_bits(cosine, 32)
        rows.append([sine_high, sine_low, cosine_high, cosine_low, sine_head,
                     round_bits(sine - sine_head, 64), cosine_head,
                     round_bits(cosine - cosine_head, 64)])
    emit_rows(lines, "kSineCosineTable", rows,
              f"At j/{SINE_STEP}: sin, its rest, cos, its rest, sin in 32 bits, its rest, cos in "
              "32 bits, its rest.")

    rows = [list(high_low(mp.atan(mpf(j) / ARCTANGENT_STEP))) for j in range(ARCTANGENT_STEP + 1)]
    emit_rows(lines, "kArctangentTable", rows,
              f"arctan(j/{ARCTANGENT_STEP}): rounded, and the rest.")

    # The polynomials, in z = x^2 (coefficient of z^0 first).
    for name, function, reach, target in (
            ("kSinePolynomial", sine_rest, SINE_REACH, 64),
            ("kCosinePolynomial", cosine_rest, SINE_REACH, 66),
            ("kArctangentPolynomial", arctangent_rest, ARCTANGENT_REACH, 66)):
        name, coefficients, error, reach = fit(name, function, reach, target)
        what = {"kSinePolynomial": "(sin x - x) / x^3",
                "kCosinePolynomial": "(cos x - 1) / x^2",
                "kArctangentPolynomial": "(arctan x - x) / x^3"}[name]
        emit_numbers(lines, name, coefficients,
                     f"{what} in z = x^2 for |x| <= {float(reach):.9f}: minimax, "
                     f"error below 2^{error:.1f}.")

    text = "\n".join(lines).rstrip("\n") + "\n"
    # In the project's layout, so that the file passes make lint as written.
    text = subprocess.run(["clang-format", "--assume-filename=base/trigonometry_tables.h"],
                          input=text, capture_output=True, text=True, check=True,
                          cwd=Path(__file__).resolve().parents[1]).stdout
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
