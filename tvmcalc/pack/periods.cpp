// ipmt, ppmt, cumint and cumprn: the interest and principal parts of level
// payments, found by walking the balance period by period.
#include <cstdarg>
#include <cstdint>

#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

// ipmt and ppmt: fv 0, type 0. cumint and cumprn: type 0.
constexpr double kPaymentDefaults[] = {0.0, 0.0};
constexpr double kRunDefaults[] = {0.0};

enum class Part { interest, principal };

bool is_type(double type) { return type == 0.0 || type == 1.0; }

Anyval* one_period(EfiCallContext* context, Part part, std::uint32_t count, va_list list) {
  if (Anyval* e = check_count(context, count, 4, 6)) return e;
  Args args;
  read_args(args, count, list);
  return guarded(context, [&](EfiCallContext* ctx) -> Anyval* {
    for (std::uint32_t i = 0; i < args.count; ++i) {
      if (Anyval* e = check_scalar(ctx, args.at[i], static_cast<int>(i) + 1)) return e;
    }
    if (Anyval* e = fill_defaults(ctx, args, 4, 6, kPaymentDefaults)) return e;
    if (Anyval* e = check_all_real(ctx, args)) return e;
    double rate = re_of(args.at[0]);
    double per = re_of(args.at[1]);
    double nper = re_of(args.at[2]);
    double type = re_of(args.at[5]);
    if (part == Part::interest) {
      if (rate < 0.0) return error_value(ctx, msg::kAtLeastZero, 1);
      if (!is_period(per)) return error_value(ctx, msg::kPositiveInteger, 2);
      if (per > nper) return error_value(ctx, msg::kPerAboveNper, 2);
      if (!is_period(nper)) return error_value(ctx, msg::kPositiveInteger, 3);
    } else {
      if (!is_period(per)) return error_value(ctx, msg::kPositiveInteger, 2);
      if (!is_period(nper)) return error_value(ctx, msg::kPositiveInteger, 3);
      if (per > nper) return error_value(ctx, msg::kPerAboveNper, 2);
    }
    if (!is_type(type)) return error_value(ctx, msg::kZeroOrOne, 6);
    auto p = static_cast<std::int64_t>(per);
    auto n = static_cast<std::int64_t>(nper);
    double pv = re_of(args.at[3]);
    double fv = re_of(args.at[4]);
    if (part == Part::interest) {
      return result_value(ctx, kernels::ipmt(rate, p, n, pv, fv, timing_of(type)));
    }
    return result_value(ctx, kernels::ppmt(rate, p, n, pv, fv, timing_of(type)));
  });
}

Anyval* run_of_periods(EfiCallContext* context, Part part, std::uint32_t count, va_list list) {
  // Count and defaults come before the guard here.
  if (Anyval* e = check_count(context, count, 5, 6)) return e;
  Args args;
  read_args(args, count, list);
  if (Anyval* e = fill_defaults(context, args, 5, 6, kRunDefaults)) return e;
  return guarded(context, [&](EfiCallContext* ctx) -> Anyval* {
    for (std::uint32_t i = 0; i < args.count; ++i) {
      if (Anyval* e = check_scalar(ctx, args.at[i], static_cast<int>(i) + 1)) return e;
    }
    if (Anyval* e = check_real(ctx, args.at[0], 1)) return e;
    double rate = re_of(args.at[0]);
    if (rate < 0.0) return error_value(ctx, msg::kNonnegative, 1);
    if (Anyval* e = check_real(ctx, args.at[1], 2)) return e;
    double nper = re_of(args.at[1]);
    if (!is_period(nper)) return error_value(ctx, msg::kPositiveInteger, 2);
    if (Anyval* e = check_real(ctx, args.at[2], 3)) return e;
    if (Anyval* e = check_real(ctx, args.at[3], 4)) return e;
    double start = re_of(args.at[3]);
    if (!is_period(start)) return error_value(ctx, msg::kPositiveInteger, 4);
    if (Anyval* e = check_real(ctx, args.at[4], 5)) return e;
    double end = re_of(args.at[4]);
    if (!is_period(end)) return error_value(ctx, msg::kPositiveInteger, 5);
    if (start > end) return error_value(ctx, msg::kStartAboveEnd, 4);
    if (start > nper) return error_value(ctx, msg::kStartAboveNper, 4);
    if (end > nper) return error_value(ctx, msg::kEndAboveNper, 5);
    if (Anyval* e = check_real(ctx, args.at[5], 6)) return e;
    double type = re_of(args.at[5]);
    if (!is_type(type)) return error_value(ctx, msg::kZeroOrOne, 6);
    auto n = static_cast<std::int64_t>(nper);
    auto first = static_cast<std::int64_t>(start);
    auto last = static_cast<std::int64_t>(end);
    double pv = re_of(args.at[2]);
    if (part == Part::interest) {
      return result_value(ctx, kernels::cumint(rate, n, pv, first, last, timing_of(type)));
    }
    return result_value(ctx, kernels::cumprn(rate, n, pv, first, last, timing_of(type)));
  });
}

}  // namespace

Anyval* ipmt_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = one_period(context, Part::interest, count, list);
  va_end(list);
  return result;
}

Anyval* ppmt_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = one_period(context, Part::principal, count, list);
  va_end(list);
  return result;
}

Anyval* cumint_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = run_of_periods(context, Part::interest, count, list);
  va_end(list);
  return result;
}

Anyval* cumprn_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = run_of_periods(context, Part::principal, count, list);
  va_end(list);
  return result;
}

}  // namespace tvmcalc
