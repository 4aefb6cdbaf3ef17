// eff, nom, cnper and crate: closed forms of rate conversion and compound
// growth.
#include <cmath>

#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

// Kind and "must be real" checks of a call of fixed arguments, in order.
template <std::size_t N>
[[gnu::always_inline]] inline Anyval* check_numbers(EfiCallContext* ctx,
                                                    const Anyval* const (&values)[N]) {
  // Each pass covers the whole array before the next starts: a last argument that fails the first
  // pass is reported ahead of a first argument that would fail the second.
  if (Anyval* e = check_scalars(ctx, values)) return e;
  return check_real_parts(ctx, values);
}

// pv and fv of cnper and crate must be positive.
[[gnu::always_inline]] inline Anyval* check_positive(EfiCallContext* ctx, const Anyval* pv,
                                                     const Anyval* fv) {
  // pv is settled completely before fv is looked at, so pv = 0 with a NaN fv reports argument 2.
  // NaN needs its own test because NaN <= 0.0 is false.
  if (std::isnan(re_of(pv))) return invalid_operation_value(ctx);
  // The positions 2 and 3 are fixed here, so a caller must take pv and fv as its second and third
  // arguments.
  if (re_of(pv) <= 0.0) return error_value(ctx, msg::kPositive, 2);
  if (std::isnan(re_of(fv))) return invalid_operation_value(ctx);
  if (re_of(fv) <= 0.0) return error_value(ctx, msg::kPositive, 3);
  return nullptr;
}

}  // namespace

Anyval* eff_entry(EfiCallContext* context, Anyval* rate, Anyval* npery) {
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    const Anyval* const values[] = {rate, npery};
    if (Anyval* e = check_numbers(ctx, values)) return e;
    if (std::isnan(re_of(npery))) return invalid_operation_value(ctx);
    // npery need not be whole: 0.5 passes. The rate has no range check here and goes to the kernel
    // as it is.
    if (re_of(npery) <= 0.0) return error_value(ctx, msg::kPositive, 2);
    return result_value(ctx, kernels::in_frame::eff(re_of(rate), re_of(npery)));
  });
}

Anyval* nom_entry(EfiCallContext* context, Anyval* eff_rate, Anyval* npery) {
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    const Anyval* const values[] = {eff_rate, npery};
    if (Anyval* e = check_numbers(ctx, values)) return e;
    // npery is checked before eff_rate although it comes second, so eff_rate = -2 with npery = 0
    // reports argument 2, not 1.
    if (std::isnan(re_of(npery))) return invalid_operation_value(ctx);
    if (re_of(npery) <= 0.0) return error_value(ctx, msg::kPositive, 2);
    if (std::isnan(re_of(eff_rate))) return invalid_operation_value(ctx);
    // The limit itself is refused: -1 gives the error, -0.99 goes on to the kernel.
    if (re_of(eff_rate) <= -1.0) return error_value(ctx, msg::kGreaterThanMinusOne, 1);
    return result_value(ctx, kernels::in_frame::nom(re_of(eff_rate), re_of(npery)));
  });
}

Anyval* cnper_entry(EfiCallContext* context, Anyval* rate, Anyval* pv, Anyval* fv) {
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    const Anyval* const values[] = {rate, pv, fv};
    if (Anyval* e = check_numbers(ctx, values)) return e;
    // The rate is checked ahead of the amounts, so a rate of -1 with a negative pv reports
    // argument 1. A rate of 0 passes and is left to the kernel.
    if (std::isnan(re_of(rate))) return invalid_operation_value(ctx);
    if (re_of(rate) <= -1.0) return error_value(ctx, msg::kGreaterThanMinusOne, 1);
    if (Anyval* e = check_positive(ctx, pv, fv)) return e;
    return result_value(ctx, kernels::in_frame::cnper(re_of(rate), re_of(pv), re_of(fv)));
  });
}

Anyval* crate_entry(EfiCallContext* context, Anyval* nper, Anyval* pv, Anyval* fv) {
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) -> Anyval* {
    const Anyval* const values[] = {nper, pv, fv};
    if (Anyval* e = check_numbers(ctx, values)) return e;
    // Unlike the periods per year of eff and nom, nper must be a whole number, so 2.5 is refused
    // as argument 1 before pv and fv are examined.
    if (!is_positive_integer(re_of(nper))) return error_value(ctx, msg::kPositiveInteger, 1);
    if (Anyval* e = check_positive(ctx, pv, fv)) return e;
    return result_value(ctx, kernels::in_frame::crate(re_of(nper), re_of(pv), re_of(fv)));
  });
}

}  // namespace tvmcalc
