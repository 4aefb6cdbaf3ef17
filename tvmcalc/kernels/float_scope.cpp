// Classifying a kernel's result; the frame itself lives in the header.
#include "tvmcalc/kernels/float_scope.h"

#include <cmath>

namespace tvmcalc::kernels::detail {

Status classify_non_finite(double value) noexcept {
  const Status s = status_of_faults(
      static_cast<unsigned>(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID)));
  if (s != Status::ok) return s;
  return std::isnan(value) ? Status::invalid : Status::overflow;
}

Result finish_value(double value) noexcept {
  // Adding +0 turns a negative zero (an empty sum negated) into 0.
  if (std::isfinite(value)) return {Status::ok, value + 0.0};
  return {classify_non_finite(value), value};
}

}  // namespace tvmcalc::kernels::detail
