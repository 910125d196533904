#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Numbers, TruncationTowardZeroForEveryInput) {
    const Extended justBelow3 = std::nextafter(3.0L, 0.0L);  // rounds to 3.0 as a double
    struct Case {
        Extended value;
        int64_t whole;
    };
    const Case cases[] = {
        {2.7L, 2},
        {-2.7L, -2},
        {0.0L, 0},
        {-0.0L, 0},
        {-0.5L, 0},
        {justBelow3, 2},
        {-justBelow3, -2},
        {3.0L, 3},
        {-3.0L, -3},
        {4503599627370495.5L, 4503599627370495},
        {4503599627370497.0L, 4503599627370497},
        {-4503599627370497.0L, -4503599627370497},
        {9223372036854775807.0L, INT64_MAX},
        {1e300L, INT64_MAX},
        {-1e300L, INT64_MIN},
        {std::numeric_limits<Extended>::infinity(), INT64_MAX},
        {-std::numeric_limits<Extended>::infinity(), INT64_MIN},
        {std::numeric_limits<Extended>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt64(c.value), c.whole) << static_cast<double>(c.value);
}

TEST(Numbers, NarrowConversionsKeepTheLowBits) {
    EXPECT_EQ(Trunc16(32767.9L), 32767);
    EXPECT_EQ(Trunc16(32768.0L), -32768);
    EXPECT_EQ(Trunc16(65536.0L + 5.5L), 5);
    EXPECT_EQ(Trunc16(-32769.0L), 32767);
    EXPECT_EQ(Trunc16(std::numeric_limits<Extended>::quiet_NaN()), 0);
    EXPECT_EQ(Trunc16(1e30L), -1);  // clamps to the 64-bit maximum, whose low bits are all set
    EXPECT_EQ(Trunc32(4294967296.0L + 7.0L), 7);
    EXPECT_EQ(Low16(70000), 4464);
}

TEST(Numbers, DegToRadIsTheDoubleNearestToPiOver180) {
    EXPECT_EQ(kDegToRad, static_cast<double>(3.141592653589793238462643383279502884L / 180.0L));
    EXPECT_NEAR(kDegToRad, 0.017453292519943295, 1e-18);
}

}  // namespace
