// Software x87 extended precision, for builds whose long double is not the x87
// format (WebAssembly's is IEEE binary128, with 113 significant bits).
//
// A value has a 64-bit significand with its leading bit explicit and a 15-bit
// exponent, as on the x87, and every operation rounds its exact result to 64 bits,
// nearest-even, as the x87 does under the precision control Linux sets. Computed
// with it, the game's Extended expressions store the same doubles on every
// platform. The arithmetic is constexpr, so Extended constants stay constants.
#pragma once

#include <cfloat>
#include <compare>
#include <cstdint>
#include <limits>
#include <type_traits>

__extension__ typedef unsigned __int128 X87Wide;

template <typename Number>
concept X87Arithmetic = std::is_arithmetic_v<Number>;

struct X87Extended {
    enum class Kind : uint8_t { Zero, Finite, Infinite, NotANumber };

    Kind kind = Kind::Zero;
    bool negative = false;
    int32_t exponent = 0;      // finite: the value is significand * 2^(exponent - 63)
    uint64_t significand = 0;  // finite: bit 63 set, except at the smallest exponent

    constexpr X87Extended() = default;
    template <X87Arithmetic Number>
    constexpr X87Extended(Number number);         // exact, except binary128 rounds to 64 bits
    constexpr operator double() const;            // nearest-even, as the x87 stores a double
    constexpr explicit operator int64_t() const;  // toward zero; out of range gives INT64_MIN
};

constexpr int32_t kX87MinExponent = -16382;  // of the normal numbers; below, gradual underflow
constexpr int32_t kX87MaxExponent = 16383;

// A zero, infinity or NaN of the given sign.
constexpr X87Extended X87Special(X87Extended::Kind kind, bool negative) {
    X87Extended special;
    special.kind = kind;
    special.negative = negative;
    return special;
}

constexpr X87Extended X87Finite(bool negative, int32_t exponent, uint64_t significand) {
    X87Extended finite;
    finite.kind = X87Extended::Kind::Finite;
    finite.negative = negative;
    finite.exponent = exponent;
    finite.significand = significand;
    return finite;
}

constexpr int X87LeadingZeros(X87Wide value) {
    const auto high = static_cast<uint64_t>(value >> 64);
    const auto low = static_cast<uint64_t>(value);
    if (high != 0) return __builtin_clzll(high);
    if (low != 0) return 64 + __builtin_clzll(low);
    return 128;
}

// Shifts of the wide integer by a count below 128, written on its two halves: on
// 32-bit targets such as WebAssembly a plain shift of a variable count is a call.
constexpr X87Wide X87ShiftLeft(X87Wide value, int count) {
    const auto high = static_cast<uint64_t>(value >> 64);
    const auto low = static_cast<uint64_t>(value);
    if (count == 0) return value;
    if (count >= 64) return X87Wide{low << (count - 64)} << 64;
    return X87Wide{(high << count) | (low >> (64 - count))} << 64 | X87Wide{low << count};
}

constexpr X87Wide X87ShiftRight(X87Wide value, int count) {
    const auto high = static_cast<uint64_t>(value >> 64);
    const auto low = static_cast<uint64_t>(value);
    if (count == 0) return value;
    if (count >= 64) return high >> (count - 64);
    return X87Wide{high >> count} << 64 | X87Wide{(low >> count) | (high << (64 - count))};
}

