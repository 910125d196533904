// The game's own sine, cosine and arctangent (trigonometry.h). Every step is an
// addition, subtraction, multiplication or division of the number type, a comparison, or
// exact work on whole numbers; where a step must be exact, the comment says why it is.
// The constants come from tools/make_trig_tables.py.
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
// Added and subtracted, these round a number to a multiple of a power of two: the sum
// has no bits below it. 1.5 * 2^63: below 2^62 to a whole number, ties to even.
template <typename Number>
constexpr Number kWholeShift = Number(0x1.8p63L);
template <typename Number>
constexpr Number kVeltkampFactor = Number(0x100000001p0L);  // 2^32 + 1

template <typename Number>
Number NearestWhole(Number value) {
    return (value + kWholeShift<Number>)-kWholeShift<Number>;
}

// A whole number below 2^53 as an integer, exactly: the x87's through double, which
// converts without switching the rounding mode.
template <typename Number>
int64_t WholeToInteger(Number whole) {
    if constexpr (std::is_same_v<Number, long double>) {
        return static_cast<int64_t>(static_cast<double>(whole));
    } else {
        return static_cast<int64_t>(whole);
    }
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
// Arguments below this are reduced by pi/2 in pieces (ReduceQuickly): the multiple of
// pi/2 stays below 2^32, so every piece times it is exact.
template <typename Number>
constexpr Number kQuickReductionLimit = Number(0x1.8p32L);

// An argument less a multiple of pi/2: high + low, |high| <= pi/4 and a hair.
template <typename Number>
struct Reduced {
    Number high;
    Number low;
    int quadrant;  // the multiple, modulo 4
};

// a - k pi/2 for 0 <= a < kQuickReductionLimit. pi/2 is cut into pieces whose product
// with k (below 2^32) is exact: a - k P1 is exact (a and k P1 lie within a factor of 2,
// and the difference has a multiple of 2^-64 as its last bit), and so is the next
// difference, whose value is below 1 with its last bit at 2^-64 or above. The next two
// subtractions keep their rounding errors (Fast2Sum; where the smaller term is the
// larger, the difference is exact). Only the last piece and those errors are summed with
// rounding, at 2^-128 of the result or less; the smallest |a - k pi/2| here is about
// 2^-67, so the reduced argument keeps 90 correct bits.
template <typename Number>
Reduced<Number> ReduceQuickly(Number a) {
    const Number k = NearestWhole(a * kTwoOverPi<Number>);
    const int64_t multiple = WholeToInteger(k);
    if (multiple == 0) return {a, kZero<Number>, 0};
    const Number first = a - k * kHalfPiPieces<Number>[0];
    const Number second = first - k * kHalfPiPieces<Number>[1];
    const Number third = k * kHalfPiPieces<Number>[2];
    const Number afterThird = second - third;
    const Number thirdError = (second - afterThird) - third;
    const Number fourth = k * kHalfPiPieces<Number>[3];
    const Number afterFourth = afterThird - fourth;
    const Number fourthError = (afterThird - afterFourth) - fourth;
    const Number rest = (thirdError + fourthError) - k * kHalfPiPieces<Number>[4];
    const Number high = afterFourth + rest;
    return {high, (afterFourth - high) + rest, static_cast<int>(multiple & 3)};
}

// The significand and the power of two of a finite positive number.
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

// 2^power for -64 < power <= 0, exactly.
template <typename Number>
Number SmallPowerOfTwo(int power) {
    return Number(1) / Number(uint64_t{1} << -power);
}

// The exact product of two numbers as high + low (Dekker): each cut into halves of 32
// bits, whose four products are exact.
template <typename Number>
void ExactProduct(Number a, Number b, Number& high, Number& low) {
    const Number aHead = Head32(a), aRest = a - aHead;
    const Number bHead = Head32(b), bRest = b - bHead;
    high = a * b;
    low = (((aHead * bHead - high) + aHead * bRest) + aRest * bHead) + aRest * bRest;
}

// a - k pi/2 for any finite a >= 2^32, slowly but exactly (Payne and Hanek): with
// a = m 2^e, only the bits of 2/pi from the one worth 2^(1-e) on change a * 2/pi
// modulo 4. 256 of them times m, modulo 2^256, give it with 254 bits after the point,
// off by less than 2^-190; the reduced argument keeps at least 100 correct bits.
template <typename Number>
Reduced<Number> ReduceExactly(Number a) {
    uint64_t significand = 0;
    int32_t power = 0;
    PartsOf(a, significand, power);
    // Bit i of kTwoOverPiBits, counted from the top of its first word, is worth 2^(63-i).
    const int first = power + 62;
    const int word = first / 64, shift = first % 64;
    uint64_t window[4];  // most significant first
    for (int i = 0; i < 4; ++i) {
        window[i] = kTwoOverPiBits[word + i] << shift;
        if (shift != 0) window[i] |= kTwoOverPiBits[word + i + 1] >> (64 - shift);
    }
    uint64_t product[4];
    uint64_t carry = 0;
    for (int i = 3; i >= 0; --i) {
        const X87Wide part = X87MultiplyWide(significand, window[i]) + carry;
        product[i] = static_cast<uint64_t>(part);
        carry = static_cast<uint64_t>(part >> 64);
    }
    // product / 2^254 is a * 2/pi modulo 4. Add a half to round to the nearest quadrant,
    // then take the half back off the fraction: f = fraction - 1/2, in [-1/2, 1/2).
    product[0] += uint64_t{1} << 61;
    const int quadrant = static_cast<int>(product[0] >> 62);
    product[0] = (product[0] & ((uint64_t{1} << 62) - 1)) - (uint64_t{1} << 61);
    const bool below = (product[0] >> 63) != 0;  // two's complement over the 256 bits
    if (below) {
        uint64_t borrow = 1;
        for (int i = 3; i >= 0; --i) {
            product[i] = ~product[i] + borrow;
            borrow = (borrow != 0 && product[i] == 0) ? 1 : 0;
        }
    }
    // The leading 128 bits of |f| * 2^254, and their place.
    int leadingZeros = 0;
    int lead = 0;
    while (lead < 4 && product[lead] == 0) {
        ++lead;
        leadingZeros += 64;
    }
    if (lead == 4)
        return {kZero<Number>, kZero<Number>, quadrant};  // a is never a multiple of pi/2
    const int bitShift = __builtin_clzll(product[lead]);
    leadingZeros += bitShift;
    uint64_t words[6] = {};
    for (int i = 0; i + lead < 4; ++i)
        words[i] = product[i + lead];
    const uint64_t top =
        bitShift == 0 ? words[0] : words[0] << bitShift | words[1] >> (64 - bitShift);
    const uint64_t next =
        bitShift == 0 ? words[1] : words[1] << bitShift | words[2] >> (64 - bitShift);
    // top is worth 2^(-62 - leadingZeros) per unit, next 2^-64 of that.
    Number scale = Number(1);
    int remaining = -62 - leadingZeros;
    while (remaining <= -64) {
        scale = scale * Number(0x1p-64L);
        remaining += 64;
    }
    scale = scale * SmallPowerOfTwo<Number>(remaining);
    const Number fractionHigh = Number(top) * scale;
    const Number fractionLow = Number(next) * scale * Number(0x1p-64L);
    // times pi/2
    Number high, low;
    ExactProduct(fractionHigh, kHalfPi<Number>[0], high, low);
    low = low + (fractionHigh * kHalfPi<Number>[1] + fractionLow * kHalfPi<Number>[0]);
    const Number sum = high + low;
    low = (high - sum) + low;
    if (below) return {-sum, -low, quadrant};
    return {sum, low, quadrant};
}

enum class Wanted { Sine, Cosine, Both };

template <typename Number>
constexpr Number kSixtyFour = Number(64);
template <typename Number>
constexpr Number kSineStep = Number(0x1p-6L);
template <typename Number>
constexpr Number kOffsetShift = Number(0x1.8p25L);  // to multiples of 2^-38

// sin and cos of high + low for |high| <= pi/4 and a hair. Near zero the series; else
// from the table at c = j/64 nearest, with d = high - c (|d| <= 1/128):
//   sin(c + d) = S + C d + C (sin d - d) + S (cos d - 1)
//   cos(c + d) = C - S d - S (sin d - d) + C (cos d - 1)
// C d and S d are the large terms: their heads are exact products of a 32-bit cut of C
// or S and a 31-bit head of d, added to S or C with the rounding error kept; everything
// else is below 2^-7 of the result, so its roundings cost under 2^-10 of a unit.
template <typename Number, Wanted kWanted>
SineCosinePair<Number> SineCosineNearZero(Number high, Number low) {
    const bool below = high < 0;
    if (below) {
        high = -high;
        low = -low;
    }
    SineCosinePair<Number> result = {kZero<Number>, kZero<Number>};
    const Number scaled = NearestWhole(high * kSixtyFour<Number>);
    const auto j = static_cast<int>(WholeToInteger(scaled));
    if (j == 0) {
        const Number z = high * high;
        if constexpr (kWanted != Wanted::Cosine) {
            result.sine = high + (low + high * z * Polynomial(kSinePolynomial<Number>, z));
        }
        if constexpr (kWanted != Wanted::Sine) {
            result.cosine =
                kOne<Number> + (z * Polynomial(kCosinePolynomial<Number>, z) - high * low);
        }
    } else {
        // The row: S, its rest, C, its rest, S in 32 bits, its rest, C in 32 bits, its rest.
        const Number(&row)[8] = kSineCosineTable<Number>[j];
        const Number d = high - scaled * kSineStep<Number>;  // exact: high is within 2 of c
        const Number dHead = (d + kOffsetShift<Number>)-kOffsetShift<Number>;
        const Number dRest = d - dHead;
        const Number z = d * d;
        const Number sineRest = d * z * Polynomial(kSinePolynomial<Number>, z);
        const Number cosineRest = z * Polynomial(kCosinePolynomial<Number>, z) - d * low;
        if constexpr (kWanted != Wanted::Cosine) {
            const Number product = row[6] * dHead;
            const Number sum = row[0] + product;
            const Number error = (row[0] - sum) + product;
            const Number rest =
                ((((((error + row[1]) + row[6] * dRest) + row[7] * d) + row[2] * low) +
                  row[2] * sineRest) +
                 row[0] * cosineRest);
            result.sine = sum + rest;
        }
        if constexpr (kWanted != Wanted::Sine) {
            const Number product = row[4] * dHead;
            const Number sum = row[2] - product;
            const Number error = (row[2] - sum) - product;
            const Number rest =
                ((((((error + row[3]) - row[4] * dRest) - row[5] * d) - row[0] * low) -
                  row[0] * sineRest) +
                 row[2] * cosineRest);
            result.cosine = sum + rest;
        }
    }
    if (below) result.sine = -result.sine;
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
        const Reduced<Number> reduced =
            a < kQuickReductionLimit<Number> ? ReduceQuickly(a) : ReduceExactly(a);
        // sin(a) is sin r, cos r, -sin r, -cos r in the four quadrants; cos(a) is cos r,
        // -sin r, -cos r, sin r.
        const bool odd = (reduced.quadrant & 1) != 0;
        SineCosinePair<Number> near;
        if constexpr (kWanted == Wanted::Both) {
            near = SineCosineNearZero<Number, Wanted::Both>(reduced.high, reduced.low);
        } else if ((kWanted == Wanted::Sine) != odd) {
            near = SineCosineNearZero<Number, Wanted::Sine>(reduced.high, reduced.low);
        } else {
            near = SineCosineNearZero<Number, Wanted::Cosine>(reduced.high, reduced.low);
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
constexpr Number kArctangentSteps = Number(256);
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
        const Number scaled = NearestWhole(a * kArctangentSteps<Number>);
        const auto j = static_cast<int>(WholeToInteger(scaled));
        if (j == 0) {
            const Number z = a * a;
            result = a + a * z * Polynomial(kArctangentPolynomial<Number>, z);
        } else {
            const Number c = scaled * kArctangentStep<Number>;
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
        const Number scaled = NearestWhole(kArctangentSteps<Number> / a);
        const auto j = static_cast<int>(WholeToInteger(scaled));
        const Number c = scaled * kArctangentStep<Number>;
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
