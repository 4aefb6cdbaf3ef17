// Interest and principal of single periods and of runs of periods, by
// walking the outstanding balance period by period in long double.
//
// The balance before period i is B; the period carries interest B·r and
// principal M − B·r, after which the balance is B + B·r − M. With payments at
// the start of each period (type 1) the first payment is pure principal, so
// the walk starts from pv − M at period 2. The counters are 64-bit: a bound
// near 2^31 must still end the walk.
#include <algorithm>
#include <cstdint>

#include "tvmcalc/kernels/float_scope.h"
#include "tvmcalc/kernels/growth.h"
#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {

using detail::FloatScope;

namespace {

struct Walk {
  long double r;
  long double m;        // the level payment as an amount
  long double balance;  // before the first walked period
  std::int64_t first;   // the first walked period: 1, or 2 with type 1
};

Walk start_walk(double rate, std::int64_t nper, double pv, double fv, PaymentTiming type) {
  const int t = type == PaymentTiming::start_of_period ? 1 : 0;
  const long double r = rate;
  const long double m = detail::payment_amount(r, static_cast<long double>(nper), pv, fv, t);
  return {r, m, t == 1 ? pv - m : static_cast<long double>(pv), 1 + t};
}

}  // namespace

Result ipmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type) {
  FloatScope scope;
  if (rate == 0.0) return scope.finish(0.0L);
  Walk w = start_walk(rate, nper, pv, fv, type);
  long double interest = 0.0L;
  for (std::int64_t i = w.first; i <= per; ++i) {
    interest = w.balance * w.r;
    w.balance = w.balance + interest - w.m;
  }
  return scope.finish(-interest);
}

Result ppmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type) {
  FloatScope scope;
  if (rate == 0.0) {
    return scope.finish(-(static_cast<long double>(fv) + pv) / static_cast<long double>(nper));
  }
  Walk w = start_walk(rate, nper, pv, fv, type);
  long double principal = w.first == 2 ? -w.m : 0.0L;
  for (std::int64_t i = w.first; i <= per; ++i) {
    const long double interest = w.balance * w.r;
    principal = -(w.m - interest);
    w.balance = w.balance + interest - w.m;
  }
  return scope.finish(principal);
}

Result cumint(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type) {
  FloatScope scope;
  if (rate == 0.0) return scope.finish(0.0L);
  Walk w = start_walk(rate, nper, pv, 0.0, type);
  long double sum = 0.0L;
  for (std::int64_t i = w.first; i <= end; ++i) {
    const long double interest = w.balance * w.r;
    w.balance = w.balance + interest - w.m;
    if (i >= start) sum += interest;
  }
  return scope.finish(-sum);
}

Result cumprn(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type) {
  FloatScope scope;
  if (rate == 0.0) {
    return scope.finish(-(static_cast<long double>(pv) / static_cast<long double>(nper)) *
                        static_cast<long double>(end - start + 1));
  }
  Walk w = start_walk(rate, nper, pv, 0.0, type);
  long double sum = (w.first == 2 && start == 1) ? w.m : 0.0L;
  // Periods after end add nothing, so the walk stops there.
  const std::int64_t last = std::min(end, nper);
  for (std::int64_t i = w.first; i <= last; ++i) {
    const long double before = w.balance;
    w.balance = w.balance + w.balance * w.r - w.m;
    if (i >= start) sum += before - w.balance;
  }
  return scope.finish(-sum);
}

}  // namespace tvmcalc::kernels