// Rounds wide * 2^scale, plus a nonzero remainder below its last bit when sticky,
// to a 64-bit significand: nearest-even, gradual underflow, overflow to infinity.
constexpr X87Extended X87Round(bool negative, int32_t scale, X87Wide wide, bool sticky) {
    if (wide == 0) return X87Special(X87Extended::Kind::Zero, negative);
    const int leadingZeros = X87LeadingZeros(wide);
    int32_t exponent = 127 - leadingZeros + scale;
    wide = X87ShiftLeft(wide, leadingZeros);
    if (exponent < kX87MinExponent) {
        const int32_t shift = kX87MinExponent - exponent;
        if (shift >= 128) {
            sticky = true;
            wide = 0;
        } else {
            sticky = sticky || X87ShiftLeft(wide, 128 - shift) != 0;
            wide = X87ShiftRight(wide, shift);
        }
        exponent = kX87MinExponent;
    }
    auto kept = static_cast<uint64_t>(wide >> 64);
    const auto dropped = static_cast<uint64_t>(wide);
    const bool half = (dropped >> 63) != 0;
    const bool beyondHalf = (dropped << 1) != 0 || sticky;
    if (half && (beyondHalf || (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {
            kept = uint64_t{1} << 63;
            ++exponent;
        }
    }
    if (kept == 0) return X87Special(X87Extended::Kind::Zero, negative);
    if (exponent > kX87MaxExponent) return X87Special(X87Extended::Kind::Infinite, negative);
    return X87Finite(negative, exponent, kept);
}

// Every integer up to 64 bits is exact.
constexpr X87Extended X87FromInteger(bool negative, uint64_t magnitude) {
    if (magnitude == 0) return X87Special(X87Extended::Kind::Zero, negative);
    const int leadingZeros = __builtin_clzll(magnitude);
    return X87Finite(negative, 63 - leadingZeros, magnitude << leadingZeros);
}

// Every double is exact, as the x87 loads it.
constexpr X87Extended X87FromDouble(double number) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, number);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & 0xFFFFFFFFFFFFFull;
    if (biased == 0x7FF) {
        return X87Special(
            fraction == 0 ? X87Extended::Kind::Infinite : X87Extended::Kind::NotANumber, negative);
    }
    if (biased == 0) {  // zero or subnormal: every double is normal as an x87 value
        const X87Extended whole = X87FromInteger(negative, fraction);
        if (whole.kind == X87Extended::Kind::Zero) return whole;
        return X87Finite(negative, whole.exponent - 1074, whole.significand);
    }
    return X87Finite(negative, biased - 1023, (fraction | uint64_t{1} << 52) << 11);
}

// A binary floating-point encoding with fractionBits stored bits and the given
// exponent width and bias; no wider than binary128.
constexpr X87Extended X87FromEncoding(X87Wide bits, int fractionBits, int exponentBits) {
    const bool negative = ((bits >> (fractionBits + exponentBits)) & 1) != 0;
    const auto biased = static_cast<int32_t>((bits >> fractionBits) & ((1u << exponentBits) - 1));
    const X87Wide fraction = bits & ((X87Wide{1} << fractionBits) - 1);
    const int32_t bias = (1 << (exponentBits - 1)) - 1;
    if (biased == (1 << exponentBits) - 1) {
        return X87Special(
            fraction == 0 ? X87Extended::Kind::Infinite : X87Extended::Kind::NotANumber, negative);
    }
    if (biased == 0) return X87Round(negative, 1 - bias - fractionBits, fraction, false);
    return X87Round(negative, biased - bias - fractionBits, fraction | (X87Wide{1} << fractionBits),
                    false);
}

// The x87 format itself: 64-bit significand with an explicit leading bit.
constexpr X87Extended X87FromX87Encoding(uint64_t significand, uint16_t signAndExponent) {
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int32_t biased = signAndExponent & 0x7FFF;
    if (biased == 0x7FFF) {
        return X87Special(
            (significand << 1) == 0 ? X87Extended::Kind::Infinite : X87Extended::Kind::NotANumber,
            negative);
    }
    return X87Round(negative, (biased == 0 ? 1 : biased) - 16383 - 63, significand, false);
}

// The memory layout of an x87 long double.
struct X87Bytes {
    uint64_t significand;
    uint16_t signAndExponent;
    uint16_t padding[3];
};

// An x87 long double taken apart by exact halvings and doublings, for constant
// evaluation; a negative zero comes out positive.
constexpr X87Extended X87FromX87Value(long double number) {
    if (number != number) return X87Special(X87Extended::Kind::NotANumber, false);
    const bool negative = number < 0;
    long double magnitude = negative ? -number : number;
    if (magnitude == 0) return X87Special(X87Extended::Kind::Zero, false);
    if (magnitude > std::numeric_limits<long double>::max()) {
        return X87Special(X87Extended::Kind::Infinite, negative);
    }
    int32_t exponent = 0;
    while (magnitude >= 2) {
        magnitude /= 2;
        ++exponent;
    }
    while (magnitude < 1) {
        magnitude *= 2;
        --exponent;
    }
    const auto significand = static_cast<uint64_t>(magnitude * 0x1p63L);
    return X87Round(negative, exponent - 63, significand, false);
}

