// The software x87 unit against the real one: on x86-64 long double is the x87
// format, so every operation can be checked bit for bit against the hardware.
#include "base/x87_extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

static_assert(LDBL_MANT_DIG == 64, "these tests need the x87 format as the oracle");

// The ten bytes of an x87 value, or one pattern for every NaN.
struct Bits {
    uint64_t significand;
    uint16_t signAndExponent;
    bool operator==(const Bits&) const = default;
};

Bits BitsOf(long double value) {
    if (value != value) return {0, 0xFFFF};
    Bits bits = {};
    std::memcpy(&bits.significand, &value, 8);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return bits;
}

Bits BitsOf(X87Extended value) {
    return BitsOf(X87ToLongDouble(value));
}

::testing::AssertionResult SameBits(long double expected, X87Extended actual, const char* what,
                                    long double a, long double b) {
    const Bits want = BitsOf(expected), got = BitsOf(actual);
    if (want == got) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof(text), "%s of %La and %La: x87 %La, software %La", what, a, b,
                  expected, X87ToLongDouble(actual));
    return ::testing::AssertionFailure() << text;
}

// Operands that reach every path: random significands over a span of exponents,
// doubles, small whole numbers, values one bit apart (cancellation), tiny and huge
// values (underflow, overflow), zeros, infinities and NaN.
struct Operands {
    std::mt19937_64 random{20240611};

    long double Next() {
        const uint64_t pick = random() % 20;
        const uint64_t bits = random();
        const int exponent = static_cast<int>(random() % 161) - 80;
        switch (pick) {
            case 0:
                return std::ldexp(static_cast<long double>(bits | uint64_t{1} << 63), -16440);
            case 1:
                return std::ldexp(static_cast<long double>(bits | uint64_t{1} << 63), 16320);
            case 2:
                return static_cast<long double>(static_cast<int16_t>(bits));
            case 3:
                return (bits & 1) != 0 ? 0.0L : -0.0L;
            case 4:
                return (bits & 1) != 0 ? std::numeric_limits<long double>::infinity()
                                       : std::numeric_limits<long double>::quiet_NaN();
            case 5:
            case 6:
            case 7: {
                double value;
                std::memcpy(&value, &bits, 8);
                return std::isfinite(value) ? value : 1.5;
            }
            default: {
                const long double value =
                    std::ldexp(static_cast<long double>(bits | uint64_t{1} << 63), exponent - 63);
                return (random() & 1) != 0 ? -value : value;
            }
        }
    }

    // A second operand near the first, so that sums cancel and quotients come close to
    // 1, or near half a unit in its last place, so that sums land next to a tie.
    long double Near(long double first) {
        const uint64_t pick = random() % 4;
        if (pick < 2) return Next();
        if (pick == 2 && std::isfinite(first) && first != 0) {
            int exponent = 0;
            std::frexp(first, &exponent);
            const long double nudge = std::ldexp(1.0L, -static_cast<int>(random() % 64));
            const long double halfUnit = std::ldexp(1.0L + nudge, exponent - 65);
            return std::ldexp((random() & 1) != 0 ? halfUnit : -halfUnit,
                              -static_cast<int>(random() % 8));
        }
        const int steps = static_cast<int>(random() % 5) - 2;
        long double near = first;
        for (int i = 0; i < std::abs(steps); ++i)
            near = std::nextafter(near, steps < 0 ? -HUGE_VALL : HUGE_VALL);
        return (random() & 1) != 0 ? -near : near;
    }
};

TEST(X87Extended, ArithmeticMatchesTheHardwareBitForBit) {
    Operands operands;
    for (int i = 0; i < 1000000; ++i) {
        const long double a = operands.Next();
        const long double b = operands.Near(a);
        const X87Extended x(a), y(b);
        ASSERT_TRUE(SameBits(a + b, x + y, "sum", a, b));
        ASSERT_TRUE(SameBits(a - b, x - y, "difference", a, b));
        ASSERT_TRUE(SameBits(a * b, x * y, "product", a, b));
        // Division by zero is checked in EdgeCases: the sanitizer build traps it here.
        if (b != 0) {
            ASSERT_TRUE(SameBits(a / b, x / y, "quotient", a, b));
        }
        ASSERT_TRUE(
            SameBits(std::sqrt(std::fabs(a)), X87SquareRoot(x.negative ? -x : x), "root", a, 0));
        ASSERT_TRUE(SameBits(std::round(a), X87RoundHalfAway(x), "rounding", a, 0));
        ASSERT_EQ(a < b, x < y) << std::hexfloat << a << " " << b;
        ASSERT_EQ(a == b, x == y) << std::hexfloat << a << " " << b;
        ASSERT_EQ(a >= b, x >= y) << std::hexfloat << a << " " << b;
    }
}

