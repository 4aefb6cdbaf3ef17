// npv, irr, mirr, fvc and fvadj: functions of a series of cash flows given
// as a one-column vector.
#include <cmath>
#include <complex>
#include <cstdarg>
#include <limits>
#include <span>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/host/sorvan.h"
#include "tvmcalc/pack/entries.h"
#include "tvmcalc/pack/guard.h"
#include "tvmcalc/pack/shell.h"

namespace tvmcalc {

namespace {

constexpr double kIrrDefaults[] = {0.1};
constexpr double kIrrTolerance = 0.00001;

// The flows of the irr search under way, read by its root function. One
// search per thread at a time.
thread_local std::span<const double> t_irr_flows;

parvel::scalar_val irr_root(EfiCallContext*, const parvel::scalar_val& x, Anyval*& err) {
  err = nullptr;
  // The finder's points are real: the sum there needs no frame of its own.
  if (x.im == 0.0) return {kernels::irr_value(t_irr_flows, x.re), 0.0};
  kernels::ComplexResult value = kernels::irr_root(t_irr_flows, {x.re, x.im});
  // Near −1 the discount factors leave the range of a double; the finder
  // takes such a point as one outside the domain.
  if (!value.ok()) return {std::numeric_limits<double>::quiet_NaN(), 0.0};
  return {value.value.real(), value.value.imag()};
}

bool has_both_signs(std::span<const double> values) {
  bool positive = false;
  bool negative = false;
  for (double v : values) {
    positive = positive || v > 0.0;
    negative = negative || v < 0.0;
  }
  return positive && negative;
}

// The common shape of npv, fvc and fvadj: a scalar, then the vector.
enum class Series { npv, fvc, fvadj };

Anyval* scalar_and_vector(EfiCallContext* ctx, Series series, Anyval* scalar, Anyval* vector) {
  if (Anyval* e = check_scalar(ctx, scalar, 1)) return e;
  VectorKinds kinds = series == Series::npv ? VectorKinds::npv : VectorKinds::standard;
  if (Anyval* e = check_vector(ctx, vector, 2, kinds)) return e;
  const ImaginaryTest test = series == Series::npv ? ImaginaryTest::bits : ImaginaryTest::compare;
  if (Anyval* e = check_real(ctx, scalar, 1, test)) return e;
  if (vector_has_imaginary(vector, test)) return error_value(ctx, msg::kMustBeReal, 2);
  if (vector_is_nested(vector)) return error_value(ctx, msg::kNotNested, 2);
  Flows flows = vector_values(ctx, vector);
  if (!flows.ok) return parvel::as_any(&sError_OutOfMemory);
  double x = re_of(scalar);
  switch (series) {
    case Series::npv:
      return result_value(ctx, kernels::npv(x, flows.values));
    case Series::fvc:
      return result_value(ctx, kernels::fvc(x, flows.values));
    case Series::fvadj:
      return result_value(ctx, kernels::in_frame::fvadj(x, flows.values));
  }
  return nullptr;
}

}  // namespace

// npv computes under the caller's floating-point settings, without the
// guard; a sum that is not finite still comes back as the fault's error value.
Anyval* npv_entry(EfiCallContext* context, Anyval* rate, Anyval* flows) {
  return scalar_and_vector(context, Series::npv, rate, flows);
}

Anyval* fvc_entry(EfiCallContext* context, Anyval* rate, Anyval* flows) {
  return guarded(context, [&](EfiCallContext* ctx) {
    return scalar_and_vector(ctx, Series::fvc, rate, flows);
  });
}

Anyval* fvadj_entry(EfiCallContext* context, Anyval* principal, Anyval* rates) {
  // The checks compare no NaN; the product is taken in double.
  return guarded<FloatUnits::double_only>(context, [&](EfiCallContext* ctx) {
    return scalar_and_vector(ctx, Series::fvadj, principal, rates);
  });
}

Anyval* irr_entry(EfiCallContext* context, std::uint32_t count, ...) {
  if (Anyval* e = check_count(context, count, 1, 2)) return e;
  Args args;
  va_list list;
  va_start(list, count);
  read_args(args, count, list);
  va_end(list);
  return guarded(context, [&](EfiCallContext* ctx) -> Anyval* {
    if (Anyval* e = check_vector(ctx, args.at[0], 1)) return e;
    if (args.count > 1) {
      if (Anyval* e = check_scalar(ctx, args.at[1], 2)) return e;
    }
    if (Anyval* e = fill_defaults(ctx, args, 1, 2, kIrrDefaults)) return e;
    Anyval* vector = args.at[0];
    if (vector_has_imaginary(vector)) return error_value(ctx, msg::kMustBeReal, 1);
    if (Anyval* e = check_real(ctx, args.at[1], 2)) return e;
    // Elements that are arrays have no value as flows.
    if (vector_is_nested(vector)) return error_value(ctx, msg::kNotNested, 1);
    Flows flows = vector_values(ctx, vector);
    if (!flows.ok) return parvel::as_any(&sError_OutOfMemory);
    if (!has_both_signs(flows.values)) return error_value(ctx, msg::kSignsNeeded, 1);
    t_irr_flows = flows.values;
    Anyval* tolerance = number_value(ctx, kIrrTolerance);
    if (parvel::tag_of(tolerance) != parvel::kTagNumber) return tolerance;
    return sorvan::root_secant(ctx, irr_root, reinterpret_cast<parvel::aComplex*>(args.at[1]),
                               reinterpret_cast<parvel::aComplex*>(tolerance));
  });
}

Anyval* mirr_entry(EfiCallContext* context, Anyval* flows, Anyval* finance_rate,
                   Anyval* reinvest_rate) {
  return guarded(context, [&](EfiCallContext* ctx) -> Anyval* {
    if (Anyval* e = check_vector(ctx, flows, 1)) return e;
    if (Anyval* e = check_scalar(ctx, finance_rate, 2)) return e;
    if (Anyval* e = check_scalar(ctx, reinvest_rate, 3)) return e;
    if (vector_has_imaginary(flows)) return error_value(ctx, msg::kMustBeReal, 1);
    if (Anyval* e = check_real(ctx, finance_rate, 2)) return e;
    if (Anyval* e = check_real(ctx, reinvest_rate, 3)) return e;
    if (vector_is_nested(flows)) return error_value(ctx, msg::kNotNested, 1);
    Flows values = vector_values(ctx, flows);
    if (!values.ok) return parvel::as_any(&sError_OutOfMemory);
    if (!has_both_signs(values.values)) return error_value(ctx, msg::kSignsNeeded, 1);
    return result_value(ctx,
                        kernels::mirr(values.values, re_of(finance_rate), re_of(reinvest_rate)));
  });
}

}  // namespace tvmcalc