// The value of any built-in number, as the x87 loads it; binary128 rounds to 64 bits.
template <X87Arithmetic Number>
constexpr X87Extended X87FromNumber(Number number) {
    if constexpr (std::is_integral_v<Number>) {
        if constexpr (std::is_signed_v<Number>) {
            const auto wide = static_cast<int64_t>(number);
            const uint64_t magnitude =
                wide < 0 ? uint64_t{0} - static_cast<uint64_t>(wide) : static_cast<uint64_t>(wide);
            return X87FromInteger(wide < 0, magnitude);
        } else {
            return X87FromInteger(false, static_cast<uint64_t>(number));
        }
    } else if constexpr (std::is_same_v<Number, long double> && LDBL_MANT_DIG == 113) {
        return X87FromEncoding(__builtin_bit_cast(X87Wide, number), 112, 15);
    } else if constexpr (std::is_same_v<Number, long double> && LDBL_MANT_DIG == 64) {
        // The x87 layout has padding, which constant evaluation may not copy.
        if (std::is_constant_evaluated()) return X87FromX87Value(number);
        X87Bytes bytes = {};
        __builtin_memcpy(&bytes, &number, 10);
        return X87FromX87Encoding(bytes.significand, bytes.signAndExponent);
    } else {
        return X87FromDouble(static_cast<double>(number));
    }
}

template <X87Arithmetic Number>
constexpr X87Extended::X87Extended(Number number) : X87Extended(X87FromNumber(number)) {}

constexpr X87Extended::operator double() const {
    const uint64_t sign = negative ? uint64_t{1} << 63 : 0;
    if (kind == Kind::Zero) return __builtin_bit_cast(double, sign);
    if (kind == Kind::Infinite) return __builtin_bit_cast(double, sign | 0x7FF0000000000000ull);
    if (kind == Kind::NotANumber) return __builtin_bit_cast(double, sign | 0x7FF8000000000000ull);
    // Round to 53 bits, nearest-even; the usual, normal doubles in 64-bit arithmetic.
    if (exponent >= -1022 && exponent <= 1023) {
        uint64_t kept = significand >> 11;
        const uint64_t dropped = significand & 0x7FF;
        if (dropped > 0x400 || (dropped == 0x400 && (kept & 1) != 0)) ++kept;
        int32_t doubleExponent = exponent;
        if (kept >> 53 != 0) {
            kept >>= 1;
            ++doubleExponent;
        }
        if (doubleExponent > 1023) return __builtin_bit_cast(double, sign | 0x7FF0000000000000ull);
        const auto biased = static_cast<uint64_t>(doubleExponent + 1023);
        return __builtin_bit_cast(double, sign | biased << 52 | (kept & 0xFFFFFFFFFFFFFull));
    }
    // Subnormal doubles keep fewer bits.
    int32_t shift = 11;
    int32_t doubleExponent = exponent;
    if (doubleExponent < -1022) {
        shift += -1022 - doubleExponent;
        doubleExponent = -1022;
    }
    if (shift > 64) return __builtin_bit_cast(double, sign);
    const X87Wide wide = X87Wide{significand} << 1;  // one spare bit, so a shift of 64 works
    auto kept = static_cast<uint64_t>(wide >> (shift + 1));
    const X87Wide dropped = wide & ((X87Wide{1} << (shift + 1)) - 1);
    const X87Wide half = X87Wide{1} << shift;
    if (dropped > half || (dropped == half && (kept & 1) != 0)) ++kept;
    if (kept >> 53 != 0) {
        kept >>= 1;
        ++doubleExponent;
    }
    if (doubleExponent > 1023) return __builtin_bit_cast(double, sign | 0x7FF0000000000000ull);
    if (kept >> 52 == 0) return __builtin_bit_cast(double, sign | kept);  // subnormal
    const auto biased = static_cast<uint64_t>(doubleExponent + 1023);
    return __builtin_bit_cast(double, sign | biased << 52 | (kept & 0xFFFFFFFFFFFFFull));
}

