// e^x, e^x − 1 and ln(1 + x) of the pack's own, in double and inline.
//
// Every closed form of the pack is a ln(1 + r) followed by an e^x, and the
// two sit one after the other on the path from the arguments to the result.
// The closed forms often need both e^x and e^x − 1 of one exponent (a power
// (1 + r)^n and the annuity factor's (1 + r)^n − 1, a discount factor and
// its complement), and the library's expm1 is slow and computes the same
// reduction its exp does. exp_pair gives both from one reduction; expm1_of
// stands in for expm1. The reduction goes through a 128-entry table of
// 2^(j/128) (elementary_tables.h, generated with 60-digit arithmetic) to a
// degree-5 polynomial on |r| <= ln 2/256, and carries the table values' lost
// digits, so e^x is within a unit in the last place and e^x − 1 within about
// two. log1p_of takes the rates of nearly every loan (|x| < 1/4) by their
// series and other finite arguments through the library's logarithm, within
// a unit in the last place (all checked by the kernels' tests). Without a
// fused multiply-add in the generic build, the library's own exp and log are
// as quick as any table method here for other arguments; those calls stay
// with the library.
//
// Arguments outside the fast ranges (NaN and infinities included) go to the
// library functions, so their values and exception flags are the library's.
// The ranges are tested on the bit pattern, so a NaN raises no flag there,
// and the fast paths raise no invalid, division-by-zero or overflow flag.
// REQUIRES: round to nearest (every kernel frame and the pack's guard).
#ifndef TVMCALC_KERNELS_ELEMENTARY_H
#define TVMCALC_KERNELS_ELEMENTARY_H

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tvmcalc/kernels/elementary_tables.h"

namespace tvmcalc::kernels::detail {

namespace elementary {

constexpr std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }
constexpr double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

// Whether |x| <= 708, where e^x and its reduction below stay normal doubles.
inline bool exp_in_range(double x) {
  return (bits_of(x) & 0x7FFFFFFFFFFFFFFFull) <= bits_of(708.0);
}

// e^x = s + q, s a power of two times a table value, q = s·(e^r − 1 plus
// the table value's lost digits as a fraction of it). REQUIRES: |x| <= 708.
struct ExpParts {
  double s;
  double q;
};

inline ExpParts exp_parts(double x) {
  // k·128 + j = round(x·128/ln 2), by the shift that leaves the integer in
  // the low bits of the sum; then r = x − (k·128 + j)·ln 2/128, with the
  // first part of ln 2/128 taken exactly.
  constexpr double shift = 0x1.8p52;
  const double kd_shifted = x * kInvLn2N + shift;
  const auto ki = static_cast<std::int64_t>(bits_of(kd_shifted) - bits_of(shift));
  const double kd = kd_shifted - shift;
  const double r = (x - kd * kLn2NHi) - kd * kLn2NLo;
  const ExpRow& row = kExp[ki & ((1 << kExpBits) - 1)];
  const auto k = static_cast<std::uint64_t>(ki >> kExpBits);
  const double s = from_bits(bits_of(row.hi) + (k << 52));
  // e^r − 1 in two halves evaluated side by side; the first omitted term,
  // r^6/720, is below 2^-60 of the result.
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double p =
      (r + row.tail) + (r2 * (0.5 + r * (1.0 / 6.0)) + r4 * ((1.0 / 24.0) + r * (1.0 / 120.0)));
  return {s, s * p};
}

}  // namespace elementary

// e^x − 1, with its digits for small x.
inline double expm1_of(double x) {
  if (!elementary::exp_in_range(x)) return std::expm1(x);
  const elementary::ExpParts e = elementary::exp_parts(x);
  // s − 1 is exact for |x| < ln 2, where the digits matter.
  return (e.s - 1.0) + e.q;
}

// e^x and e^x − 1 from one reduction.
struct ExpPair {
  double value;
  double minus_1;
};
inline ExpPair exp_pair(double x) {
  if (!elementary::exp_in_range(x)) {
    const double v = std::exp(x);
    return {v, v - 1.0};
  }
  const elementary::ExpParts e = elementary::exp_parts(x);
  return {e.s + e.q, (e.s - 1.0) + e.q};
}

