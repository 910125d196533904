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
    // Constant shifts and 64-bit products only: on 32-bit targets the 128-bit divisions,
    // products and variable shifts are calls.
    const int32_t power = value.exponent - 63;
    const bool byWord = (power - 64) % 2 == 0;
    const X87Wide radicand =
        byWord ? X87Wide{value.significand} << 64 : X87Wide{value.significand} << 63;
    // A double's root is within a few units of its last place, 2^11 here, of the
    // 64-bit root; one step of Newton's method on the exact remainder, in doubles,
    // brings it within a unit, and the exact checks below make it the floor of the root.
    const double scaled = static_cast<double>(value.significand) * (byWord ? 0x1p64 : 0x1p63);
    const double estimate = std::sqrt(scaled);
    uint64_t root = estimate >= 0x1p64 ? UINT64_MAX : static_cast<uint64_t>(estimate);
    if (root < uint64_t{1} << 63) root = uint64_t{1} << 63;
    const X87Wide square = X87MultiplyWide(root, root);
    const bool above = square > radicand;
    const X87Wide gap = above ? square - radicand : radicand - square;
    const double gapReal = static_cast<double>(static_cast<uint64_t>(gap >> 64)) * 0x1p64 +
                           static_cast<double>(static_cast<uint64_t>(gap));
    const double stepReal = gapReal / (2.0 * static_cast<double>(root));
    const uint64_t step = stepReal < 0x1p62 ? static_cast<uint64_t>(stepReal) : uint64_t{1} << 62;
    const uint64_t lowest = uint64_t{1} << 63;
    if (above) {
        root = step > root - lowest ? lowest : root - step;
    } else {
        root = step > UINT64_MAX - root ? UINT64_MAX : root + step;
    }
    while (X87MultiplyWide(root, root) > radicand)
        --root;
    while (root != UINT64_MAX && X87MultiplyWide(root + 1, root + 1) <= radicand)
        ++root;
    // Nearest: up when the radicand passes (root + 1/2)^2; there are no ties. Never up
    // from all ones: that needs a radicand above 2^128 - 2^64, past the largest,
    // (2^64 - 1) * 2^64. So the root keeps 64 bits, its top one set.
    const X87Wide remainder = radicand - X87MultiplyWide(root, root);
    if (remainder > root) ++root;
    return X87Finite(false, (power - (byWord ? 64 : 63)) / 2 + 63, root);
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
