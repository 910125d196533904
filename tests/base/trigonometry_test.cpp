// The game's own sine, cosine and arctangent: the results the game has always had at
// every whole heading, the correctly rounded arctangent of every quotient the game can
// form, the same bits from the x87 and the software unit, accuracy against binary128,
// and the start-up check of the arithmetic the routines assume.
#include "base/trigonometry.h"

#include <fpu_control.h>
#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/numbers.h"
#include "platform/page_hash.h"
#include "tests/support/game_quotients.h"
#include "tests/support/trigonometry_reference.h"

namespace {

static_assert(LDBL_MANT_DIG == 64, "these tests compare with the x87's own long double");

// The ten bytes of an x87 value; every NaN alike.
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

::testing::AssertionResult SameBits(long double expected, long double actual) {
    if (BitsOf(expected) == BitsOf(actual)) return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof(text), "expected %La, got %La", expected, actual);
    return ::testing::AssertionFailure() << text;
}

::testing::AssertionResult SameBits(long double expected, X87Extended actual) {
    return SameBits(expected, X87ToLongDouble(actual));
}

TEST(Trigonometry, WholeHeadingsGiveTheResultsTheGameHasAlwaysHad) {
    // The start (180), north, the snaps to 0 and 359 and any straight flight sit on
    // these; due south the sine is a tiny positive number that drifts the helicopter
    // east, and it must stay exactly that. The radar's angles take both signs.
    for (int heading = 0; heading < 360; ++heading) {
        SCOPED_TRACE(heading);
        const trigonometry_reference::WholeHeading& today =
            trigonometry_reference::kWholeHeadings[heading];
        const long double angle = static_cast<long double>(heading) * kDegToRad;
        EXPECT_TRUE(SameBits(today.sine, ExtendedSine(angle)));
        EXPECT_TRUE(SameBits(today.cosine, ExtendedCosine(angle)));
        const SineCosinePair<long double> both = ExtendedSineAndCosine(angle);
        EXPECT_TRUE(SameBits(today.sine, both.sine));
        EXPECT_TRUE(SameBits(today.cosine, both.cosine));
        EXPECT_TRUE(SameBits(-today.sine, ExtendedSine(-angle)));
        EXPECT_TRUE(SameBits(today.cosine, ExtendedCosine(-angle)));
    }
    EXPECT_GT(ExtendedSine(180.0L * kDegToRad), 5e-17L);
}

TEST(Trigonometry, ArctangentIsCorrectlyRoundedOnEveryQuotientOfTheGame) {
    uint64_t digests[game_quotients::kBlocks];
    for (uint64_t& digest : digests)
        digest = kFnvOffsetBasis;
    long quotients = 0;
    game_quotients::ForEachFraction([&](int p, int r) {
        const long double quotient = static_cast<long double>(p) / r;
        for (const long double q : {quotient, -quotient}) {
            const Bits bits = BitsOf(ExtendedArctangent(q));
            uint64_t& digest = digests[game_quotients::BlockOf(r)];
            digest = FnvAddBytes(digest, reinterpret_cast<const uint8_t*>(&bits.significand), 8);
            digest =
                FnvAddBytes(digest, reinterpret_cast<const uint8_t*>(&bits.signAndExponent), 2);
            ++quotients;
        }
    });
    EXPECT_EQ(quotients, game_quotients::kQuotients);
    for (int block = 0; block < game_quotients::kBlocks; ++block) {
        EXPECT_EQ(digests[block], trigonometry_reference::kArctangentDigests[block])
            << "denominators " << block * game_quotients::kRowsPerBlock + 1 << " to "
            << (block + 1) * game_quotients::kRowsPerBlock;
    }
}

// Arguments of every kind the game passes, and beyond: headings and radar angles in
// radians, enemy phases after long games, the victory spin's angles, huge arguments,
// tiny and subnormal ones, and random exponents.
std::vector<long double> SineArguments() {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> heading(0, 359), radar(-360, 359);
    std::uniform_real_distribution<double> phase(0, 2.2e7), spin(0, 4.73e9);
    std::vector<long double> arguments;
    for (int i = 0; i < 4000; ++i) {
        arguments.push_back(static_cast<long double>(heading(random)) * kDegToRad);
        arguments.push_back(static_cast<long double>(radar(random)) * kDegToRad);
        arguments.push_back(static_cast<long double>(static_cast<int>(random() % 5000) - 2500) +
                            phase(random));
        arguments.push_back(spin(random));
        arguments.push_back(std::ldexp(static_cast<long double>(random() | uint64_t{1} << 63),
                                       static_cast<int>(random() % 16000) - 31));
        arguments.push_back(std::ldexp(static_cast<long double>(random() | uint64_t{1} << 63),
                                       static_cast<int>(random() % 200) - 263));
    }
    for (long double special : {0.0L, -0.0L, 0x1p-16445L, -0x1p-16400L, 0x1p-32L, 0x1.8p32L,
                                -0x1.8p32L, LDBL_MAX, -LDBL_MAX, 0x1p+200L}) {
        arguments.push_back(special);
    }
    return arguments;
}

