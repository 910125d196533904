// The game's own sine, cosine and arctangent of x87 extended numbers.
//
// The x87's transcendental instructions give other last bits on other processors, and
// every C library computes sinl and cosl its own way, so a replay recorded on one machine
// could go out of step on another. These routines use only the correctly rounded
// addition, subtraction, multiplication and division, which every x87 and the software
// unit (base/x87_extended.h) round the same way, and exact whole-number arithmetic:
// every build on every processor gets the same bits. One template serves long double on
// x86 and the software unit alike, so a native test compares the two bit for bit.
//
// Accuracy: under one unit in the last place of the 64-bit significand, and almost always
// the correctly rounded result; the arctangent is correctly rounded on every quotient of
// two whole numbers within viewing range. Signed zeros are kept. The sine and cosine
// take the multiple of pi/2 off every finite argument exactly, in whole numbers from the
// bits of 2/pi, so an angle of the victory spin after billions of passes is as accurate
// as a heading.
//
// They assume 64-bit precision control and rounding to nearest, which the program
// checks at start-up (RequireExtendedArithmetic in base/numbers.h).
#pragma once

#include <cfloat>

#include "base/x87_extended.h"

template <typename Number>
struct SineCosinePair {
    Number sine;
    Number cosine;
};

template <typename Number>
Number ExtendedSine(Number angle);
template <typename Number>
Number ExtendedCosine(Number angle);
// Both of one angle, for the price of one reduction.
template <typename Number>
SineCosinePair<Number> ExtendedSineAndCosine(Number angle);
// The principal arctangent, -pi/2 to pi/2.
template <typename Number>
Number ExtendedArctangent(Number value);

// A result pinned to one exact argument: where the game has always had another last
// bit than the routine gives, and keeps it.
template <typename Number>
struct PinnedValue {
    Number argument;
    Number value;
};

// The value pinned to a non-negative argument, if any, from pins ascending by argument.
template <typename Number, int kCount>
bool FindPinnedValue(const PinnedValue<Number> (&pins)[kCount], Number argument, Number& value) {
    if (argument < pins[0].argument || argument > pins[kCount - 1].argument) return false;
    int low = 0, high = kCount - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (pins[middle].argument < argument) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (!(pins[low].argument == argument)) return false;
    value = pins[low].value;
    return true;
}

// Instantiated in base/trigonometry.cpp for the software unit everywhere and for the
// x87's own long double where there is one.
extern template X87Extended ExtendedSine(X87Extended);
extern template X87Extended ExtendedCosine(X87Extended);
extern template SineCosinePair<X87Extended> ExtendedSineAndCosine(X87Extended);
extern template X87Extended ExtendedArctangent(X87Extended);
#if LDBL_MANT_DIG == 64
extern template long double ExtendedSine(long double);
extern template long double ExtendedCosine(long double);
extern template SineCosinePair<long double> ExtendedSineAndCosine(long double);
extern template long double ExtendedArctangent(long double);
#endif