constexpr X87Extended::operator int64_t() const {
    if (kind == Kind::Zero) return 0;
    // -2^63 itself, and everything out of range: the x87's integer indefinite.
    if (kind != Kind::Finite || exponent >= 63) return INT64_MIN;
    if (exponent < 0) return 0;
    const uint64_t magnitude = significand >> (63 - exponent);
    return negative ? static_cast<int64_t>(uint64_t{0} - magnitude)
                    : static_cast<int64_t>(magnitude);
}

constexpr X87Extended operator-(X87Extended value) {
    if (value.kind != X87Extended::Kind::NotANumber) value.negative = !value.negative;
    return value;
}

constexpr X87Extended operator+(X87Extended value) {
    return value;
}

// Magnitude order of two finite values.
constexpr bool X87MagnitudeBelow(const X87Extended& a, const X87Extended& b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent;
    return a.significand < b.significand;
}

// The sum as the x87's fadd gives it; subtraction adds the negation.
// The sum of two normal numbers that rounds to a normal one, the usual case, without the
// general path's branches: where operands vary, a mispredicted branch costs the software
// unit as much as its arithmetic. False where the general path must decide.
constexpr bool X87AddNormal(const X87Extended& a, const X87Extended& b, X87Extended& sum) {
    const bool swap =
        b.exponent > a.exponent || (b.exponent == a.exponent && b.significand > a.significand);
    const uint64_t large = swap ? b.significand : a.significand;
    const uint64_t small = swap ? a.significand : b.significand;
    const int32_t exponent = swap ? b.exponent : a.exponent;
    const bool negative = swap ? b.negative : a.negative;
    const int distance = swap ? b.exponent - a.exponent : a.exponent - b.exponent;
    if (distance > 66) {  // below a quarter of the larger's last unit: the larger stays
        sum = X87Finite(negative, exponent, large);
        return true;
    }
    // The smaller shifted into place under the larger: high beside its significand, low
    // the 64 bits below, sticky whether anything fell off further down.
    const uint64_t high = distance >= 64 ? 0 : small >> (distance & 63);
    uint64_t low = 0;
    if (distance == 64) low = small;
    if (distance > 0 && distance < 64) low = small << ((64 - distance) & 63);
    if (distance > 64) low = small >> ((distance - 64) & 63);
    const bool sticky =
        distance > 64 && (small & ((uint64_t{1} << ((distance - 64) & 63)) - 1)) != 0;
    uint64_t kept = 0, dropped = 0;
    int32_t resultExponent = exponent;
    bool below = sticky;  // a nonzero rest under dropped
    if (a.negative == b.negative) {
        kept = large + high;
        const bool carry = kept < large;  // 65 bits: one to the right
        below = below || (carry && (low & 1) != 0);
        dropped = carry ? (low >> 1) | (kept << 63) : low;
        kept = carry ? (kept >> 1) | (uint64_t{1} << 63) : kept;
        resultExponent += carry ? 1 : 0;
    } else {
        // Subtracting a sticky rest borrows one unit of low and leaves a rest below.
        const uint64_t borrow = sticky ? 1 : 0;
        dropped = uint64_t{0} - low - borrow;
        kept = large - high - ((low != 0 || sticky) ? 1 : 0);
        if (kept == 0) return false;  // cancelled into the low word, or to zero
        const int zeros = __builtin_clzll(kept);
        // After a rest below, at most one place: the bit shifted in is unknown, but the
        // rest stays nonzero, which is all rounding asks.
        if (sticky && zeros > 1) return false;
        kept = zeros == 0 ? kept : (kept << zeros) | (dropped >> ((64 - zeros) & 63));
        dropped = zeros == 0 ? dropped : dropped << zeros;
        resultExponent -= zeros;
    }
    // To nearest, ties to even; a carry out of the significand is the next power of two.
    const bool half = (dropped >> 63) != 0;
    const bool beyondHalf = (dropped << 1) != 0 || below;
    const uint64_t rounded = kept + (half && (beyondHalf || (kept & 1) != 0) ? 1 : 0);
    const bool wrapped = rounded == 0;
    resultExponent += wrapped ? 1 : 0;
    if (resultExponent < kX87MinExponent || resultExponent > kX87MaxExponent) return false;
    sum = X87Finite(negative, resultExponent, wrapped ? uint64_t{1} << 63 : rounded);
    return true;
}

