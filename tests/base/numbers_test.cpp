/*
 * Checks the truncating conversions from base/numbers.h: TruncToInt64 rounds toward zero,
 * saturates at the int64 limits for huge values and infinities, and gives 0 for NaN. Trunc16 and
 * Trunc32 keep the low bits of that 64-bit result, and each conversion of a double must match its
 * conversion after widening to Extended. A last test pins kDegToRad to the double nearest the
 * extended-precision pi / 180.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Numbers, TruncationTowardZeroForEveryInput) {
    // The largest Extended below 3; per the comment it rounds to 3.0 as a double, so this case
    // catches any conversion that passes through double first.
    const Extended justBelow3 = std::nextafter(3.0L, 0.0L);  // rounds to 3.0 as a double
    struct Case {
        Extended value;
        int64_t whole;
    };
    // The values near 4503599627370496 (2^52) sit where doubles stop holding halves; the Extended
    // cases expect exact wholes there.
    const Case cases[] = {
        {.value = 2.7L, .whole = 2},
        {.value = -2.7L, .whole = -2},
        {.value = 0.0L, .whole = 0},
        {.value = -0.0L, .whole = 0},
        {.value = -0.5L, .whole = 0},
        {.value = justBelow3, .whole = 2},
        {.value = -justBelow3, .whole = -2},
        {.value = 3.0L, .whole = 3},
        {.value = -3.0L, .whole = -3},
        {.value = 4503599627370495.5L, .whole = 4503599627370495},
        {.value = 4503599627370497.0L, .whole = 4503599627370497},
        {.value = -4503599627370497.0L, .whole = -4503599627370497},
        {.value = 9223372036854775807.0L, .whole = INT64_MAX},
        {.value = 1e300L, .whole = INT64_MAX},
        {.value = -1e300L, .whole = INT64_MIN},
        {.value = std::numeric_limits<Extended>::infinity(), .whole = INT64_MAX},
        {.value = -std::numeric_limits<Extended>::infinity(), .whole = INT64_MIN},
        {.value = std::numeric_limits<Extended>::quiet_NaN(), .whole = 0},
    };
    // On failure the value is streamed as a double so the message shows which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt64(c.value), c.whole) << static_cast<double>(c.value);
}

// Doubles take a shorter way to the same whole numbers.
TEST(Numbers, DoublesTruncateAsTheirExtendedValues) {
    const double cases[] = {0.0,
                            -0.0,
                            0.999,
                            -0.999,
                            2.5,
                            -2.5,
                            32767.9,
                            32768.0,
                            -32768.5,
                            65541.5,
                            4294967303.0,
                            4503599627370495.5,
                            -4503599627370497.0,
                            9223372036854774784.0,  // the largest double below 2^63
                            -9223372036854774784.0,
                            9223372036854775808.0,
                            -9223372036854775808.0,
                            1e300,
                            -1e300,
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN()};
    for (double value : cases) {
        const Extended extended = value;
        // Each double must truncate the same directly as after widening to Extended, for all three
        // conversions.
        EXPECT_EQ(TruncToInt64(value), TruncToInt64(extended)) << value;
        EXPECT_EQ(Trunc16(value), Trunc16(extended)) << value;
        EXPECT_EQ(Trunc32(value), Trunc32(extended)) << value;
    }
}

TEST(Numbers, NarrowConversionsKeepTheLowBits) {
    EXPECT_EQ(Trunc16(32767.9L), 32767);
    // 32768 does not fit in 16 bits and wraps to -32768; -32769 below wraps to 32767.
    EXPECT_EQ(Trunc16(32768.0L), -32768);
    EXPECT_EQ(Trunc16(65536.0L + 5.5L), 5);
    EXPECT_EQ(Trunc16(-32769.0L), 32767);
    EXPECT_EQ(Trunc16(std::numeric_limits<Extended>::quiet_NaN()), 0);
    EXPECT_EQ(Trunc16(1e30L), -1);  // clamps to the 64-bit maximum, whose low bits are all set
    EXPECT_EQ(Trunc32(4294967296.0L + 7.0L), 7);
    // 70000 - 65536 = 4464, the low 16 bits.
    EXPECT_EQ(Low16(70000), 4464);
}

TEST(Numbers, DegToRadIsTheDoubleNearestToPiOver180) {
    // The quotient is taken in extended precision and then rounded once to double.
    EXPECT_EQ(kDegToRad, static_cast<double>(3.141592653589793238462643383279502884L / 180.0L));
    EXPECT_NEAR(kDegToRad, 0.017453292519943295, 1e-18);
}

}  // namespace