namespace elementary {

// The series ln(1 + x) = x + x²·T(x), T(x) = Σ (−1)^(j+1)·x^j/(j + 2), in
// Estrin's scheme: terms in pairs, then pairs of pairs by x², x^4, x^8, ...
// X is a double or two of them side by side (Two), lane by lane the same
// operations, so the same result.
using Two = double __attribute__((vector_size(16)));

template <class X>
X series_pair(X x, int j) {
  return -1.0 / (j + 2) + x * (1.0 / (j + 3));
}

// The four terms from x^j on: two pairs joined by x².
template <class X>
X series_four(X x, X x2, int j) {
  return series_pair(x, j) + x2 * series_pair(x, j + 2);
}

// To the x^14 term, for |x| < 1/16: the rest is below 2^-59 of the result.
template <class X>
X log1p_series_short(X x) {
  const X x2 = x * x;
  const X x4 = x2 * x2;
  const X x8 = x4 * x4;
  const X q0 = series_four(x, x2, 0);
  const X q1 = series_four(x, x2, 4);
  const X q2 = series_four(x, x2, 8);
  const X t = (q0 + x4 * q1) + x8 * (q2 + x4 * (-1.0 / 14.0));
  return x + x2 * t;
}

// To the x^26 term, for |x| < 1/4: the rest is below 2^-56 of the result.
template <class X>
X log1p_series_long(X x) {
  const X x2 = x * x;
  const X x4 = x2 * x2;
  const X x8 = x4 * x4;
  const X x16 = x8 * x8;
  const X q0 = series_four(x, x2, 0);
  const X q1 = series_four(x, x2, 4);
  const X q2 = series_four(x, x2, 8);
  const X q3 = series_four(x, x2, 12);
  const X q4 = series_four(x, x2, 16);
  const X q5 = series_four(x, x2, 20);
  const X o0 = q0 + x4 * q1;
  const X o1 = q2 + x4 * q3;
  const X o2 = q4 + x4 * q5;
  const X t = (o0 + x8 * o1) + x16 * (o2 + x8 * (-1.0 / 26.0));
  return x + x2 * t;
}

}  // namespace elementary

// ln(1 + x). For |x| < 1/4, the rates of nearly every loan, by its series
// (the shorter one below 1/16), within a unit in the last place and in a
// half to two thirds of the library's time from argument to result.
//
// Beyond, it is the library's logarithm of u = 1 + x rounded, plus the
// rounding's own logarithm to first order: with d = x − (u − 1), exact there,
// ln(1 + x) = ln u + ln(1 + d/u) and (d/u)^2 is below 2^−106. Within a unit
// in the last place, and on the path from argument to result in about two
// thirds of the library's log1p, whose reduction is long for large
// arguments. From −1/2 down the sum 1 + x is exact and d is 0; at −1 and
// below, the logarithm of 0 or of a negative gives the value and fault flag
// that log1p gives. NaN and infinities go to the library.
inline double log1p_of(double x) {
  const std::uint64_t magnitude = elementary::bits_of(x) & 0x7FFFFFFFFFFFFFFFull;
  if (magnitude < elementary::bits_of(0x1p-4)) return elementary::log1p_series_short(x);
  if (magnitude < elementary::bits_of(0x1p-2)) return elementary::log1p_series_long(x);
  if (magnitude >= elementary::bits_of(std::numeric_limits<double>::infinity())) {
    return std::log1p(x);
  }
  const double u = 1.0 + x;
  if (x <= -0.5) return std::log(u);
  return std::log(u) + (x - (u - 1.0)) / u;
}

// ln(1 + a) and ln(1 + b), the same values as log1p_of each. Where both take
// the same series they are taken side by side in one pass, in half the
// operations.
struct Log1pPair {
  double a;
  double b;
};
inline Log1pPair log1p_pair(double a, double b) {
  constexpr std::uint64_t abs_mask = 0x7FFFFFFFFFFFFFFFull;
  const std::uint64_t ma = elementary::bits_of(a) & abs_mask;
  const std::uint64_t mb = elementary::bits_of(b) & abs_mask;
  constexpr std::uint64_t short_end = elementary::bits_of(0x1p-4);
  constexpr std::uint64_t long_end = elementary::bits_of(0x1p-2);
  if (ma < short_end && mb < short_end) {
    const elementary::Two r = elementary::log1p_series_short(elementary::Two{a, b});
    return {r[0], r[1]};
  }
  if (ma >= short_end && mb >= short_end && ma < long_end && mb < long_end) {
    const elementary::Two r = elementary::log1p_series_long(elementary::Two{a, b});
    return {r[0], r[1]};
  }
  return {log1p_of(a), log1p_of(b)};
}

}  // namespace tvmcalc::kernels::detail

#endif  // TVMCALC_KERNELS_ELEMENTARY_H
