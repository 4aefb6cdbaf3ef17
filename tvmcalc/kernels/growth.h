// Compound growth (1 + r)^n and the quantities derived from it, computed
// through log1p/expm1 in long double so that (P − 1)/r keeps its digits for
// small rates and the discounted forms do not overflow for large ones.
#ifndef TVMCALC_KERNELS_GROWTH_H
#define TVMCALC_KERNELS_GROWTH_H

#include <cmath>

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

struct Growth {
  long double p;          // (1 + r)^n
  long double p_minus_1;  // (1 + r)^n − 1
};

// REQUIRES: r != 0 is not needed; any r, any n (n an integer when r < −1).
inline Growth growth(long double r, long double n) {
  if (r > -1.0L) {
    const long double x = n * std::log1p(r);
    return {std::exp(x), std::expm1(x)};
  }
  const long double p = std::pow(1.0L + r, n);
  return {p, p - 1.0L};
}

// The discounted pair for r > −1: (1 + r)^−n and 1 − (1 + r)^−n. For r > 0
// neither overflows, however large n is.
struct Discount {
  long double v;          // (1 + r)^−n
  long double one_minus;  // 1 − (1 + r)^−n
};

// REQUIRES: r > −1.
inline Discount discount(long double r, long double n) {
  const long double x = -n * std::log1p(r);
  return {std::exp(x), -std::expm1(x)};
}

// The level payment, as an amount, that carries pv to −fv over n periods:
// M = r·(pv·P + fv)/((1 + r·t)·(P − 1)), for r != 0. For r > 0 it is taken
// in its discounted form r·(pv + fv·v)/((1 + r·t)·(1 − v)), equal but free of
// overflow.
inline long double payment_amount(long double r, long double n, long double pv, long double fv,
                                  int t) {
  if (r > 0.0L) {
    const Discount d = discount(r, n);
    return r * (pv + fv * d.v) / ((1.0L + r * t) * d.one_minus);
  }
  const Growth g = growth(r, n);
  return r * (pv * g.p + fv) / ((1.0L + r * t) * g.p_minus_1);
}

// The same payment in double arithmetic: with v^n = e^x taken once, the
// discounted form's terms are accurate to a few units in the last place.
inline double payment_amount_d(double r, double n, double pv, double fv, int t) {
  if (r > 0.0) {
    const double x = -n * std::log1p(r);
    const double v = std::exp(x);
    const double one_minus = x > -0.5 ? -std::expm1(x) : 1.0 - v;
    return r * (pv + fv * v) / ((1.0 + r * t) * one_minus);
  }
  if (r > -1.0) {
    const double x = n * std::log1p(r);
    return r * (pv * std::exp(x) + fv) / ((1.0 + r * t) * std::expm1(x));
  }
  const double p = std::pow(1.0 + r, n);
  return r * (pv * p + fv) / ((1.0 + r * t) * (p - 1.0));
}

}  // namespace tvmcalc::kernels::detail

#endif  // TVMCALC_KERNELS_GROWTH_H
