// The start-up check of the game's arithmetic (numbers.h).
#include "base/numbers.h"

#include <cstdio>
#include <cstdlib>

bool ExtendedArithmeticIsSet() {
    // A value the compiler cannot know, so that the sums below are computed at run time
    // with whatever precision and rounding the processor is set to.
    volatile double unknownOne = 1.0;
    const Extended one = unknownOne;
    // 1 + 2^-63 needs all 64 bits; a 53-bit precision control rounds it to 1.
    const bool fullPrecision = (one + Extended(0x1p-63L)) - one == Extended(0x1p-63L);
    // Three quarters of the last unit above 1 and below -1: to nearest, both round
    // away from 1; toward zero, up or down, at least one of them does not.
    const bool nearest = (one + Extended(0x3p-65L)) - one == Extended(0x1p-63L) &&
                         (-one - Extended(0x3p-65L)) + one == Extended(-0x1p-63L);
    return fullPrecision && nearest;
}

void RequireExtendedArithmetic() {
    if (ExtendedArithmeticIsSet()) return;
    std::fputs(
        "rotorfire: the processor does not compute with 64-bit precision and rounding to "
        "nearest, so the game's numbers would differ\n",
        stderr);
    std::abort();
}
