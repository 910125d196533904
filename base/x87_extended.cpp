// The library functions of the software x87 unit (x87_extended.h).
#include "base/x87_extended.h"

#include <cmath>

X87Extended X87SquareRoot(X87Extended value) {
    using Kind = X87Extended::Kind;
    if (value.kind == Kind::NotANumber || value.kind == Kind::Zero) return value;
    if (value.negative) return X87Special(Kind::NotANumber, true);
    if (value.kind == Kind::Infinite) return value;
    value = X87Normalized(value);
    // value = significand * 2^power; shift the significand up by 63 or 64 bits so the
    // power left over is even and the root of the shifted significand has 64 bits.
    const int32_t power = value.exponent - 63;
    const int shift = (power - 64) % 2 == 0 ? 64 : 63;
    const X87Wide radicand = X87Wide{value.significand} << shift;
    // A double's root is within a few thousand of the 64-bit root; one Newton step
    // and the exact checks below make it the floor of the root.
    const double estimate = std::sqrt(static_cast<double>(radicand));
    uint64_t root = estimate >= 0x1p64 ? UINT64_MAX : static_cast<uint64_t>(estimate);
    if (root < uint64_t{1} << 63) root = uint64_t{1} << 63;
    root = static_cast<uint64_t>((root + radicand / root) / 2);
    while (X87Wide{root} * root > radicand)
        --root;
    while (root != UINT64_MAX && X87Wide{root + 1} * (root + 1) <= radicand)
        ++root;
    // Nearest: up when the radicand passes (root + 1/2)^2; there are no ties.
    const X87Wide remainder = radicand - X87Wide{root} * root;
    const X87Wide rounded = X87Wide{root} + (remainder > root ? 1 : 0);
    return X87Round(false, (power - shift) / 2, rounded, false);
}

X87Extended X87RoundHalfAway(X87Extended value) {
    if (value.kind != X87Extended::Kind::Finite || value.exponent >= 63) return value;
    if (value.exponent < -1) return X87Special(X87Extended::Kind::Zero, value.negative);
    const int fractionBits = 63 - value.exponent;  // 1 to 64
    const X87Wide half = X87Wide{1} << (fractionBits - 1);
    const X87Wide whole = (X87Wide{value.significand} + half) & ~((X87Wide{1} << fractionBits) - 1);
    return X87Round(value.negative, value.exponent - 63, whole, false);
}

long double X87ToLongDouble(X87Extended value) {
    using Kind = X87Extended::Kind;
    if constexpr (LDBL_MANT_DIG == 113) {
        X87Wide bits = X87Wide{value.negative ? 1u : 0u} << 127;
        if (value.kind == Kind::Infinite) bits |= X87Wide{0x7FFF} << 112;
        if (value.kind == Kind::NotANumber) bits |= X87Wide{0xFFFF} << 111;
        if (value.kind == Kind::Finite) {
            // A significand without its leading bit is the x87's denormal, and binary128's.
            const bool normal = (value.significand >> 63) != 0;
            const auto biased = static_cast<uint32_t>(normal ? value.exponent + 16383 : 0);
            bits |= X87Wide{biased} << 112;
            bits |= X87Wide{value.significand & ~(uint64_t{1} << 63)} << 49;
        }
        return __builtin_bit_cast(long double, bits);
    } else if constexpr (LDBL_MANT_DIG == 64) {
        X87Bytes bytes = {};
        bytes.signAndExponent = value.negative ? 0x8000 : 0;
        if (value.kind == Kind::Infinite) {
            bytes.signAndExponent |= 0x7FFF;
            bytes.significand = uint64_t{1} << 63;
        }
        if (value.kind == Kind::NotANumber) {
            bytes.signAndExponent |= 0x7FFF;
            bytes.significand = uint64_t{3} << 62;
        }
        if (value.kind == Kind::Finite) {
            const bool normal = (value.significand >> 63) != 0;
            bytes.signAndExponent |= static_cast<uint16_t>(normal ? value.exponent + 16383 : 0);
            bytes.significand = value.significand;
        }
        return __builtin_bit_cast(long double, bytes);
    } else {
        return static_cast<double>(value);
    }
}

X87Extended X87Sine(X87Extended value) {
    return X87Extended(std::sin(X87ToLongDouble(value)));
}

X87Extended X87Cosine(X87Extended value) {
    return X87Extended(std::cos(X87ToLongDouble(value)));
}

namespace {

// The x87's arctangent (fpatan) is not always correctly rounded. The game takes it
// of one kind of argument only, a bearing's quotient of two whole offsets within
// viewing range; of all 12,562,344 of them, these 15 (and their negatives) are the
// ones where the result of this machine's x87, an AMD EPYC, stores another bearing
// than the correctly rounded one. Both are in the x87 encoding.
// tools/wasm-frame-hashes.sh --bearings compares every bearing with the native one.
struct ArctangentException {
    uint64_t argumentSignificand;
    uint16_t argumentExponent;
    uint64_t resultSignificand;
    uint16_t resultExponent;
};

constexpr ArctangentException kArctangentExceptions[] = {
    {0xb2e09f8602eeb2e1ull, 0x3ffc, 0xb1172f42b1b6281bull, 0x3ffc},
    {0x887211fcedcae9d8ull, 0x3ffd, 0x8558b43cccfd9ddeull, 0x3ffd},
    {0x9c93a581c93a581dull, 0x3ffe, 0x8c8663300465d46cull, 0x3ffe},
    {0xb8747f78ee0f9e13ull, 0x3ffe, 0x9fd6bde13ece7b4cull, 0x3ffe},
    {0xe0da740da740da74ull, 0x3ffe, 0xb880c3b28863c442ull, 0x3ffe},
    {0x870b641f2cf701ccull, 0x3fff, 0xcfea87a02a38a378ull, 0x3ffe},
    {0x9c4f0ae1234d7d01ull, 0x3fff, 0xe277de0b620f22e6ull, 0x3ffe},
    {0xaa49e22ff5a16091ull, 0x3fff, 0xed1d6fc878427680ull, 0x3ffe},
    {0xe1f3831f3831f383ull, 0x3fff, 0x8716a0d89ebc09f0ull, 0x3fff},
    {0xf4b6c74b6c74b6c7ull, 0x3fff, 0x8b60258a747fa7c2ull, 0x3fff},
    {0x8c7abbc38c980afeull, 0x4000, 0x9257f75b1f15bea8ull, 0x3fff},
    {0xd0a337dd0650a338ull, 0x4000, 0xa2f6cb675600dbd0ull, 0x3fff},
    {0xa73bd4d7c912a2d2ull, 0x4001, 0xb0dc9e3ce36ba246ull, 0x3fff},
    {0xdae9819b5055b0bdull, 0x4001, 0xb67b9999eb910656ull, 0x3fff},
    {0xa4a1019c2d14ee4aull, 0x4002, 0xbca928d73c5167cbull, 0x3fff},
};

}  // namespace

X87Extended X87Arctangent(X87Extended value) {
    // Where long double is the x87's own, its arctangent is the x87's already.
    if (LDBL_MANT_DIG != 64 && value.kind == X87Extended::Kind::Finite) {
        for (const ArctangentException& exception : kArctangentExceptions) {
            if (value.significand != exception.argumentSignificand ||
                value.exponent != exception.argumentExponent - 16383) {
                continue;
            }
            const X87Extended result =
                X87FromX87Encoding(exception.resultSignificand, exception.resultExponent);
            return value.negative ? -result : result;
        }
    }
    return X87Extended(std::atan(X87ToLongDouble(value)));
}
