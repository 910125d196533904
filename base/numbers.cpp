// The start-up check of the game's arithmetic (numbers.h).
#include "base/numbers.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

void SetExtendedArithmetic() {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && \
    !defined(ROTORFIRE_SOFTWARE_X87)
    // Control word bits 8-9: precision control (11 = 64 bits); bits 10-11: rounding (00 = nearest).
    constexpr uint16_t kPrecisionAndRounding = 0x0F00;
    constexpr uint16_t kSixtyFourBitsToNearest = 0x0300;
    uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    control = static_cast<uint16_t>((control & ~kPrecisionAndRounding) | kSixtyFourBitsToNearest);
    asm volatile("fldcw %0" : : "m"(control));
#endif
}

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
