// fv, pv, pmt and nper: the annuity relation solved for one of its values.
#include <cstdarg>

#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

enum class Solve { fv, pv, pmt, nper };

// Arguments 4 and 5 (fv or pv, and type) default to 0.
constexpr double kDefaults[] = {0.0, 0.0};
constexpr std::uint32_t kMin = 3;
constexpr std::uint32_t kMax = 5;

Anyval* annuity(EfiCallContext* context, Solve solve, std::uint32_t count, va_list list) {
  if (Anyval* e = check_count(context, count, kMin, kMax)) return e;
  Args args;
  read_args(args, count, list);
  return guarded(context, [&](EfiCallContext* ctx) -> Anyval* {
    for (std::uint32_t i = 0; i < args.count; ++i) {
      if (Anyval* e = check_scalar(ctx, args.at[i], static_cast<int>(i) + 1)) return e;
    }
    if (Anyval* e = fill_defaults(ctx, args, kMin, kMax, kDefaults)) return e;
    if (Anyval* e = check_all_real(ctx, args)) return e;
    double a = re_of(args.at[0]);
    double b = re_of(args.at[1]);
    double c = re_of(args.at[2]);
    double d = re_of(args.at[3]);
    double type = re_of(args.at[4]);
    if (solve == Solve::nper) {
      if (b == 0.0) return error_value(ctx, msg::kNonzero, 2);
      if (a <= -1.0) return error_value(ctx, msg::kGreaterThanMinusOne, 1);
    } else if (!is_positive_integer(b)) {
      return error_value(ctx, msg::kPositiveInteger, 2);
    }
    if (type != 0.0 && type != 1.0) return error_value(ctx, msg::kZeroOrOne, 5);
    kernels::PaymentTiming timing = timing_of(type);
    switch (solve) {
      case Solve::fv:
        return result_value(ctx, kernels::fv(a, b, c, d, timing));
      case Solve::pv:
        return result_value(ctx, kernels::pv(a, b, c, d, timing));
      case Solve::pmt:
        return result_value(ctx, kernels::pmt(a, b, c, d, timing));
      case Solve::nper:
        return result_value(ctx, kernels::nper(a, b, c, d, timing));
    }
    return nullptr;
  });
}

}  // namespace

Anyval* fv_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = annuity(context, Solve::fv, count, list);
  va_end(list);
  return result;
}

Anyval* pv_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = annuity(context, Solve::pv, count, list);
  va_end(list);
  return result;
}

Anyval* pmt_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = annuity(context, Solve::pmt, count, list);
  va_end(list);
  return result;
}

Anyval* nper_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = annuity(context, Solve::nper, count, list);
  va_end(list);
  return result;
}

}  // namespace tvmcalc
