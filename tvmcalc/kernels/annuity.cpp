// The annuity relation solved for fv, pv, pmt and nper, and the rate search.
//
//   pv·P + pmt·(1 + r·t)·(P − 1)/r + fv = 0,  P = (1 + r)^n,
//   pv + pmt·n + fv = 0 at r = 0 exactly.
#include <cmath>

#include "tvmcalc/kernels/float_scope.h"
#include "tvmcalc/kernels/growth.h"
#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {

using detail::CallerFrame;
using detail::discount;
using detail::FloatScope;
using detail::growth;
using detail::payment_amount;

namespace {

int as_int(PaymentTiming type) { return type == PaymentTiming::start_of_period ? 1 : 0; }

// The present value of every flow of the annuity at rate r: the root
// function of rate divided by (1 + r)^n. Same roots on r > −1, but bounded
// as r grows, so the search can roam without overflowing.
double annuity_balance(double r, double n, double pmt, double pv, double fv, int t) {
  if (r == 0.0) return pmt * n + pv + fv;
  const detail::Discount d = discount(r, n);
  return pv + fv * d.v + pmt * (1.0 + r * t) * d.one_minus / r;
}

template <class Frame>
Result fv_in(double rate, double nper, double pmt, double pv, PaymentTiming type) {
  Frame scope;
  const double r = rate;
  if (r == 0.0) return scope.finish(-(pv + pmt * nper));
  const detail::Growth g = growth(r, nper);
  return scope.finish(-(pv * g.p) - pmt * (1.0 + r * as_int(type)) * g.p_minus_1 / r);
}

template <class Frame>
Result pv_in(double rate, double nper, double pmt, double fv, PaymentTiming type) {
  Frame scope;
  const double r = rate;
  if (r == 0.0) return scope.finish(-fv - pmt * nper);
  const double a = pmt * (1.0 + r * as_int(type));
  if (r > 0.0) {
    const detail::Discount d = discount(r, nper);
    return scope.finish(-(fv * d.v + a * d.one_minus / r));
  }
  const detail::Growth g = growth(r, nper);
  return scope.finish(-(fv + a * g.p_minus_1 / r) / g.p);
}

template <class Frame>
Result pmt_in(double rate, double nper, double pv, double fv, PaymentTiming type) {
  Frame scope;
  const double r = rate;
  if (r == 0.0) return scope.finish(-(pv + fv) / nper);
  return scope.finish(-payment_amount(r, nper, pv, fv, as_int(type)));
}

template <class Frame>
Result nper_in(double rate, double pmt, double pv, double fv, PaymentTiming type) {
  Frame scope;
  if (rate == 0.0) return scope.finish(-(pv + fv) / pmt);
  const double r = rate;
  // B = A + pv·r with A = pmt·(1 + r·t), written pmt + r·(pv + t·pmt) and
  // taken with the sum exact and one rounding for the product and the add:
  // when the payment is within a hair of the interest, B is a small
  // difference whose digits decide the result.
  const detail::Exact s = as_int(type) == 1 ? detail::two_sum(pv, pmt) : detail::Exact{pv, 0.0};
  const double b = std::fma(r, s.hi, pmt) + r * s.lo;
  if (b == 0.0) return detail::refuse(scope, Status::not_converging);
  // Q = (A − fv·r)/B = 1 + q with q = −r·(fv + pv)/B; ln Q is taken as
  // log1p(q) to keep its digits when the periods are few.
  const detail::Exact u = detail::two_sum(fv, pv);
  const double q = -r * (u.hi + u.lo) / b;
  if (q <= -1.0) return detail::refuse(scope, Status::not_converging);
  // ln Q/ln(1 + r). The reciprocal of the second is taken while the first
  // is under way (one more rounding, a division off the path), but for a
  // logarithm so small that it would overflow.
  const double log_growth = detail::log1p_of(r);
  if (std::fabs(log_growth) < 0x1p-1000) return scope.finish(detail::log1p_of(q) / log_growth);
  const double per_period = 1.0 / log_growth;
  return scope.finish(detail::log1p_of(q) * per_period);
}

}  // namespace

Result fv(double rate, double nper, double pmt, double pv, PaymentTiming type) {
  return fv_in<FloatScope>(rate, nper, pmt, pv, type);
}
Result pv(double rate, double nper, double pmt, double fv, PaymentTiming type) {
  return pv_in<FloatScope>(rate, nper, pmt, fv, type);
}
Result pmt(double rate, double nper, double pv, double fv, PaymentTiming type) {
  return pmt_in<FloatScope>(rate, nper, pv, fv, type);
}
Result nper(double rate, double pmt, double pv, double fv, PaymentTiming type) {
  return nper_in<FloatScope>(rate, pmt, pv, fv, type);
}

namespace in_frame {
Result fv(double rate, double nper, double pmt, double pv, PaymentTiming type) {
  return fv_in<CallerFrame>(rate, nper, pmt, pv, type);
}
Result pv(double rate, double nper, double pmt, double fv, PaymentTiming type) {
  return pv_in<CallerFrame>(rate, nper, pmt, fv, type);
}
Result pmt(double rate, double nper, double pv, double fv, PaymentTiming type) {
  return pmt_in<CallerFrame>(rate, nper, pv, fv, type);
}
Result nper(double rate, double pmt, double pv, double fv, PaymentTiming type) {
  return nper_in<CallerFrame>(rate, pmt, pv, fv, type);
}
}  // namespace in_frame

Result rate_root(double nper, double pmt, double pv, double fv, PaymentTiming type, double r) {
  FloatScope scope;
  const double n = std::trunc(nper);
  if (r == 0.0) return scope.finish(pmt * n + pv + fv);
  const detail::Growth g = growth(r, n);
  return scope.finish(pmt * (1.0 + r * as_int(type)) * g.p_minus_1 / r + pv * g.p + fv);
}

double rate_root_bounded(double nper, double pmt, double pv, double fv, PaymentTiming type,
                         double r) {
  const double n = std::trunc(nper);
  const int t = as_int(type);
  if (r > 0.0) return annuity_balance(r, n, pmt, pv, fv, t);
  if (r == 0.0) return pmt * n + pv + fv;
  const detail::Growth g = growth(r, n);
  return pmt * (1.0 + r * t) * g.p_minus_1 / r + pv * g.p + fv;
}

Result rate(double nper, double pmt, double pv, double fv, PaymentTiming type, double guess,
            double tolerance) {
  FloatScope scope;
  auto balance = [&](double r) {
    const double value = rate_root_bounded(nper, pmt, pv, fv, type, r);
    if (std::isnan(value)) return RootSample{RootSample::Kind::outside, 0.0L};
    return RootSample{RootSample::Kind::value, value};
  };
  const RootResult found = find_root(balance, guess, tolerance);
  if (found.status != Status::ok) return {found.status, 0.0};
  return scope.finish(found.root);
}

}  // namespace tvmcalc::kernels
