// Compound growth (1 + r)^n and the quantities derived from it, computed in
// double through log1p/expm1 so that (P − 1)/r keeps its digits for small
// rates, and in discounted form so that nothing overflows for large ones.
// The exponent n·ln(1 + r) is rounded once, which costs at most 1e−13 of a
// power that a double can hold: well inside the pack's 1e−12.
#ifndef TVMCALC_KERNELS_GROWTH_H
#define TVMCALC_KERNELS_GROWTH_H

#include <cmath>

#include "tvmcalc/kernels/elementary.h"

namespace tvmcalc::kernels::detail {

// A sum as its rounded value and the rounding error: hi + lo is exact.
struct Exact {
  double hi;
  double lo;
};
inline Exact two_sum(double a, double b) {
  const double hi = a + b;
  const double bb = hi - a;
  return {hi, (a - (hi - bb)) + (b - bb)};
}

// (1 + r)^n and (1 + r)^n − 1, through log1p and e^x for r > −1 so that
// (P − 1)/r keeps its digits for small rates. Near 1 both come from one
// reduction (exp_pair); where P is far from 1 the second is P − 1 and the
// library's exp, quicker alone, gives P.
struct Growth {
  double p;
  double p_minus_1;
};

// REQUIRES: n an integer when r < −1.
inline Growth growth(double r, double n) {
  if (r > -1.0) {
    const double x = n * log1p_of(r);
    if (std::fabs(x) < 0.5) {
      const ExpPair e = exp_pair(x);
      return {e.value, e.minus_1};
    }
    const double p = std::exp(x);
    return {p, p - 1.0};
  }
  const double p = std::pow(1.0 + r, n);
  return {p, p - 1.0};
}

// The discounted pair for r > −1: (1 + r)^−n and 1 − (1 + r)^−n. For r > 0
// neither overflows, however large n is.
struct Discount {
  double v;
  double one_minus;
};

// The same pair from the exponent x = −n·ln(1 + r): e^x and 1 − e^x.
inline Discount discount_at(double x) {
  if (x > -0.5) {
    const ExpPair e = exp_pair(x);
    return {e.value, -e.minus_1};
  }
  const double v = std::exp(x);
  return {v, 1.0 - v};
}

// REQUIRES: r > −1.
inline Discount discount(double r, double n) { return discount_at(-n * log1p_of(r)); }

// The level payment, as an amount, that carries pv to −fv over n periods:
// M = r·(pv·P + fv)/((1 + r·t)·(P − 1)), for r != 0. For r > 0 it is taken
// in its discounted form r·(pv + fv·v)/((1 + r·t)·(1 − v)), equal but free of
// overflow.
inline double payment_amount(double r, double n, double pv, double fv, int t) {
  if (r > 0.0) {
    const Discount d = discount(r, n);
    return r * (pv + fv * d.v) / ((1.0 + r * t) * d.one_minus);
  }
  const Growth g = growth(r, n);
  return r * (pv * g.p + fv) / ((1.0 + r * t) * g.p_minus_1);
}

}  // namespace tvmcalc::kernels::detail

#endif  // TVMCALC_KERNELS_GROWTH_H