TEST(X87Extended, ConversionsMatchTheHardware) {
    Operands operands;
    for (int i = 0; i < 1000000; ++i) {
        const long double a = operands.Next();
        const X87Extended x(a);
        // The halvings that take constants apart at compile time, run here on every value.
        if (a != 0) {
            ASSERT_TRUE(SameBits(a, X87FromX87Value(a), "constant", a, 0));
        }
        const double stored = static_cast<double>(a);
        const double converted = static_cast<double>(x);
        ASSERT_EQ(std::memcmp(&stored, &converted, 8), 0)
            << std::hexfloat << a << ": " << stored << " against " << converted;
        if (std::fabs(a) < 9.2e18L) {
            ASSERT_EQ(static_cast<int64_t>(a), static_cast<int64_t>(x)) << std::hexfloat << a;
        }
        const auto whole = static_cast<int64_t>(operands.random());
        ASSERT_TRUE(SameBits(static_cast<long double>(whole), X87Extended(whole), "int64", 0, 0));
        const auto small = static_cast<int16_t>(whole);
        ASSERT_TRUE(SameBits(static_cast<long double>(small), X87Extended(small), "int16", 0, 0));
        // Every kind of double: normal, subnormal, zero, infinite, NaN.
        uint64_t pattern = operands.random();
        if ((pattern & 3) == 0) pattern &= 0x800FFFFFFFFFFFFFull;
        if ((pattern & 3) == 1) pattern |= 0x7FF0000000000000ull;
        double real;
        std::memcpy(&real, &pattern, 8);
        ASSERT_TRUE(SameBits(static_cast<long double>(real), X87Extended(real), "double", real, 0));
    }
}

