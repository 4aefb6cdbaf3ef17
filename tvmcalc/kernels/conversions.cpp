// Rate conversion, compound growth and fractional prices: closed forms.
// Powers of a real base go through log1p/expm1 where the base is near 1, so
// that small rates keep their digits.
#include <cmath>
#include <cstdint>

#include "tvmcalc/kernels/elementary.h"
#include "tvmcalc/kernels/float_scope.h"
#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {

using detail::FloatScope;

namespace {

// (1 + x)^e − 1 for a real exponent.
double power_minus_1(double x, double e) {
  if (x > -1.0) return detail::expm1_of(e * detail::log1p_of(x));
  return std::pow(1.0 + x, e) - 1.0;
}

// 10^k for the smallest k with 10^k >= f: the count of decimal places that
// hold a numerator of denominator f (0 for f = 1, 1 for 2..10, 2 for 11..100).
double numerator_scale(std::int32_t f) {
  double scale = 1.0;
  for (std::int64_t p = 1; p < f; p *= 10) scale *= 10.0;
  return scale;
}

// Whether positive values are within a factor 2 of each other. Their
// difference is exact there, and ln(fv/pv) is taken as log1p of the
// difference over pv: the quotient's rounding would be most of its logarithm.
bool close_values(double fv, double pv) { return fv <= 2.0 * pv && pv <= 2.0 * fv; }

// REQUIRES: a FloatScope is open (even comparing a NaN raises invalid).
Denominator truncate_denominator(double fraction) {
  // 2^31 and above in magnitude (and NaN, infinities) have no 32-bit integer.
  constexpr double limit = 2147483648.0;
  if (!(std::fabs(fraction) < limit)) return {Status::invalid, 0};
  return {Status::ok, static_cast<std::int32_t>(std::trunc(fraction))};
}

template <class Frame>
Result eff_in(double rate, double npery) {
  Frame scope;
  return scope.finish(power_minus_1(rate / npery, npery));
}

template <class Frame>
Result nom_in(double eff_rate, double npery) {
  Frame scope;
  return scope.finish(power_minus_1(eff_rate, 1.0 / npery) * npery);
}

template <class Frame>
Result cnper_in(double rate, double pv, double fv) {
  Frame scope;
  if (close_values(fv, pv)) {
    const detail::Log1pPair logs = detail::log1p_pair((fv - pv) / pv, rate);
    return scope.finish(logs.a / logs.b);
  }
  return scope.finish(std::log(fv / pv) / detail::log1p_of(rate));
}

template <class Frame>
Result crate_in(double nper, double pv, double fv) {
  Frame scope;
  if (close_values(fv, pv)) {
    // The exponent is within ln 2 of 0, where its one more rounding moves the
    // result by less than a unit in the last place: it multiplies by 1/nper,
    // taken while the logarithm is under way, rather than divide after it.
    const double per_period = 1.0 / nper;
    return scope.finish(detail::expm1_of(detail::log1p_of((fv - pv) / pv) * per_period));
  }
  return scope.finish(detail::expm1_of(std::log(fv / pv) / nper));
}

template <class Frame>
Result dollarde_in(double fractional_price, double fraction) {
  Frame scope;
  const Denominator f = truncate_denominator(fraction);
  if (f.status != Status::ok) return {f.status, 0.0};
  const double whole = std::trunc(fractional_price);
  const double part = fractional_price - whole;
  return scope.finish(whole + part * numerator_scale(f.value) / f.value);
}

template <class Frame>
Result dollarfr_in(double decimal_price, double fraction) {
  Frame scope;
  const Denominator f = truncate_denominator(fraction);
  if (f.status != Status::ok) return {f.status, 0.0};
  const double whole = std::trunc(decimal_price);
  const double part = decimal_price - whole;
  return scope.finish(whole + part * f.value / numerator_scale(f.value));
}

}  // namespace

Denominator price_denominator(double fraction) {
  FloatScope scope;
  return truncate_denominator(fraction);
}

Result eff(double rate, double npery) { return eff_in<FloatScope>(rate, npery); }
Result nom(double eff_rate, double npery) { return nom_in<FloatScope>(eff_rate, npery); }
Result cnper(double rate, double pv, double fv) { return cnper_in<FloatScope>(rate, pv, fv); }
Result crate(double nper, double pv, double fv) { return crate_in<FloatScope>(nper, pv, fv); }
Result dollarde(double fractional_price, double fraction) {
  return dollarde_in<FloatScope>(fractional_price, fraction);
}
Result dollarfr(double decimal_price, double fraction) {
  return dollarfr_in<FloatScope>(decimal_price, fraction);
}

namespace in_frame {
Result eff(double rate, double npery) { return eff_in<detail::CallerFrame>(rate, npery); }
Result nom(double eff_rate, double npery) { return nom_in<detail::CallerFrame>(eff_rate, npery); }
Result cnper(double rate, double pv, double fv) {
  return cnper_in<detail::CallerFrame>(rate, pv, fv);
}
Result crate(double nper, double pv, double fv) {
  return crate_in<detail::CallerFrame>(nper, pv, fv);
}
Result dollarde(double fractional_price, double fraction) {
  return dollarde_in<detail::CallerFrame>(fractional_price, fraction);
}
Result dollarfr(double decimal_price, double fraction) {
  return dollarfr_in<detail::CallerFrame>(decimal_price, fraction);
}
}  // namespace in_frame

}  // namespace tvmcalc::kernels