std::vector<long double> ArctangentArguments() {
    std::mt19937_64 random(20261218);
    std::vector<long double> arguments;
    for (int i = 0; i < 10000; ++i) {
        const int dx = static_cast<int>(random() % 4001) - 2000;
        const int dy = static_cast<int>(random() % 2000) + 1;
        arguments.push_back(static_cast<long double>(dx) / dy);
        arguments.push_back(std::ldexp(static_cast<long double>(random() | uint64_t{1} << 63),
                                       static_cast<int>(random() % 200) - 163));
    }
    for (long double special : {0.0L, -0.0L, 0x1p-16445L, 0x1p-33L, 1.0L, -1.0L, 0x1p64L,
                                0x1.0000000000000002p64L, LDBL_MAX, -LDBL_MAX}) {
        arguments.push_back(special);
    }
    return arguments;
}

TEST(Trigonometry, TheSoftwareUnitComputesTheSameBits) {
    // One routine for both number types: the browser's arithmetic is the x87's.
    for (const long double angle : SineArguments()) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << angle);
        const X87Extended soft(angle);
        const SineCosinePair<long double> hardware = ExtendedSineAndCosine(angle);
        const SineCosinePair<X87Extended> software = ExtendedSineAndCosine(soft);
        ASSERT_TRUE(SameBits(ExtendedSine(angle), ExtendedSine(soft)));
        ASSERT_TRUE(SameBits(ExtendedCosine(angle), ExtendedCosine(soft)));
        ASSERT_TRUE(SameBits(hardware.sine, software.sine));
        ASSERT_TRUE(SameBits(hardware.cosine, software.cosine));
        ASSERT_TRUE(SameBits(ExtendedSine(angle), hardware.sine));
        ASSERT_TRUE(SameBits(ExtendedCosine(angle), hardware.cosine));
    }
    for (const long double value : ArctangentArguments()) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << value);
        ASSERT_TRUE(SameBits(ExtendedArctangent(value), ExtendedArctangent(X87Extended(value))));
    }
}

// |result - exact| in units in the last place of the result; below the normal numbers
// the unit is the smallest x87 number, 2^-16445.
double UnitsOff(long double result, __float128 exact) {
    if (result == 0) return exact == 0 ? 0 : HUGE_VAL;
    int exponent = 0;
    std::frexp(result, &exponent);
    return static_cast<double>(fabsq(static_cast<__float128>(result) - exact) /
                               ldexpq(1, std::max(exponent - 64, -16445)));
}

TEST(Trigonometry, WithinOneUnitOfBinary128) {
    double worst = 0;
    for (const long double angle : SineArguments()) {
        if (angle == 0 || std::fabs(angle) == LDBL_MAX) continue;  // sinq loses these
        const auto exact = static_cast<__float128>(angle);
        worst = std::max(worst, UnitsOff(ExtendedSine(angle), sinq(exact)));
        worst = std::max(worst, UnitsOff(ExtendedCosine(angle), cosq(exact)));
    }
    for (const long double value : ArctangentArguments()) {
        if (value == 0) continue;
        worst = std::max(
            worst, UnitsOff(ExtendedArctangent(value), atanq(static_cast<__float128>(value))));
    }
    EXPECT_LT(worst, 0.501);
}

TEST(Trigonometry, SignedZerosInfinitiesAndNaN) {
    EXPECT_TRUE(SameBits(0.0L, ExtendedSine(0.0L)));
    EXPECT_TRUE(SameBits(-0.0L, ExtendedSine(-0.0L)));
    EXPECT_TRUE(SameBits(1.0L, ExtendedCosine(-0.0L)));
    EXPECT_TRUE(SameBits(-0.0L, ExtendedArctangent(-0.0L)));  // a bearing of -0
    EXPECT_TRUE(SameBits(-0x1p-16445L, ExtendedSine(-0x1p-16445L)));
    EXPECT_TRUE(SameBits(0x1.921fb54442d1846ap0L, ExtendedArctangent(HUGE_VALL)));
    EXPECT_TRUE(SameBits(-0x1.921fb54442d1846ap0L, ExtendedArctangent(-HUGE_VALL)));
    for (const long double bad : {HUGE_VALL, -HUGE_VALL, static_cast<long double>(NAN)}) {
        EXPECT_TRUE(std::isnan(ExtendedSine(bad)));
        EXPECT_TRUE(std::isnan(ExtendedCosine(bad)));
    }
    EXPECT_TRUE(std::isnan(ExtendedArctangent(static_cast<long double>(NAN))));
}

// Sets the x87's precision control, returns the previous control word.
fpu_control_t SetPrecision(fpu_control_t precision) {
    fpu_control_t saved = 0;
    _FPU_GETCW(saved);
    const fpu_control_t changed = (saved & ~_FPU_EXTENDED) | precision;
    _FPU_SETCW(changed);
    return saved;
}

TEST(Trigonometry, StartUpCheckSeesThePrecisionAndTheRounding) {
    EXPECT_TRUE(ExtendedArithmeticIsSet());
    for (const fpu_control_t precision : {_FPU_DOUBLE, _FPU_SINGLE}) {
        fpu_control_t saved = SetPrecision(precision);
        const bool set = ExtendedArithmeticIsSet();
        _FPU_SETCW(saved);
        EXPECT_FALSE(set) << precision;
    }
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        const bool set = ExtendedArithmeticIsSet();
        std::fesetround(FE_TONEAREST);
        EXPECT_FALSE(set) << mode;
    }
    EXPECT_TRUE(ExtendedArithmeticIsSet());
}

}  // namespace
