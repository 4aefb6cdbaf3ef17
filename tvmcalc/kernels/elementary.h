// e^x and e^x − 1 of the pack's own, in double and inline.
//
// The closed forms often need both e^x and e^x − 1 of one exponent (a power
// (1 + r)^n and the annuity factor's (1 + r)^n − 1, a discount factor and
// its complement), and the library's expm1 is slow and computes the same
// reduction its exp does. exp_pair gives both from one reduction; expm1_of
// stands in for expm1. The reduction goes through a 128-entry table of
// 2^(j/128) (elementary_tables.h, generated with 60-digit arithmetic) to a
// degree-5 polynomial on |r| <= ln 2/256, and carries the table values' lost
// digits, so e^x is within a unit in the last place and e^x − 1 within about
// two (both checked by the kernels' tests).
//
// Arguments outside ±708 (NaN and infinities included) go to the library
// functions, so their values and exception flags are the library's. The
// range is tested on the bit pattern, so a NaN raises no flag there, and the
// fast path raises no invalid, division-by-zero or overflow flag itself.
// REQUIRES: round to nearest (every kernel frame and the pack's guard).
#ifndef TVMCALC_KERNELS_ELEMENTARY_H
#define TVMCALC_KERNELS_ELEMENTARY_H

#include <bit>
#include <cmath>
#include <cstdint>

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

}  // namespace tvmcalc::kernels::detail

#endif  // TVMCALC_KERNELS_ELEMENTARY_H
