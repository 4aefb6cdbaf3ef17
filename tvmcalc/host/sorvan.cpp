// The finder proper is the pack's numeric root finder; this wraps it in the
// host's value records and error values.
#include "tvmcalc/host/sorvan.h"

#include <cmath>

#include "tvmcalc/host/ivo_allocator.h"
#include "tvmcalc/host/parvel.h"
#include "tvmcalc/kernels/kernels.h"

namespace sorvan {

namespace {

// Lowest point of the search: a rate of −100 % and below has no meaning.
constexpr double kLowerBound = -1.0;

struct Sampler {
  parvel::EfiCallContext* context;
  RootFunction f;
  parvel::Anyval* error;

  tvmcalc::kernels::RootSample operator()(double x) {
    using Kind = tvmcalc::kernels::RootSample::Kind;
    parvel::Anyval* err = nullptr;
    parvel::scalar_val value = f(context, parvel::scalar_val{x, 0.0}, err);
    if (err != nullptr) {
      error = err;
      return {Kind::stop, 0.0L};
    }
    if (!std::isfinite(value.re)) return {Kind::outside, 0.0L};
    return {Kind::value, static_cast<long double>(value.re)};
  }
};

}  // namespace

parvel::Anyval* root_secant(parvel::EfiCallContext* context, RootFunction f,
                            parvel::aComplex* start, parvel::aComplex* tolerance) {
  Sampler sampler{context, f, nullptr};
  tvmcalc::kernels::RootResult found =
      tvmcalc::kernels::find_root(sampler, start->re, tolerance->re, kLowerBound);
  if (found.status == tvmcalc::kernels::Status::ok) {
    parvel::aComplex* out = nullptr;
    context->allocator->new_value(&out);
    if (out == nullptr) return parvel::as_any(&sError_OutOfMemory);
    out->re = found.root;
    out->im = 0.0;
    return parvel::as_any(out);
  }
  if (found.status == tvmcalc::kernels::Status::aborted && sampler.error != nullptr) {
    return sampler.error;
  }
  return parvel::mkError(context, "not converging", 0, 0);
}

}  // namespace sorvan
