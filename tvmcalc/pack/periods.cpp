// ipmt, ppmt, cumint and cumprn: the interest and principal parts of level
// payments, found by walking the balance period by period.
#include <cmath>
#include <cstdarg>
#include <cstdint>

#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

// ipmt and ppmt: fv 0, type 0. cumint and cumprn: type 0.
constexpr double kPaymentDefaults[] = {0.0, 0.0};
// One entry, for argument 6 alone: make_defaults takes an array of exactly Max - Min elements, so
// its size is tied to the 5 and 6 in run_of_periods. ScalarArgs keeps a pointer to it, so it must
// outlive the call.
constexpr double kRunDefaults[] = {0.0};

// Picks the kernel in both helpers, and in one_period the set and order of the checks as well.
enum class Part { interest, principal };

bool is_type(double type) { return type == 0.0 || type == 1.0; }

// Inlined into each entry, where the arguments are read as plain loads.
[[gnu::always_inline]] inline Anyval* one_period(EfiCallContext* context, Part part,
                                                 std::uint32_t count, va_list list) {
  // The constructor below fills its slots only for a count from 4 to 6, so any other count has to
  // leave here first.
  if (Anyval* e = check_count(context, count, 4, 6)) return e;
  ScalarArgs<4, 6> args(count, list);
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    if (Anyval* e = args.check_all(ctx, kPaymentDefaults)) return e;
    const double rate = args.re(0);
    const double per = args.re(1);
    const double nper = args.re(2);
    const double type = args.re(5);
    // The order decides which refusal is reported. With per 5 and nper 2.5, ipmt compares first
    // and gives kPerAboveNper at argument 2, while ppmt gives kPositiveInteger at argument 3. Only
    // ipmt looks at the rate; ppmt hands it to the kernel as it is.
    if (part == Part::interest) {
      if (std::isnan(rate)) return invalid_operation_value(ctx);
      if (rate < 0.0) return error_value(ctx, msg::kAtLeastZero, 1);
      if (!is_period(per)) return error_value(ctx, msg::kPositiveInteger, 2);
      // Needed because the comparison with per comes before is_period(nper). per needs no such
      // test, as is_period has already refused a NaN there.
      if (std::isnan(nper)) return invalid_operation_value(ctx);
      if (per > nper) return error_value(ctx, msg::kPerAboveNper, 2);
      if (!is_period(nper)) return error_value(ctx, msg::kPositiveInteger, 3);
    } else {
      if (!is_period(per)) return error_value(ctx, msg::kPositiveInteger, 2);
      if (!is_period(nper)) return error_value(ctx, msg::kPositiveInteger, 3);
      if (per > nper) return error_value(ctx, msg::kPerAboveNper, 2);
    }
    if (!is_type(type)) return error_value(ctx, msg::kZeroOrOne, 6);
    // Both values passed is_period, so they are whole numbers from 1 to 2147483647 and the
    // conversions are exact.
    const auto p = static_cast<std::int64_t>(per);
    const auto n = static_cast<std::int64_t>(nper);
    const double pv = args.re(3);
    const double fv = args.re(4);
    if (part == Part::interest) {
      return result_value(ctx, kernels::in_frame::ipmt(rate, p, n, pv, fv, timing_of(type)));
    }
    return result_value(ctx, kernels::in_frame::ppmt(rate, p, n, pv, fv, timing_of(type)));
  });
}

// Inlined into each entry, where the arguments are read as plain loads.
[[gnu::always_inline]] inline Anyval* run_of_periods(EfiCallContext* context, Part part,
                                                     std::uint32_t count, va_list list) {
  // Count and defaults come before the guard here, so the default's record
  // is made before the kinds of the given arguments are checked.
  if (Anyval* e = check_count(context, count, 5, 6)) return e;
  ScalarArgs<5, 6> args(count, list);
  // Running out of memory here is returned even when a given argument is of the wrong kind.
  if (Anyval* e = args.make_defaults(context, kRunDefaults)) return e;
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    if (Anyval* e = args.check_kinds(ctx)) return e;
    // Takes the argument number from 1, while im counts from 0. Testing one argument at a time
    // keeps the refusals in argument order: a rate of -0.1 with an nper of 12+1i is refused for
    // the rate at 1, where a test of all the imaginary parts up front would name argument 2.
    auto check_real_at = [&](int index) -> Anyval* {
      return args.im(index - 1) != 0.0 ? error_value(ctx, msg::kMustBeReal, index) : nullptr;
    };
    if (Anyval* e = check_real_at(1)) return e;
    const double rate = args.re(0);
    if (std::isnan(rate)) return invalid_operation_value(ctx);
    if (rate < 0.0) return error_value(ctx, msg::kNonnegative, 1);
    if (Anyval* e = check_real_at(2)) return e;
    const double nper = args.re(1);
    if (!is_period(nper)) return error_value(ctx, msg::kPositiveInteger, 2);
    if (Anyval* e = check_real_at(3)) return e;
    if (Anyval* e = check_real_at(4)) return e;
    const double start = args.re(3);
    if (!is_period(start)) return error_value(ctx, msg::kPositiveInteger, 4);
    if (Anyval* e = check_real_at(5)) return e;
    const double end = args.re(4);
    if (!is_period(end)) return error_value(ctx, msg::kPositiveInteger, 5);
    if (start > end) return error_value(ctx, msg::kStartAboveEnd, 4);
    // Must stay ahead of the test of end: once start <= end holds, a start above nper puts end
    // above it too, and this refusal could never be reached. With nper 6, a run 8 to 9 is refused
    // at argument 4 and a run 4 to 9 at argument 5.
    if (start > nper) return error_value(ctx, msg::kStartAboveNper, 4);
    if (end > nper) return error_value(ctx, msg::kEndAboveNper, 5);
    if (Anyval* e = check_real_at(6)) return e;
    const double type = args.re(5);
    if (!is_type(type)) return error_value(ctx, msg::kZeroOrOne, 6);
    const auto n = static_cast<std::int64_t>(nper);
    const auto first = static_cast<std::int64_t>(start);
    const auto last = static_cast<std::int64_t>(end);
    const double pv = args.re(2);
    if (part == Part::interest) {
      return result_value(ctx,
                          kernels::in_frame::cumint(rate, n, pv, first, last, timing_of(type)));
    }
    return result_value(ctx, kernels::in_frame::cumprn(rate, n, pv, first, last, timing_of(type)));
  });
}

}  // namespace

Anyval* ipmt_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  // The argument pointers are copied out of list before the guarded body starts, and every refusal
  // comes back as a value, so va_end is reached on each path.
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
  // cumint and cumprn share one sequence of checks, so the same bad arguments get the same refusal
  // from both.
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