constexpr X87Extended X87AddGeneral(X87Extended a, X87Extended b);

constexpr X87Extended X87Add(const X87Extended& a, const X87Extended& b) {
    using Kind = X87Extended::Kind;
    if (a.kind == Kind::Finite && b.kind == Kind::Finite && (a.significand >> 63) != 0 &&
        (b.significand >> 63) != 0) {
        X87Extended sum;
        if (X87AddNormal(a, b, sum)) return sum;
    }
    return X87AddGeneral(a, b);
}

// Every other sum: special values, subnormal operands and results, overflow, and
// cancellation below 64 bits.
constexpr X87Extended X87AddGeneral(X87Extended a, X87Extended b) {
    using Kind = X87Extended::Kind;
    if (a.kind == Kind::NotANumber) return a;
    if (b.kind == Kind::NotANumber) return b;
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Infinite && b.kind == Kind::Infinite && a.negative != b.negative) {
            return X87Special(Kind::NotANumber, true);
        }
        return a.kind == Kind::Infinite ? a : b;
    }
    if (a.kind == Kind::Zero && b.kind == Kind::Zero) {
        return X87Special(Kind::Zero, a.negative && b.negative);
    }
    if (a.kind == Kind::Zero) return b;
    if (b.kind == Kind::Zero) return a;
    if (X87MagnitudeBelow(a, b)) {
        const X87Extended swap = a;
        a = b;
        b = swap;
    }
    // The larger at bits 126..63, the smaller shifted right from there; bits that
    // fall off the end only matter as a sticky remainder.
    const int32_t scale = a.exponent - 126;
    const X87Wide larger = X87Wide{a.significand} << 63;
    const int32_t distance = a.exponent - b.exponent;
    X87Wide smaller = 0;
    bool sticky = false;
    if (distance <= 63) {
        smaller = X87ShiftLeft(b.significand, 63 - distance);
    } else if (distance < 127) {
        const int dropped = distance - 63;
        smaller = b.significand >> dropped;
        sticky = (b.significand & ((uint64_t{1} << dropped) - 1)) != 0;
    } else {
        sticky = true;
    }
    if (a.negative == b.negative) return X87Round(a.negative, scale, larger + smaller, sticky);
    // Subtracting a remainder below the last bit borrows one and leaves a sticky rest.
    const X87Wide difference = larger - smaller - (sticky ? 1 : 0);
    if (difference == 0 && !sticky) return X87Special(Kind::Zero, false);
    return X87Round(a.negative, scale, difference, sticky);
}

// The full product of two 64-bit numbers from four 32-bit products; on 32-bit
// targets a plain 128-bit product is a call that multiplies 128 bits by 128. A 64-bit
// processor has the instruction.
constexpr X87Wide X87MultiplyWide(uint64_t a, uint64_t b) {
    if constexpr (sizeof(void*) >= 8) return X87Wide{a} * b;
    const uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
    const uint64_t low = aLow * bLow, cross1 = aLow * bHigh, cross2 = aHigh * bLow;
    const uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFF) + (cross2 & 0xFFFFFFFF);
    const uint64_t high = aHigh * bHigh + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32);
    return X87Wide{high} << 64 | X87Wide{(middle << 32) | (low & 0xFFFFFFFF)};
}

