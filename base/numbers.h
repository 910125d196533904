// Number conventions shared by every step of the game.
//
// Integer fields are 16-bit signed, flags are one byte, reals are doubles.
// Real expressions are evaluated in 80-bit extended precision (long double on
// x86-64) and rounded to double when stored. Every real-to-integer conversion
// goes through the truncating helpers below, which are defined for every input.
#pragma once

#include <cfloat>
#include <concepts>
#include <cstdint>
#include <limits>

#include "base/trigonometry.h"

// Where long double is not the x87 format (WebAssembly's is IEEE binary128), the
// game's reals go through a software x87 unit, so that every build stores the same
// doubles and draws the same pictures. Only expressions with an Extended operand go
// through it: one of doubles and long double literals alone is the platform's long
// double. ROTORFIRE_SOFTWARE_X87 forces the unit on x86-64 too, to check it against
// the native frames.
#if LDBL_MANT_DIG == 64 && !defined(ROTORFIRE_SOFTWARE_X87)
using Extended = long double;
#else
#include "base/x87_extended.h"
using Extended = X87Extended;
inline Extended sqrtl(Extended value) {
    return X87SquareRoot(value);
}
inline Extended roundl(Extended value) {
    return X87RoundHalfAway(value);
}
#endif

// The game's sine, cosine and arctangent are its own on every build, never the
// processor's or the C library's, so that every build computes the same bits
// (base/trigonometry.h). A double argument is widened exactly.
inline Extended Sine(Extended angle) {
    return ExtendedSine(angle);
}
inline Extended Cosine(Extended angle) {
    return ExtendedCosine(angle);
}
inline SineCosinePair<Extended> SineAndCosine(Extended angle) {
    return ExtendedSineAndCosine(angle);
}
inline Extended Arctangent(Extended value) {
    return ExtendedArctangent(value);
}

// Whether the reals are computed as the game's routines assume: a 64-bit significand
// (the x87's precision control) and rounding to nearest.
bool ExtendedArithmeticIsSet();
// Start-up: stops the program with a one-line message when they are not.
void RequireExtendedArithmetic();

// Extended must hold every double exactly and have the x87's 64-bit mantissa:
// TruncToInt64 below corrects a rounding to double by one whole unit, and the
// game's results are those of a 64-bit mantissa (the software unit above says so
// of itself too).
static_assert(std::numeric_limits<Extended>::radix == 2 &&
                  std::numeric_limits<Extended>::digits >= 64,
              "Extended must have a binary mantissa of at least 64 bits");

// Pi in extended precision; degToRad is the double nearest to pi / 180 formed from it.
constexpr Extended kPiExtended = 3.141592653589793238462643383279502884L;
constexpr double kDegToRad = static_cast<double>(kPiExtended / 180.0L);

// The largest value of a 16-bit field, where the game's counters stop.
constexpr int16_t kInt16Max = 32767;

#if LDBL_MANT_DIG == 64 && !defined(ROTORFIRE_SOFTWARE_X87)
// The rare inputs of TruncToInt64: NaN, and magnitudes of 2^52 and more. Kept out of
// line, so that the usual path stays small enough to inline at every call.
[[gnu::noinline]] inline int64_t TruncLargeToInt64(Extended value) {
    if (value != value) return 0;
    if (value >= 9223372036854775808.0L) return INT64_MAX;
    if (value <= -9223372036854775808.0L) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Truncates toward zero into the 64-bit range. NaN gives 0; values beyond the
// range clamp to its ends, so no conversion is undefined behaviour. Inlined: the
// drawing routines truncate several times per pixel.
[[gnu::always_inline]] inline int64_t TruncToInt64(Extended value) {
    // The usual, small values go through double, which converts without switching
    // the x87 rounding mode; rounding to double can only move a value up to the
    // next whole number, and the comparison in extended precision takes it back.
    constexpr Extended kExactInDouble = 4503599627370496.0L;  // 2^52
    if (value > -kExactInDouble && value < kExactInDouble) {
        int64_t whole = static_cast<int64_t>(static_cast<double>(value));
        if (value >= 0) {
            if (static_cast<Extended>(whole) > value) --whole;
        } else if (static_cast<Extended>(whole) < value) {
            ++whole;
        }
        return whole;
    }
    return TruncLargeToInt64(value);
}
#else
// The software unit's value is its sign, exponent and significand: the whole part
// is a shift of the significand, with no comparisons or conversions on the way.
inline int64_t TruncToInt64(Extended value) {
    if (value.kind == Extended::Kind::NotANumber) return 0;
    const bool beyond = value.kind == Extended::Kind::Infinite ||
                        (value.kind == Extended::Kind::Finite && value.exponent >= 63);
    if (beyond) return value.negative ? INT64_MIN : INT64_MAX;
    return static_cast<int64_t>(value);  // toward zero, and 0 for a zero
}
#endif

// The same truncation of an argument that is a double already (and nothing that
// converts to one): exact in its own format, so no detour through extended
// precision, and on the software unit no conversion to it.
template <typename Real>
requires std::same_as<Real, double>
[[gnu::always_inline]] inline int64_t TruncToInt64(Real value) {
    if (value > -9223372036854775808.0 && value < 9223372036854775808.0) {
        return static_cast<int64_t>(value);
    }
    if (value != value) return 0;
    return value > 0 ? INT64_MAX : INT64_MIN;
}

// Keeps the low 16 bits of an integer, read as a signed 16-bit value.
inline int16_t Low16(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value)));
}

// Keeps the low 32 bits of an integer, read as a signed 32-bit value.
inline int32_t Low32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Truncation toward zero, then the low 16 bits.
[[gnu::always_inline]] inline int16_t Trunc16(Extended value) {
    return Low16(TruncToInt64(value));
}

// Truncation toward zero, then the low 32 bits.
[[gnu::always_inline]] inline int32_t Trunc32(Extended value) {
    return Low32(TruncToInt64(value));
}

template <typename Real>
requires std::same_as<Real, double>
[[gnu::always_inline]] inline int16_t Trunc16(Real value) {
    return Low16(TruncToInt64(value));
}

template <typename Real>
requires std::same_as<Real, double>
[[gnu::always_inline]] inline int32_t Trunc32(Real value) {
    return Low32(TruncToInt64(value));
}

// Rounds an extended result to the double it is stored as.
inline double StoreReal(Extended value) {
    return static_cast<double>(value);
}
