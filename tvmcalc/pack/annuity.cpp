// fv, pv, pmt and nper: the annuity relation solved for one of its values.
#include <cmath>
#include <cstdarg>

#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

// Four variadic entries solve the annuity relation, each for a different value, through one shared
// body. An entry opens its va_list and passes a Solve value, which picks both the argument checks
// and the kernel. annuity checks the count before it reads the list, then runs the other checks
// and the kernel inside guarded. The first check that fails decides the error returned, so
// reordering them changes what callers see.
enum class Solve { fv, pv, pmt, nper };

// Arguments 4 and 5 (fv or pv, and type) default to 0.
constexpr double kDefaults[] = {0.0, 0.0};
// kMax - kMin must stay equal to the length of kDefaults, here 5 - 3 = 2.
constexpr std::uint32_t kMin = 3;
constexpr std::uint32_t kMax = 5;

// Inlined into each entry, where the arguments are read as plain loads.
[[gnu::always_inline]] inline Anyval* annuity(EfiCallContext* context, Solve solve,
                                              std::uint32_t count, va_list list) {
  if (Anyval* e = check_count(context, count, kMin, kMax)) return e;
  ScalarArgs<kMin, kMax> args(count, list);
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    if (Anyval* e = args.check_all(ctx, kDefaults)) return e;
    const double a = args.re(0);
    const double b = args.re(1);
    const double c = args.re(2);
    const double d = args.re(3);
    const double type = args.re(4);
    // Only here is the second argument not a number of periods, so it may be negative or
    // fractional but not zero.
    if (solve == Solve::nper) {
      if (b == 0.0) return error_value(ctx, msg::kNonzero, 2);
      // NaN <= -1.0 is false, so without this test a NaN would pass the range check below.
      if (std::isnan(a)) return invalid_operation_value(ctx);
      if (a <= -1.0) return error_value(ctx, msg::kGreaterThanMinusOne, 1);
    } else if (!is_positive_integer(b)) {
      return error_value(ctx, msg::kPositiveInteger, 2);
    }
    // NaN differs from both values and is rejected here too, so timing_of sees only 0 or 1.
    if (type != 0.0 && type != 1.0) return error_value(ctx, msg::kZeroOrOne, 5);
    kernels::PaymentTiming timing = timing_of(type);
    switch (solve) {
      case Solve::fv:
        return result_value(ctx, kernels::in_frame::fv(a, b, c, d, timing));
      case Solve::pv:
        return result_value(ctx, kernels::in_frame::pv(a, b, c, d, timing));
      case Solve::pmt:
        return result_value(ctx, kernels::in_frame::pmt(a, b, c, d, timing));
      case Solve::nper:
        return result_value(ctx, kernels::in_frame::nper(a, b, c, d, timing));
    }
    // Every Solve value returns from the switch; this only gives the lambda a result on the
    // remaining path.
    return nullptr;
  });
}

}  // namespace

Anyval* fv_entry(EfiCallContext* context, std::uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  Anyval* result = annuity(context, Solve::fv, count, list);
  // Failed checks come back as ordinary results, so the list is ended for them as well.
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