// The high:low / divisor of 128 bits by 64, for a divisor with its top bit set and high
// below it, so that the quotient has 64 bits: two steps of long division by 32-bit
// digits, each estimated from the divisor's top digit and corrected at most twice.
// On 32-bit targets a plain 128-bit division is a call that divides bit by bit.
constexpr uint64_t X87DivideWide(uint64_t high, uint64_t low, uint64_t divisor,
                                 uint64_t& remainder) {
    constexpr uint64_t kDigit = uint64_t{1} << 32;
    const uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFF;
    const uint64_t lowHigh = low >> 32, lowLow = low & 0xFFFFFFFF;
    uint64_t quotientHigh = high / divisorHigh;
    uint64_t rest = high - quotientHigh * divisorHigh;
    while (quotientHigh >= kDigit || quotientHigh * divisorLow > (rest << 32) + lowHigh) {
        --quotientHigh;
        rest += divisorHigh;
        if (rest >= kDigit) break;
    }
    // The partial remainder is below the divisor, so its 64 bits hold it.
    const uint64_t middle = (high << 32) + lowHigh - quotientHigh * divisor;
    uint64_t quotientLow = middle / divisorHigh;
    rest = middle - quotientLow * divisorHigh;
    while (quotientLow >= kDigit || quotientLow * divisorLow > (rest << 32) + lowLow) {
        --quotientLow;
        rest += divisorHigh;
        if (rest >= kDigit) break;
    }
    remainder = (middle << 32) + lowLow - quotientLow * divisor;
    return (quotientHigh << 32) + quotientLow;
}

// The product as the x87's fmul gives it.
constexpr X87Extended X87Multiply(const X87Extended& a, const X87Extended& b) {
    using Kind = X87Extended::Kind;
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::Finite && b.kind == Kind::Finite && (a.significand >> 63) != 0 &&
        (b.significand >> 63) != 0) {
        // Two normal significands: the product's top bit is bit 127 or 126. The usual,
        // normal result without a branch on the data, as for the sum.
        const X87Wide product = X87MultiplyWide(a.significand, b.significand);
        const auto high = static_cast<uint64_t>(product >> 64);
        const auto low = static_cast<uint64_t>(product);
        const bool top = (high >> 63) != 0;
        const uint64_t kept = top ? high : (high << 1) | (low >> 63);
        const uint64_t dropped = top ? low : low << 1;
        const bool half = (dropped >> 63) != 0;
        const uint64_t rounded = kept + (half && ((dropped << 1) != 0 || (kept & 1) != 0) ? 1 : 0);
        const bool wrapped = rounded == 0;
        const int32_t exponent = a.exponent + b.exponent + (top ? 1 : 0) + (wrapped ? 1 : 0);
        if (exponent >= kX87MinExponent && exponent <= kX87MaxExponent) {
            return X87Finite(negative, exponent, wrapped ? uint64_t{1} << 63 : rounded);
        }
    }
    if (a.kind == Kind::NotANumber) return a;
    if (b.kind == Kind::NotANumber) return b;
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Zero || b.kind == Kind::Zero) return X87Special(Kind::NotANumber, true);
        return X87Special(Kind::Infinite, negative);
    }
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) return X87Special(Kind::Zero, negative);
    const X87Wide product = X87MultiplyWide(a.significand, b.significand);
    return X87Round(negative, a.exponent + b.exponent - 126, product, false);
}

// Shifts a finite significand up until its leading bit is bit 63.
constexpr X87Extended X87Normalized(X87Extended value) {
    while ((value.significand >> 63) == 0) {
        value.significand <<= 1;
        --value.exponent;
    }
    return value;
}