TEST(X87Extended, EdgeCases) {
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Case {
        const char* what;
        long double expected;
        X87Extended actual;
    };
    const X87Extended one(1);
    const Case cases[] = {
        {"x + -x is +0", 0.0L, X87Extended(2.5) + X87Extended(-2.5)},
        {"-0 + -0 is -0", -0.0L, X87Extended(-0.0) + X87Extended(-0.0)},
        {"inf - inf is NaN", inf - inf, X87Extended(inf) - X87Extended(inf)},
        {"0 * inf is NaN", 0.0L * inf, X87Extended(0) * X87Extended(inf)},
        {"1 / 0 is inf", inf, one / X87Extended(0)},
        {"-1 / 0 is -inf", -inf, -one / X87Extended(0)},
        {"root of -1 is NaN", std::sqrt(-1.0L), X87SquareRoot(-one)},
        {"root of -0 is -0", -0.0L, X87SquareRoot(X87Extended(-0.0))},
        {"round(-0.4) is -0", -0.0L, X87RoundHalfAway(X87Extended(-0.4))},
        {"round(2.5) is 3", 3.0L, X87RoundHalfAway(X87Extended(2.5))},
        {"round(-0.5) is -1", -1.0L, X87RoundHalfAway(X87Extended(-0.5))},
        {"a tie rounds down to even", 1.0L, X87Extended(1) + X87Extended(0x1p-64L)},
        {"a tie rounds up to even", 1.0L + 0x1p-62L,
         X87Extended(1.0L + 0x1p-63L) + X87Extended(0x1p-64L)},
        {"a sticky bit breaks the tie", 1.0L + 0x1p-63L,
         X87Extended(1) + X87Extended(0x1p-64L + 0x1p-120L)},
        {"a borrowed sticky bit breaks the tie", 1.0L - 0x1p-64L,
         X87Extended(1) - X87Extended(0x1p-65L + 0x1p-128L)},
        {"the largest finite doubles to inf", LDBL_MAX * 2, X87Extended(LDBL_MAX) * X87Extended(2)},
        {"the smallest denormal halves to 0", LDBL_TRUE_MIN / 2,
         X87Extended(LDBL_TRUE_MIN) / X87Extended(2)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(c.expected, c.actual, c.what, 0, 0));
}

// Significands where the long division's digit estimates need their corrections (a
// divisor's top digit just over 2^31, its low digit all ones), quotients of all ones,
// equal and neighbouring significands, and roots at the ends of the 64-bit range:
// every quotient of two and the root of each, at odd and even exponents, subnormal
// and huge, against the hardware.
TEST(X87Extended, DivisionAndRootAtTheirEdges) {
    const uint64_t significands[] = {
        uint64_t{1} << 63,     0x8000000000000001ull, 0x80000000FFFFFFFFull,
        0x8000000100000000ull, 0x80000001FFFFFFFFull, 0xFFFFFFFF00000000ull,
        0xFFFFFFFEFFFFFFFFull, 0xFFFFFFFFFFFFFFFEull, UINT64_MAX,
        0xB504F333F9DE6484ull,  // near the root of 2
        0xC90FDAA22168C235ull, 0xAAAAAAAAAAAAAAABull,
    };
    const int exponents[] = {0, 1, -1, 62, 63, -16382, -16383, -16400, 16383};
    std::vector<long double> values;
    for (const uint64_t significand : significands) {
        for (const int exponent : exponents) {
            values.push_back(std::ldexp(static_cast<long double>(significand), exponent - 63));
        }
    }
    // Exact squares, and their neighbours a unit away.
    for (const long double root : {3.0L, 0xFFFFFFFFp0L, 0xB504F333p0L}) {
        values.push_back(root * root);
        values.push_back(std::nextafter(root * root, HUGE_VALL));
        values.push_back(std::nextafter(root * root, 0.0L));
    }
    for (const long double a : values) {
        const X87Extended x(a);
        ASSERT_TRUE(SameBits(std::sqrt(a), X87SquareRoot(x), "root", a, 0));
        for (const long double b : values) {
            ASSERT_TRUE(SameBits(a / b, x / X87Extended(b), "quotient", a, b));
            ASSERT_TRUE(SameBits(-a / b, -x / X87Extended(b), "negative quotient", -a, b));
        }
    }
}

TEST(X87Extended, LimitsAreTheX87s) {
    using Limits = std::numeric_limits<X87Extended>;
    using Hardware = std::numeric_limits<long double>;
    EXPECT_TRUE(SameBits(Hardware::infinity(), Limits::infinity(), "infinity", 0, 0));
    EXPECT_TRUE(SameBits(Hardware::quiet_NaN(), Limits::quiet_NaN(), "NaN", 0, 0));
    EXPECT_TRUE(SameBits(Hardware::max(), Limits::max(), "max", 0, 0));
    EXPECT_TRUE(SameBits(Hardware::lowest(), Limits::lowest(), "lowest", 0, 0));
    EXPECT_TRUE(SameBits(Hardware::min(), Limits::min(), "min", 0, 0));
    EXPECT_TRUE(SameBits(Hardware::denorm_min(), Limits::denorm_min(), "denorm_min", 0, 0));
    EXPECT_TRUE(SameBits(Hardware::epsilon(), Limits::epsilon(), "epsilon", 0, 0));
    EXPECT_EQ(Hardware::digits, Limits::digits);
    EXPECT_EQ(Hardware::min_exponent, Limits::min_exponent);
    EXPECT_EQ(Hardware::max_exponent, Limits::max_exponent);
}

TEST(X87Extended, ConstantsAreComputedAtCompileTime) {
    constexpr X87Extended piExtended = 3.141592653589793238462643383279502884L;
    static_assert(piExtended.significand == 0xc90fdaa22168c235ull && piExtended.exponent == 1);
    constexpr X87Extended denormal = 0x1p-16400L;
    static_assert(denormal.exponent == -16382 && denormal.significand == uint64_t{1} << 45);
    constexpr X87Extended pi = 3.141592653589793;
    constexpr double degToRad = static_cast<double>(pi / X87Extended(180));
    EXPECT_EQ(degToRad, static_cast<double>(3.141592653589793L / 180.0L));
}

}  // namespace
