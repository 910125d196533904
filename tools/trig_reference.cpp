// Writes tests/support/trigonometry_reference.h, what the tests hold the game's own
// sine, cosine and arctangent to, from sources other than them:
//
// - the C library's sinl and cosl at every whole heading, as the Linux build of the game
//   has always had them (this must run on x86-64 Linux with glibc);
// - per block of quotients, a digest of the correctly rounded arctangents, from
//   libquadmath's binary128 arctangent rounded to 64 bits (the tool stops if one lies
//   too near a halfway point to round with certainty);
// - per block, a digest of the bearings the game has always stored: those correctly
//   rounded arctangents, except on the 15 quotients (and their negatives) where the
//   machine the game was made on stored others, which this table keeps as the software
//   unit of the browser build had it.
//
//   cmake --build build --target trig_reference
//   build/trig_reference | clang-format --assume-filename=x.h
//   >tests/support/trigonometry_reference.h
#include <quadmath.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/numbers.h"
#include "platform/page_hash.h"
#include "tests/support/game_quotients.h"

static_assert(LDBL_MANT_DIG == 64, "the reference is made with the x87's own long double");

namespace {

struct Encoding {
    uint64_t significand;
    uint16_t signAndExponent;
};

Encoding EncodingOf(long double value) {
    Encoding encoding = {};
    std::memcpy(&encoding.significand, &value, 8);
    std::memcpy(&encoding.signAndExponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return encoding;
}

// An exact hexadecimal literal of an x87 value (finite).
void PrintLiteral(long double value) {
    const Encoding e = EncodingOf(value);
    if (e.significand == 0) {
        std::printf("%s0x0p+0L", (e.signAndExponent & 0x8000) != 0 ? "-" : "");
        return;
    }
    std::printf("%s0x%016" PRIX64 "p%+dL", (e.signAndExponent & 0x8000) != 0 ? "-" : "",
                e.significand, (e.signAndExponent & 0x7FFF) - 16383 - 63);
}

uint64_t AddValue(uint64_t hash, long double value) {
    const Encoding e = EncodingOf(value);
    hash = FnvAddBytes(hash, reinterpret_cast<const uint8_t*>(&e.significand), 8);
    return FnvAddBytes(hash, reinterpret_cast<const uint8_t*>(&e.signAndExponent), 2);
}

uint64_t AddValue(uint64_t hash, double value) {
    return FnvAddBytes(hash, reinterpret_cast<const uint8_t*>(&value), 8);
}

// The binary128 arctangent rounded to 64 bits, checked to lie clear of a halfway point.
long double CorrectlyRoundedArctangent(long double quotient) {
    const __float128 exact = atanq(static_cast<__float128>(quotient));
    const auto rounded = static_cast<long double>(exact);
    if (rounded != 0) {
        int exponent = 0;
        frexpl(rounded, &exponent);
        const __float128 unit = ldexpq(1, exponent - 64);
        const __float128 offset = fabsq(exact - static_cast<__float128>(rounded)) / unit;
        if (offset > 0.5 - 0x1p-40) {
            std::fprintf(stderr, "trig_reference: atan(%La) is too near a halfway point\n",
                         quotient);
            std::exit(1);
        }
    }
    return rounded;
}

// The 15 positive quotients where the game's bearings have always come from another
// arctangent than the correctly rounded one, and that arctangent, as x87 values.
struct Pinned {
    long double quotient;
    long double arctangent;
};
constexpr Pinned kPinnedBearings[] = {
    {0xB2E09F8602EEB2E1p-66L, 0xB1172F42B1B6281Bp-66L},
    {0x887211FCEDCAE9D8p-65L, 0x8558B43CCCFD9DDEp-65L},
    {0x9C93A581C93A581Dp-64L, 0x8C8663300465D46Cp-64L},
    {0xB8747F78EE0F9E13p-64L, 0x9FD6BDE13ECE7B4Cp-64L},
    {0xE0DA740DA740DA74p-64L, 0xB880C3B28863C442p-64L},
    {0x870B641F2CF701CCp-63L, 0xCFEA87A02A38A378p-64L},
    {0x9C4F0AE1234D7D01p-63L, 0xE277DE0B620F22E6p-64L},
    {0xAA49E22FF5A16091p-63L, 0xED1D6FC878427680p-64L},
    {0xE1F3831F3831F383p-63L, 0x8716A0D89EBC09F0p-63L},
    {0xF4B6C74B6C74B6C7p-63L, 0x8B60258A747FA7C2p-63L},
    {0x8C7ABBC38C980AFEp-62L, 0x9257F75B1F15BEA8p-63L},
    {0xD0A337DD0650A338p-62L, 0xA2F6CB675600DBD0p-63L},
    {0xA73BD4D7C912A2D2p-61L, 0xB0DC9E3CE36BA246p-63L},
    {0xDAE9819B5055B0BDp-61L, 0xB67B9999EB910656p-63L},
    {0xA4A1019C2D14EE4Ap-60L, 0xBCA928D73C5167CBp-63L},
};

long double ReferenceBearingArctangent(long double quotient) {
    for (const Pinned& pinned : kPinnedBearings) {
        if (pinned.quotient == quotient) return pinned.arctangent;
        if (pinned.quotient == -quotient) return -pinned.arctangent;
    }
    return CorrectlyRoundedArctangent(quotient);
}

// The bearing as the game stores it, from an arctangent.
double StoredBearing(long double arctangent, double deltaX, double deltaY) {
    const auto b = static_cast<double>(arctangent / kDegToRad);
    if (deltaY < 0) {
        if (deltaX < 0) return static_cast<double>(360.0L - b);
        if (deltaX > 0) return -b;
        return b;
    }
    return static_cast<double>(180.0L - b);
}

}  // namespace

int main() {
    std::printf(
        "// Generated by tools/trig_reference.cpp: do not edit. What the tests hold the\n"
        "// game's own sine, cosine and arctangent to.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        "namespace trigonometry_reference {\n\n"
        "// sin and cos of h * degToRad for the whole headings h = 0 to 359 as the game's\n"
        "// Linux build has always had them (glibc's sinl and cosl).\n"
        "struct WholeHeading {\n    long double sine;\n    long double cosine;\n};\n"
        "constexpr WholeHeading kWholeHeadings[360] = {\n");
    for (int heading = 0; heading < 360; ++heading) {
        const long double angle = static_cast<long double>(heading) * kDegToRad;
        std::printf("    {");
        PrintLiteral(sinl(angle));
        std::printf(", ");
        PrintLiteral(cosl(angle));
        std::printf("},\n");
    }
    std::printf("};\n\n");

    uint64_t arctangents[game_quotients::kBlocks], bearings[game_quotients::kBlocks];
    for (int block = 0; block < game_quotients::kBlocks; ++block) {
        arctangents[block] = bearings[block] = kFnvOffsetBasis;
    }
    long quotients = 0;
    game_quotients::ForEachFraction([&](int p, int r) {
        const int block = game_quotients::BlockOf(r);
        const long double quotient = static_cast<long double>(p) / r;
        for (const long double q : {quotient, -quotient}) {
            arctangents[block] = AddValue(arctangents[block], CorrectlyRoundedArctangent(q));
            ++quotients;
        }
        const double offsets[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
        for (const auto& signs : offsets) {
            const double deltaX = signs[0] * p, deltaY = signs[1] * r;
            const long double arctangent =
                ReferenceBearingArctangent(static_cast<long double>(deltaX) / deltaY);
            bearings[block] = AddValue(bearings[block], StoredBearing(arctangent, deltaX, deltaY));
        }
    });
    if (quotients != game_quotients::kQuotients) {
        std::fprintf(stderr, "trig_reference: %ld quotients, not %ld\n", quotients,
                     game_quotients::kQuotients);
        return 1;
    }
    const auto printDigests = [](const char* comment, const char* name, const uint64_t* digests) {
        std::printf("%s\nconstexpr uint64_t %s[%d] = {\n", comment, name, game_quotients::kBlocks);
        for (int block = 0; block < game_quotients::kBlocks; ++block) {
            std::printf("    0x%016" PRIx64 "ull,\n", digests[block]);
        }
        std::printf("};\n\n");
    };
    printDigests(
        "// Per block of game_quotients, FNV-1a of the ten bytes of the correctly rounded\n"
        "// arctangent of p / r, then of -p / r.",
        "kArctangentDigests", arctangents);
    printDigests(
        "// Per block of game_quotients, FNV-1a of the bearing the game has always stored\n"
        "// for the offsets (p, r), (-p, -r), (p, -r), (-p, r), in this order.",
        "kBearingDigests", bearings);
    std::printf("}  // namespace trigonometry_reference\n");
    return 0;
}