// The quotient as the x87's fdiv gives it.
constexpr X87Extended X87Divide(X87Extended a, X87Extended b) {
    using Kind = X87Extended::Kind;
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::NotANumber) return a;
    if (b.kind == Kind::NotANumber) return b;
    if (a.kind == Kind::Infinite) {
        if (b.kind == Kind::Infinite) return X87Special(Kind::NotANumber, true);
        return X87Special(Kind::Infinite, negative);
    }
    if (b.kind == Kind::Infinite) return X87Special(Kind::Zero, negative);
    if (b.kind == Kind::Zero) {
        if (a.kind == Kind::Zero) return X87Special(Kind::NotANumber, true);
        return X87Special(Kind::Infinite, negative);
    }
    if (a.kind == Kind::Zero) return X87Special(Kind::Zero, negative);
    // A normal number over a power of two, such as the halves of the drawing: the
    // quotient is the significand itself, exact, while its exponent stays normal.
    const int32_t powerQuotient = a.exponent - b.exponent;
    if (b.significand == uint64_t{1} << 63 && (a.significand >> 63) != 0 &&
        powerQuotient >= kX87MinExponent && powerQuotient <= kX87MaxExponent) {
        return X87Finite(negative, powerQuotient, a.significand);
    }
    a = X87Normalized(a);
    b = X87Normalized(b);
    // 64 or 65 quotient bits from the long division of a's significand * 2^64, then two
    // more and the remainder. The 65th bit is a's significand reaching b's.
    const bool topBit = a.significand >= b.significand;
    uint64_t remainder = 0;
    const uint64_t quotient = X87DivideWide(topBit ? a.significand - b.significand : a.significand,
                                            0, b.significand, remainder);
    uint64_t extra = 0;
    for (int step = 0; step < 2; ++step) {
        // Twice a remainder below the divisor is below twice the divisor: one subtraction,
        // in 64 bits with the bit shifted out as a carry.
        const bool carry = (remainder >> 63) != 0;
        remainder <<= 1;
        extra <<= 1;
        if (carry || remainder >= b.significand) {
            remainder -= b.significand;
            extra |= 1;
        }
    }
    // The quotient's leading bit is the 65th, or the 64th of the long division's, since
    // a's significand over b's is at least a half. A normal result rounds here at once.
    const bool sticky = remainder != 0;
    const uint64_t kept = topBit ? (uint64_t{1} << 63) | (quotient >> 1) : quotient;
    const bool half = topBit ? (quotient & 1) != 0 : (extra >> 1) != 0;
    const bool beyondHalf = (topBit ? extra != 0 : (extra & 1) != 0) || sticky;
    const uint64_t rounded = kept + (half && (beyondHalf || (kept & 1) != 0) ? 1 : 0);
    const int32_t exponent = a.exponent - b.exponent - (topBit ? 0 : 1) + (rounded == 0 ? 1 : 0);
    if (exponent >= kX87MinExponent && exponent <= kX87MaxExponent) {
        return X87Finite(negative, exponent, rounded == 0 ? uint64_t{1} << 63 : rounded);
    }
    const X87Wide wide = (X87Wide{topBit ? 1u : 0u} << 66) | (X87Wide{quotient} << 2) | extra;
    return X87Round(negative, a.exponent - b.exponent - 66, wide, sticky);
}

