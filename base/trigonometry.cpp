// The game's own sine, cosine and arctangent (trigonometry.h). Every step is an
// addition, subtraction, multiplication or division of the number type or of doubles
// (to pick a table entry), a comparison, or exact work on whole numbers; where a step
// must be exact, the comment says why it is. The constants come from
// tools/make_trig_tables.py.
#include "base/trigonometry.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "base/trigonometry_tables.h"

namespace {

// Exact constants, made when compiling (the software unit's too).
template <typename Number>
constexpr Number kZero = Number(0);
template <typename Number>
constexpr Number kOne = Number(1);
template <typename Number>
constexpr Number kVeltkampFactor = Number(0x100000001p0L);  // 2^32 + 1

// The table entry nearest to x * steps, for 0 <= x: worked out in double precision,
// whose operations every build rounds the same way (SSE2 or WebAssembly's own) and
// which cost the software unit far less than its own. It may miss the nearest entry
// where x * steps lies within 2^-44 of a half, which the series allows for.
int NearestEntry(double x, double steps) {
    return static_cast<int>(x * steps + 0.5);
}

// The value rounded to 32 significant bits (Veltkamp's split), so that its product
// with another number of at most 32 bits is exact.
template <typename Number>
Number Head32(Number value) {
    const Number spread = value * kVeltkampFactor<Number>;
    return spread - (spread - value);
}

template <typename Number, int kCount>
Number Polynomial(const Number (&coefficients)[kCount], Number z) {
    Number sum = coefficients[kCount - 1];
    for (int i = kCount - 2; i >= 0; --i) {
        sum = sum * z + coefficients[i];
    }
    return sum;
}

// ---- Sine and cosine -----------------------------------------------------------------

// Below this the sine is the angle itself and the cosine 1, correctly rounded.
template <typename Number>
constexpr Number kSineTiny = Number(0x1p-32L);

// The significand and the power of two of a normal positive number: it is
// significand * 2^power, with the significand's top bit set.
[[maybe_unused]] void PartsOf(X87Extended value, uint64_t& significand, int32_t& power) {
    significand = value.significand;
    power = value.exponent - 63;
}

#if LDBL_MANT_DIG == 64
[[maybe_unused]] void PartsOf(long double value, uint64_t& significand, int32_t& power) {
    X87Bytes bytes = {};
    std::memcpy(&bytes, &value, 10);
    significand = bytes.significand;
    power = (bytes.signAndExponent & 0x7FFF) - 16383 - 63;
}
#endif

// The number significand * 2^power, exactly, with the significand's top bit set and a
// power a double holds (the reduction's are above -600): on the x87 the conversions and
// the product are exact.
template <typename Number>
Number FromParts(bool negative, uint64_t significand, int32_t power) {
    if constexpr (std::is_same_v<Number, X87Extended>) {
        return X87Finite(negative, power + 63, significand);
    } else {
        const auto scale = __builtin_bit_cast(double, static_cast<uint64_t>(power + 1023) << 52);
        const Number value = static_cast<Number>(significand) * scale;
        return negative ? -value : value;
    }
}

// A 256-bit whole number, most significant word first.
using Wide256 = uint64_t[4];

int LeadingZeros(const Wide256& value) {
    for (int i = 0; i < 4; ++i) {
        if (value[i] != 0) return 64 * i + __builtin_clzll(value[i]);
    }
    return 256;
}

// The 64 bits of value from bit `from` on, counted from the top (zeros past the end).
uint64_t BitsFrom(const Wide256& value, int from) {
    if (from >= 256) return 0;
    const int word = from / 64, bits = from % 64;
    const uint64_t next = word < 3 ? value[word + 1] : 0;
    return bits == 0 ? value[word] : value[word] << bits | next >> (64 - bits);
}

void Negate(Wide256& value) {
    uint64_t carry = 1;
    for (int i = 3; i >= 0; --i) {
        value[i] = ~value[i] + carry;
        carry = (carry != 0 && value[i] == 0) ? 1 : 0;
    }
}

// value * 2^power, with the sign of its two's complement, as the number nearest below
// in magnitude (the leading 64 bits).
template <typename Number>
Number SignedWideToNumber(const Wide256& signedValue, int32_t power) {
    Wide256 value = {signedValue[0], signedValue[1], signedValue[2], signedValue[3]};
    const bool negative = (value[0] >> 63) != 0;
    if (negative) Negate(value);
    const int zeros = LeadingZeros(value);
    if (zeros == 256) return kZero<Number>;
    return FromParts<Number>(negative, BitsFrom(value, zeros), power + 192 - zeros);
}

// The 256-bit product of two 128-bit numbers.
void MultiplyWide128(const uint64_t (&a)[2], const uint64_t (&b)[2], Wide256& product) {
    const X87Wide lowLow = X87MultiplyWide(a[1], b[1]);
    const X87Wide lowHigh = X87MultiplyWide(a[1], b[0]);
    const X87Wide highLow = X87MultiplyWide(a[0], b[1]);
    const X87Wide highHigh = X87MultiplyWide(a[0], b[0]);
    product[3] = static_cast<uint64_t>(lowLow);
    const X87Wide middle =
        (lowLow >> 64) + static_cast<uint64_t>(lowHigh) + static_cast<uint64_t>(highLow);
    product[2] = static_cast<uint64_t>(middle);
    const X87Wide upper =
        (middle >> 64) + (lowHigh >> 64) + (highLow >> 64) + static_cast<uint64_t>(highHigh);
    product[1] = static_cast<uint64_t>(upper);
    product[0] = static_cast<uint64_t>(upper >> 64) + static_cast<uint64_t>(highHigh >> 64);
}

// An argument a, less the multiple k of pi/2 nearest to it: r, and r measured from the
// table entry c = j/64 nearest to |r|.
template <typename Number>
struct Reduced {
    int quadrant;   // k modulo 4
    bool negative;  // r < 0
    int entry;      // j
    // j = 0: |r| in 64 bits and what they leave out; else |r| - c as a multiple of 2^-38
    // (at most 31 bits) and what that leaves out, both signed.
    Number head;
    Number rest;
};

// The reduction, in whole numbers and exact for every finite argument (Payne and
// Hanek), which on the software unit costs far less than its own arithmetic. With
// a = m 2^e, the bits of 2/pi worth 2^(2-e) and more change a * 2/pi only by multiples
// of 4; the next 256 bits times m, modulo 2^256, give a * 2/pi modulo 4 with 254 bits
// after the point, off by less than 2^-190. Its distance f to the nearest whole number
// k, times pi/2 to 128 bits, is r, off by less than 2^-189: every bit of the result is
// right while |r| stays above 2^-120, and x87 numbers keep much farther from the
// multiples of pi/2 (the game's angles, below 2^33, by 2^-67 or more as far as a search
// of each binade finds). |r| - c is exact.
template <typename Number>
Reduced<Number> Reduce(Number a) {
    uint64_t significand = 0;
    int32_t power = 0;
    PartsOf(a, significand, power);
    // Bit i of kTwoOverPiBits, counted from the top of its first word, is worth 2^(127-i).
    const int first = power + 126;
    const int word = first / 64, shift = first % 64;
    uint64_t window[4];
    for (int i = 0; i < 4; ++i) {
        window[i] = kTwoOverPiBits[word + i] << shift;
        if (shift != 0) window[i] |= kTwoOverPiBits[word + i + 1] >> (64 - shift);
    }
    Wide256 y;  // y / 2^254 is a * 2/pi modulo 4
    uint64_t carry = 0;
    for (int i = 3; i >= 0; --i) {
        const X87Wide part = X87MultiplyWide(significand, window[i]) + carry;
        y[i] = static_cast<uint64_t>(part);
        carry = static_cast<uint64_t>(part >> 64);
    }
    // Add a half to round to the nearest k, then take it back off: f = y / 2^254 in
    // [-1/2, 1/2), two's complement over the 256 bits.
    y[0] += uint64_t{1} << 61;
    Reduced<Number> reduced = {static_cast<int>(y[0] >> 62), false, 0, kZero<Number>,
                               kZero<Number>};
    y[0] = (y[0] & ((uint64_t{1} << 62) - 1)) - (uint64_t{1} << 61);
    reduced.negative = (y[0] >> 63) != 0;
    if (reduced.negative) Negate(y);
    int zeros = LeadingZeros(y);
    if (zeros == 256) return reduced;  // a is never a multiple of pi/2
    // |f| = top * 2^(-126 - zeros) with top the leading 128 bits; times pi/2 * 2^127 it
    // is |r| = q * 2^(-253 - zeros), with q's top bit moved to bit 255.
    const uint64_t top[2] = {BitsFrom(y, zeros), BitsFrom(y, zeros + 64)};
    Wide256 q;
    MultiplyWide128(top, kHalfPiBits, q);
    if ((q[0] >> 63) == 0) {
        for (int i = 0; i < 3; ++i)
            q[i] = q[i] << 1 | q[i + 1] >> 63;
        q[3] <<= 1;
        ++zeros;
    }
    const int32_t qPower = -253 - zeros;  // |r| = q * 2^qPower
    // j = |r| * 64 rounded, from q / 2^s.
    const int s = -qPower - 6;
    reduced.entry = s - 193 >= 64 ? 0 : static_cast<int>(((q[0] >> (s - 193)) + 1) >> 1);
    if (reduced.entry == 0) {
        reduced.head = FromParts<Number>(false, q[0], qPower + 192);
        if (q[1] != 0) {
            const int lowZeros = __builtin_clzll(q[1]);
            reduced.rest = FromParts<Number>(false, q[1] << lowZeros, qPower + 128 - lowZeros);
        }
        return reduced;
    }
    // |r| - j/64 in q's units, signed; it lies within 1/128, so the 256 bits modulo 2^256
    // hold it. Its head: the nearest multiple of 2^-38, 2^(s-32) units.
    if (s - 192 < 64) q[0] -= static_cast<uint64_t>(reduced.entry) << (s - 192);
    const int64_t headUnits = ((static_cast<int64_t>(q[0]) >> (s - 225)) + 1) >> 1;
    q[0] -= static_cast<uint64_t>(headUnits) << (s - 224);
    if (headUnits != 0) {
        const uint64_t magnitude = headUnits < 0 ? uint64_t{0} - static_cast<uint64_t>(headUnits)
                                                 : static_cast<uint64_t>(headUnits);
        const int headZeros = __builtin_clzll(magnitude);
        reduced.head = FromParts<Number>(headUnits < 0, magnitude << headZeros, -38 - headZeros);
    }
    reduced.rest = SignedWideToNumber<Number>(q, qPower);
    return reduced;
}

enum class Wanted { Sine, Cosine, Both };

// sin and cos of the reduced argument r. Near zero the series; else from the table at
// c = j/64, with d = r - c = head + rest (|d| <= 1/128):
//   sin(c + d) = S + C d + C (sin d - d) + S (cos d - 1)
//   cos(c + d) = C - S d - S (sin d - d) + C (cos d - 1)
// C d and S d are the large terms: a 32-bit cut of C or S times the 31-bit head is an
// exact product, added to S or C with the rounding error kept; everything else is
// below 2^-7 of the result, so its roundings cost under 2^-10 of a unit.
template <typename Number, Wanted kWanted>
SineCosinePair<Number> SineCosineNearZero(const Reduced<Number>& r) {
    SineCosinePair<Number> result = {kZero<Number>, kZero<Number>};
    if (r.entry == 0) {
        const Number z = r.head * r.head;
        if constexpr (kWanted != Wanted::Cosine) {
            result.sine = r.head + (r.rest + r.head * z * Polynomial(kSinePolynomial<Number>, z));
        }
        if constexpr (kWanted != Wanted::Sine) {
            result.cosine =
                kOne<Number> + (z * Polynomial(kCosinePolynomial<Number>, z) - r.head * r.rest);
        }
    } else {
        // The row: S, its rest, C, its rest, S in 32 bits, its rest, C in 32 bits, its rest.
        const Number(&row)[8] = kSineCosineTable<Number>[r.entry];
        const Number d = r.head + r.rest;
        const Number z = d * d;
        const Number sineRest = d * z * Polynomial(kSinePolynomial<Number>, z);
        const Number cosineRest = z * Polynomial(kCosinePolynomial<Number>, z);
        const Number beyondHead = r.rest + sineRest;
        if constexpr (kWanted != Wanted::Cosine) {
            const Number product = row[6] * r.head;
            const Number sum = row[0] + product;
            const Number error = (row[0] - sum) + product;
            const Number rest =
                (((error + row[1]) + row[7] * r.head) + row[2] * beyondHead) + row[0] * cosineRest;
            result.sine = sum + rest;
        }
        if constexpr (kWanted != Wanted::Sine) {
            const Number product = row[4] * r.head;
            const Number sum = row[2] - product;
            const Number error = (row[2] - sum) - product;
            const Number rest =
                (((error + row[3]) - row[5] * r.head) - row[0] * beyondHead) + row[2] * cosineRest;
            result.cosine = sum + rest;
        }
    }
    if (r.negative) result.sine = -result.sine;
    return result;
}

// Results pinned to the ones the game has always had. The reduction and the
// polynomials give the correctly rounded sine and cosine at every whole heading but
// these, where the C library the game used on Linux rounds the other way; the start,
// north and the turns through north give whole headings, so they stay as they were.
// Arguments are whole degrees times degToRad, ascending.
template <typename Number>
constexpr PinnedValue<Number> kPinnedSines[] = {
    {Number(0xCD87AC4AB6100F80p-65L), Number(0xC80DE914C7FD54C4p-65L)},   // 23 degrees
    {Number(0xC5B5FD63B1EB4690p-62L), Number(0xD65E3A477E48A9E1p-68L)},   // 177
    {Number(0xC49808F98CC17300p-61L), Number(-0x8E8364B46CF0E76Fp-66L)},  // 352
    {Number(0xC7F1E637FC3EEDB0p-61L), Number(-0x8EF2C64FBEE1B475p-68L)},  // 358
};

template <typename Number>
constexpr PinnedValue<Number> kPinnedCosines[] = {
    {Number(0xBBA865A86372D680p-63L), Number(0xD61304D9E2BB6E84p-67L)},   // 84 degrees
    {Number(0xC0203750F81A24C0p-63L), Number(0x8EDC7B6B52894D9Fp-67L)},   // 86
    {Number(0xC49808F98CC17300p-63L), Number(0x8EF2C64FBEE158BBp-68L)},   // 88
    {Number(0xCD87AC4AB6100F80p-63L), Number(-0x8EF2C64FBEE11B92p-68L)},  // 92
    {Number(0xD1FF7DF34AB75DC0p-63L), Number(-0x8EDC7B6B52892F1Bp-67L)},  // 94
    {Number(0xD43B66C7950B04E0p-63L), Number(-0xB27EB5C614080459p-67L)},  // 95
    {Number(0xD8B3387029B25320p-63L), Number(-0xF996A2627B168A87p-67L)},  // 97
    {Number(0x937206BB29911640p-61L), Number(-0xD61304D9E2BB8CF3p-67L)},  // 264
};

template <typename Number, Wanted kWanted>
SineCosinePair<Number> SineCosine(Number angle) {
    const bool negative = angle < kZero<Number>;
    const Number a = negative ? -angle : angle;
    if (!(a < std::numeric_limits<Number>::infinity())) {  // infinity or NaN
        return {angle - angle, angle - angle};
    }
    if (a < kSineTiny<Number>) return {angle, kOne<Number>};  // keeps the sign of a zero
    SineCosinePair<Number> result = {kZero<Number>, kZero<Number>};
    bool sinePinned = false, cosinePinned = false;
    if constexpr (kWanted != Wanted::Cosine)
        sinePinned = FindPinnedValue(kPinnedSines<Number>, a, result.sine);
    if constexpr (kWanted != Wanted::Sine)
        cosinePinned = FindPinnedValue(kPinnedCosines<Number>, a, result.cosine);
    if (!sinePinned || !cosinePinned) {
        const Reduced<Number> reduced = Reduce(a);
        // sin(a) is sin r, cos r, -sin r, -cos r in the four quadrants; cos(a) is cos r,
        // -sin r, -cos r, sin r.
        const bool odd = (reduced.quadrant & 1) != 0;
        SineCosinePair<Number> near;
        if constexpr (kWanted == Wanted::Both) {
            near = SineCosineNearZero<Number, Wanted::Both>(reduced);
        } else if ((kWanted == Wanted::Sine) != odd) {
            near = SineCosineNearZero<Number, Wanted::Sine>(reduced);
        } else {
            near = SineCosineNearZero<Number, Wanted::Cosine>(reduced);
        }
        const Number sine = odd ? near.cosine : near.sine;
        const Number cosine = odd ? -near.sine : near.cosine;
        const bool flip = (reduced.quadrant & 2) != 0;
        if (!sinePinned) result.sine = flip ? -sine : sine;
        if (!cosinePinned) result.cosine = flip ? -cosine : cosine;
    }
    if (negative) result.sine = -result.sine;
    return result;
}

// ---- Arctangent ----------------------------------------------------------------------

// Below this the arctangent is the argument itself, correctly rounded.
template <typename Number>
constexpr Number kArctangentTiny = Number(0x1p-33L);
template <typename Number>
constexpr Number kArctangentHuge = Number(0x1p64L);
template <typename Number>
constexpr Number kArctangentStep = Number(0x1p-8L);
// Added and subtracted: below 1 to multiples of 2^-55, and between 1 and 2 to 32 bits.
template <typename Number>
constexpr Number kArgumentShift = Number(384);
template <typename Number>
constexpr Number kDenominatorShift = Number(0x1.8p32L);
template <typename Number>
constexpr Number kNineBitFactor = Number(513);  // 2^9 + 1

// n / d with n = numerator + numeratorLow and d = denominator + denominatorLow, as
// head + low to about 2^-93 of it; head has 32 bits, approximate is the plain quotient.
// The remainder n - head * d is exact: head * dHead is an exact product of two 32-bit
// numbers within a factor of 2 of n.
template <typename Number>
struct Quotient {
    Number approximate;
    Number head;
    Number low;
};

template <typename Number>
Quotient<Number> Divide(Number numerator, Number numeratorLow, Number denominator,
                        Number denominatorHead, Number denominatorLow) {
    const Number reciprocal = kOne<Number> / denominator;
    const Number approximate = numerator * reciprocal;
    const Number head = Head32(approximate);
    const Number denominatorRest = (denominator - denominatorHead) + denominatorLow;
    const Number remainder =
        ((numerator - head * denominatorHead) - head * denominatorRest) + numeratorLow;
    return {approximate, head, remainder * reciprocal};
}

template <typename Number>
Number Arctangent(Number value) {
    if (!(value == value)) return value + value;
    const bool negative = value < kZero<Number>;
    const Number a = negative ? -value : value;
    if (a < kArctangentTiny<Number>) return value;  // keeps the sign of a zero
    Number result;
    if (a > kArctangentHuge<Number>) {  // pi/2 - 1/a, and pi/2 itself for infinity
        result = kHalfPi<Number>[0] + (kHalfPi<Number>[1] - kOne<Number> / a);
    } else if (!(a > kOne<Number>)) {
        // arctan a = arctan c + arctan((a - c) / (1 + a c)), c = j/256 nearest to a.
        const int j = NearestEntry(static_cast<double>(a), 256);
        if (j == 0) {
            const Number z = a * a;
            result = a + a * z * Polynomial(kArctangentPolynomial<Number>, z);
        } else {
            const Number c = Number(j) * kArctangentStep<Number>;
            const Number numerator = a - c;  // exact: a is within 2 of c
            // a's head is a multiple of 2^-55 below 1: times j (at most 8 bits) exact.
            const Number aHead = (a + kArgumentShift<Number>)-kArgumentShift<Number>;
            const Number product = aHead * c;
            const Number denominator = kOne<Number> + product;
            const Number denominatorLow =
                ((kOne<Number> - denominator) + product) + (a - aHead) * c;
            const Number denominatorHead =
                (denominator + kDenominatorShift<Number>)-kDenominatorShift<Number>;
            const Quotient<Number> t =
                Divide(numerator, kZero<Number>, denominator, denominatorHead, denominatorLow);
            const Number z = t.approximate * t.approximate;
            const Number series = t.approximate * z * Polynomial(kArctangentPolynomial<Number>, z);
            const Number base = kArctangentTable<Number>[j][0];
            const Number sum = base + t.head;
            const Number error = (base - sum) + t.head;
            result = sum + (((error + kArctangentTable<Number>[j][1]) + t.low) + series);
        }
    } else {
        // arctan a = pi/2 - arctan c - arctan((1 - a c) / (a + c)), c = j/256 nearest to 1/a.
        const int j = NearestEntry(1 / static_cast<double>(a), 256);
        const Number c = Number(j) * kArctangentStep<Number>;
        // a cut so that its head (55 bits) and rest (9 bits) times j are exact.
        const Number spread = a * kNineBitFactor<Number>;
        const Number aHead = spread - (spread - a);
        const Number product = aHead * c;
        const Number numeratorHigh = kOne<Number> - product;  // exact: below 2, last bit 2^-63 a
        const Number numeratorRest = (aHead - a) * c;
        const Number numerator = numeratorHigh + numeratorRest;
        const Number numeratorLow = (numeratorHigh - numerator) + numeratorRest;
        const Number denominator = a + c;
        const Number denominatorLow = (a - denominator) + c;
        const Quotient<Number> t =
            Divide(numerator, numeratorLow, denominator, Head32(denominator), denominatorLow);
        const Number z = t.approximate * t.approximate;
        const Number series = t.approximate * z * Polynomial(kArctangentPolynomial<Number>, z);
        const Number base = kHalfPi<Number>[0] - kArctangentTable<Number>[j][0];
        const Number baseError = (kHalfPi<Number>[0] - base) - kArctangentTable<Number>[j][0];
        const Number sum = base - t.head;
        const Number sumError = (base - sum) - t.head;
        result =
            sum +
            (((((baseError + sumError) + kHalfPi<Number>[1]) - kArctangentTable<Number>[j][1]) -
              t.low) -
             series);
    }
    return negative ? -result : result;
}

}  // namespace

template <typename Number>
Number ExtendedSine(Number angle) {
    return SineCosine<Number, Wanted::Sine>(angle).sine;
}

template <typename Number>
Number ExtendedCosine(Number angle) {
    return SineCosine<Number, Wanted::Cosine>(angle).cosine;
}

template <typename Number>
SineCosinePair<Number> ExtendedSineAndCosine(Number angle) {
    return SineCosine<Number, Wanted::Both>(angle);
}

template <typename Number>
Number ExtendedArctangent(Number value) {
    return Arctangent(value);
}

template X87Extended ExtendedSine(X87Extended);
template X87Extended ExtendedCosine(X87Extended);
template SineCosinePair<X87Extended> ExtendedSineAndCosine(X87Extended);
template X87Extended ExtendedArctangent(X87Extended);
#if LDBL_MANT_DIG == 64
template long double ExtendedSine(long double);
template long double ExtendedCosine(long double);
template SineCosinePair<long double> ExtendedSineAndCosine(long double);
template long double ExtendedArctangent(long double);
#endif
