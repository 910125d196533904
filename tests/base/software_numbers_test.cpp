// The truncations as the browser build computes them, on the software x87 unit,
// against the x87's own: this file alone sees Extended as the software unit.
#define ROTORFIRE_SOFTWARE_X87
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/numbers.h"

namespace {

// What the x87 gives: toward zero, NaN as 0, the ends of the range beyond it.
int64_t X87Whole(long double value) {
    if (value != value) return 0;
    if (value >= 0x1p63L) return INT64_MAX;
    if (value <= -0x1p63L) return INT64_MIN;
    return static_cast<int64_t>(value);
}

TEST(SoftwareNumbers, TruncationAgreesWithTheX87ForEveryKindOfValue) {
    std::vector<long double> values = {0.0L,
                                       -0.0L,
                                       0.5L,
                                       -0.999L,
                                       2.7L,
                                       -2.7L,
                                       std::nextafter(3.0L, 0.0L),
                                       32767.9L,
                                       32768.0L,
                                       -32769.0L,
                                       4503599627370495.5L,
                                       4503599627370497.0L,
                                       0x1p62L,
                                       std::nextafter(0x1p63L, 0.0L),
                                       0x1p63L,
                                       -0x1p63L,
                                       std::nextafter(-0x1p63L, 0.0L),
                                       1e300L,
                                       -1e4000L,
                                       std::numeric_limits<long double>::denorm_min(),
                                       std::numeric_limits<long double>::infinity(),
                                       -std::numeric_limits<long double>::infinity(),
                                       std::numeric_limits<long double>::quiet_NaN()};
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        // Every binade from 2^-4 to 2^66, both signs, any significand.
        const long double significand = 1.0L + static_cast<long double>(random()) * 0x1p-64L;
        const int exponent = static_cast<int>(random() % 71) - 4;
        values.push_back((random() % 2 == 0 ? 1 : -1) * std::ldexp(significand, exponent));
    }
    for (long double value : values) {
        const Extended soft = value;
        const int64_t whole = X87Whole(value);
        ASSERT_EQ(TruncToInt64(soft), whole) << static_cast<double>(value);
        ASSERT_EQ(Trunc16(soft), Low16(whole)) << static_cast<double>(value);
        ASSERT_EQ(Trunc32(soft), Low32(whole)) << static_cast<double>(value);
    }
}

}  // namespace