// The order of two values as the x87's fucomi sees it: NaN is unordered, -0 equals +0.
constexpr std::partial_ordering X87Compare(const X87Extended& a, const X87Extended& b) {
    using Kind = X87Extended::Kind;
    if (a.kind == Kind::Finite && b.kind == Kind::Finite) {  // the usual case, at once
        const bool same =
            a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
        const bool aBelow =
            a.negative != b.negative ? a.negative : X87MagnitudeBelow(a, b) != a.negative;
        return same     ? std::partial_ordering::equivalent
               : aBelow ? std::partial_ordering::less
                        : std::partial_ordering::greater;
    }
    if (a.kind == Kind::NotANumber || b.kind == Kind::NotANumber) {
        return std::partial_ordering::unordered;
    }
    if (a.kind == Kind::Zero && b.kind == Kind::Zero) return std::partial_ordering::equivalent;
    // Order the magnitudes, then let the signs decide.
    auto rank = [](const X87Extended& value) {
        return value.kind == Kind::Zero ? 0 : value.kind == Kind::Finite ? 1 : 2;
    };
    const bool aNegative = a.kind != Kind::Zero && a.negative;
    const bool bNegative = b.kind != Kind::Zero && b.negative;
    if (aNegative != bNegative) {
        return aNegative ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    std::partial_ordering magnitude = std::partial_ordering::equivalent;
    if (rank(a) != rank(b)) {
        magnitude =
            rank(a) < rank(b) ? std::partial_ordering::less : std::partial_ordering::greater;
    } else if (a.kind == Kind::Finite) {
        if (X87MagnitudeBelow(a, b)) magnitude = std::partial_ordering::less;
        if (X87MagnitudeBelow(b, a)) magnitude = std::partial_ordering::greater;
    }
    if (!aNegative) return magnitude;
    if (magnitude == std::partial_ordering::less) return std::partial_ordering::greater;
    if (magnitude == std::partial_ordering::greater) return std::partial_ordering::less;
    return magnitude;
}

constexpr X87Extended operator+(X87Extended a, X87Extended b) {
    return X87Add(a, b);
}
constexpr X87Extended operator-(X87Extended a, X87Extended b) {
    return X87Add(a, -b);
}
constexpr X87Extended operator*(X87Extended a, X87Extended b) {
    return X87Multiply(a, b);
}
constexpr X87Extended operator/(X87Extended a, X87Extended b) {
    return X87Divide(a, b);
}
constexpr bool operator==(X87Extended a, X87Extended b) {
    return X87Compare(a, b) == std::partial_ordering::equivalent;
}
constexpr std::partial_ordering operator<=>(X87Extended a, X87Extended b) {
    return X87Compare(a, b);
}

// Mixed with the built-in numbers: the number is converted first, exactly as the
// x87 loads it, and these exact matches win over the conversion to double.
template <X87Arithmetic Number>
constexpr X87Extended operator+(X87Extended a, Number b) {
    return X87Add(a, X87Extended(b));
}
template <X87Arithmetic Number>
constexpr X87Extended operator+(Number a, X87Extended b) {
    return X87Add(X87Extended(a), b);
}
template <X87Arithmetic Number>
constexpr X87Extended operator-(X87Extended a, Number b) {
    return X87Add(a, -X87Extended(b));
}
template <X87Arithmetic Number>
constexpr X87Extended operator-(Number a, X87Extended b) {
    return X87Add(X87Extended(a), -b);
}
template <X87Arithmetic Number>
constexpr X87Extended operator*(X87Extended a, Number b) {
    return X87Multiply(a, X87Extended(b));
}
template <X87Arithmetic Number>
constexpr X87Extended operator*(Number a, X87Extended b) {
    return X87Multiply(X87Extended(a), b);
}
template <X87Arithmetic Number>
constexpr X87Extended operator/(X87Extended a, Number b) {
    return X87Divide(a, X87Extended(b));
}
template <X87Arithmetic Number>
constexpr X87Extended operator/(Number a, X87Extended b) {
    return X87Divide(X87Extended(a), b);
}
template <X87Arithmetic Number>
constexpr bool operator==(X87Extended a, Number b) {
    return X87Compare(a, X87Extended(b)) == std::partial_ordering::equivalent;
}
template <X87Arithmetic Number>
constexpr std::partial_ordering operator<=>(X87Extended a, Number b) {
    return X87Compare(a, X87Extended(b));
}

// Its limits, as std::numeric_limits<long double> gives them for the x87.
template <>
struct std::numeric_limits<X87Extended> {
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int min_exponent = kX87MinExponent + 1;
    static constexpr int max_exponent = kX87MaxExponent + 1;
    static constexpr X87Extended infinity() {
        return X87Special(X87Extended::Kind::Infinite, false);
    }
    static constexpr X87Extended quiet_NaN() {
        return X87Special(X87Extended::Kind::NotANumber, false);
    }
    static constexpr X87Extended max() { return X87FromX87Encoding(UINT64_MAX, 0x7FFE); }
    static constexpr X87Extended lowest() { return -max(); }
    static constexpr X87Extended min() { return X87FromX87Encoding(uint64_t{1} << 63, 1); }
    static constexpr X87Extended denorm_min() { return X87FromX87Encoding(1, 0); }
    static constexpr X87Extended epsilon() {
        return X87FromX87Encoding(uint64_t{1} << 63, 16383 - 63);
    }
};

// The library functions the game calls, for the x87 value, exactly: the square root
// and rounding half away from zero. The sine, cosine and arctangent are the game's own
// (base/trigonometry.h).
X87Extended X87SquareRoot(X87Extended value);
X87Extended X87RoundHalfAway(X87Extended value);
long double X87ToLongDouble(X87Extended value);  // exact where long double has 64 bits or more
