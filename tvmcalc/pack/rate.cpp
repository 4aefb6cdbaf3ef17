// rate: the rate per period at which the annuity balances, found by the
// host's root finder over the annuity relation.
#include <cmath>
#include <cstdarg>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/host/sorvan.h"
#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

// fv 0, type 0, guess 0.1.
constexpr double kDefaults[] = {0.0, 0.0, 0.1};
constexpr std::uint32_t kMin = 3;
constexpr std::uint32_t kMax = 6;
constexpr double kTolerance = 0.001;

// The inputs of the search under way, read by the root function. One search
// per thread at a time.
struct RateInputs {
  double nper;
  double pmt;
  double pv;
  double fv;
  kernels::PaymentTiming type;
};
thread_local RateInputs t_rate;

parvel::scalar_val rate_root(EfiCallContext* context, const parvel::scalar_val& x, Anyval*& err) {
  if (x.im != 0.0) {
    err = error_value(context, msg::kNotConverging, 0);
    return {0.0, 0.0};
  }
  err = nullptr;
  // The relation divided by (1 + r)^n for positive rates: the same roots, but
  // bounded however long the term, so the finder can search the whole axis.
  // A point where it has no finite value is one the finder avoids.
  return {
      kernels::rate_root_bounded(t_rate.nper, t_rate.pmt, t_rate.pv, t_rate.fv, t_rate.type, x.re),
      0.0};
}

}  // namespace

Anyval* rate_entry(EfiCallContext* context, std::uint32_t count, ...) {
  if (Anyval* e = check_count(context, count, kMin, kMax)) return e;
  Args args;
  va_list list;
  va_start(list, count);
  read_args(args, count, list);
  va_end(list);
  return guarded(context, [&](EfiCallContext* ctx) -> Anyval* {
    for (std::uint32_t i = 0; i < args.count; ++i) {
      if (Anyval* e = check_scalar(ctx, args.at[i], static_cast<int>(i) + 1)) return e;
    }
    if (Anyval* e = fill_defaults(ctx, args, kMin, kMax, kDefaults)) return e;
    if (Anyval* e = check_all_real(ctx, args)) return e;
    double nper = re_of(args.at[0]);
    double type = re_of(args.at[4]);
    if (!is_positive_integer(nper)) return error_value(ctx, msg::kPositiveInteger, 1);
    if (type != 0.0 && type != 1.0) return error_value(ctx, msg::kZeroOrOne, 5);
    t_rate =
        RateInputs{nper, re_of(args.at[1]), re_of(args.at[2]), re_of(args.at[3]), timing_of(type)};
    Anyval* tolerance = number_value(ctx, kTolerance);
    if (parvel::tag_of(tolerance) != parvel::kTagNumber) return tolerance;
    return sorvan::root_secant(ctx, rate_root, reinterpret_cast<parvel::aComplex*>(args.at[5]),
                               reinterpret_cast<parvel::aComplex*>(tolerance));
  });
}

}  // namespace tvmcalc
