// Interest and principal of single periods and of runs of periods.
//
// The values are those of the period-by-period walk of the balance: before
// period i the balance is B, the period carries interest B·r and principal
// M − B·r, and the balance becomes B·(1 + r) − M. Carried forward, every
// rounding error of such a walk grows by (1 + r) a period, so long walks lose
// every digit. The walk has a closed form instead: with v = 1/(1 + r) and
// m = n − i + 1 the periods still to come from period i on, the balance
// before period i is the value then of the payments still due and of the
// balance the walk ends on,
//
//   B = M·(1 − v^m)/r + B_end·v^m,   B_end = −fv·v^type,
//
// so the principal of period i is v^m·(M − r·B_end) and the principal of a run
// of periods is the balance at its start less the balance after its end.
// For 0 < 1 + r < 1 the same values come from the balance grown from the
// start, g^k·(M − r·B_start) with g = 1 + r and k the walked periods, which
// stays bounded there. Every term is bounded, so a period costs the same
// whatever its number. With payments at the start of each period (type 1)
// the first payment is pure principal and carries no interest.
#include <cmath>
#include <cstdint>

#include "tvmcalc/kernels/float_scope.h"
#include "tvmcalc/kernels/growth.h"
#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {

using detail::FloatScope;

namespace {

int as_int(PaymentTiming type) { return type == PaymentTiming::start_of_period ? 1 : 0; }

// (1 + r)^e, through log1p where the base is positive.
double power(double r, double log_growth, double e) {
  if (r > -1.0) return std::exp(e * log_growth);
  return std::pow(1.0 + r, e);
}

struct Loan {
  double r;
  double log_growth;  // ln(1 + r), for r > −1
  std::int64_t n;
  double pv;
  double fv;
  int t;
  double m;  // the level payment as an amount

  Loan(double rate, std::int64_t nper, double pv_, double fv_, PaymentTiming type)
      : r(rate),
        log_growth(rate > -1.0 ? detail::log1p_of(rate) : 0.0),
        n(nper),
        pv(pv_),
        fv(fv_),
        t(as_int(type)),
        m(detail::payment_amount(rate, static_cast<double>(nper), pv_, fv_, t)) {}

  // The principal of period i (t + 1 <= i <= n), as an amount.
  double principal(std::int64_t i) const {
    if (r > 0.0 || 1.0 + r < -1.0) {
      // From the end: v^m·(M − r·B_end), B_end = −fv·v^t.
      const double remaining = static_cast<double>(n - i + 1);
      const double b_end = t == 1 ? -fv / (1.0 + r) : -fv;
      return power(r, log_growth, -remaining) * (m - r * b_end);
    }
    // From the start: g^k·(M − r·B_start), B_start = pv − t·M.
    const double walked = static_cast<double>(i - 1 - t);
    const double b_start = t == 1 ? pv - m : pv;
    return power(r, log_growth, walked) * (m - r * b_start);
  }

  // The interest of period i (t + 1 <= i <= n) for r > 0:
  // M·(1 − v^m) + r·B_end·v^m, both terms free of cancellation.
  double interest(std::int64_t i) const {
    const double x = -static_cast<double>(n - i + 1) * log_growth;
    const detail::Discount d = detail::discount_at(x);
    const double b_end = t == 1 ? -fv / (1.0 + r) : -fv;
    return m * d.one_minus + r * b_end * d.v;
  }

  // The principal of periods first..last (t + 1 <= first <= last <= n) for
  // r > 0 and fv = 0: the balance before first less the balance after last,
  //   v^(n−last)·(1 − v^(last−first+1))·M/r.
  double principal_of_run(std::int64_t first, std::int64_t last) const {
    const double after = std::exp(-static_cast<double>(n - last) * log_growth);
    const double span =
        detail::discount_at(-static_cast<double>(last - first + 1) * log_growth).one_minus;
    return after * span * (m / r);
  }
};

template <class Frame>
Result ipmt_in(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
               PaymentTiming type) {
  Frame scope;
  if (rate == 0.0) return scope.finish(0.0);
  const Loan loan(rate, nper, pv, fv, type);
  if (per <= loan.t) return scope.finish(0.0);
  return scope.finish(-loan.interest(per));
}

template <class Frame>
Result ppmt_in(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
               PaymentTiming type) {
  Frame scope;
  if (rate == 0.0) {
    return scope.finish(-(fv + pv) / static_cast<double>(nper));
  }
  const Loan loan(rate, nper, pv, fv, type);
  if (per <= loan.t) return scope.finish(-loan.m);
  return scope.finish(-loan.principal(per));
}

template <class Frame>
Result cumint_in(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
                 PaymentTiming type) {
  Frame scope;
  if (rate == 0.0) return scope.finish(0.0);
  const Loan loan(rate, nper, pv, 0.0, type);
  // The first period of type 1 carries no interest.
  const std::int64_t first = start > loan.t ? start : loan.t + 1;
  if (first > end) return scope.finish(0.0);
  const double payments = static_cast<double>(end - first + 1) * loan.m;
  return scope.finish(-(payments - loan.principal_of_run(first, end)));
}

template <class Frame>
Result cumprn_in(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
                 PaymentTiming type) {
  Frame scope;
  if (rate == 0.0) {
    return scope.finish(-(pv / static_cast<double>(nper)) * static_cast<double>(end - start + 1));
  }
  const Loan loan(rate, nper, pv, 0.0, type);
  // The first payment of type 1 is principal only.
  const double first_payment = (loan.t == 1 && start == 1) ? loan.m : 0.0;
  const std::int64_t first = start > loan.t ? start : loan.t + 1;
  if (first > end) return scope.finish(-first_payment);
  return scope.finish(-(first_payment + loan.principal_of_run(first, end)));
}

}  // namespace

Result ipmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type) {
  return ipmt_in<FloatScope>(rate, per, nper, pv, fv, type);
}
Result ppmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type) {
  return ppmt_in<FloatScope>(rate, per, nper, pv, fv, type);
}
Result cumint(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type) {
  return cumint_in<FloatScope>(rate, nper, pv, start, end, type);
}
Result cumprn(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type) {
  return cumprn_in<FloatScope>(rate, nper, pv, start, end, type);
}

namespace in_frame {
Result ipmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type) {
  return ipmt_in<detail::CallerFrame>(rate, per, nper, pv, fv, type);
}
Result ppmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type) {
  return ppmt_in<detail::CallerFrame>(rate, per, nper, pv, fv, type);
}
Result cumint(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type) {
  return cumint_in<detail::CallerFrame>(rate, nper, pv, start, end, type);
}
Result cumprn(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type) {
  return cumprn_in<detail::CallerFrame>(rate, nper, pv, start, end, type);
}
}  // namespace in_frame

}  // namespace tvmcalc::kernels
