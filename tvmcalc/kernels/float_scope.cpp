// Saving, setting and restoring the floating-point environment around a kernel.
#include "tvmcalc/kernels/float_scope.h"

#include <cmath>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace tvmcalc::kernels::detail {

FloatScope::FloatScope() noexcept {
  // Saves control and status, clears the flags and masks every trap.
  std::feholdexcept(&m_saved);
  std::fesetround(FE_TONEAREST);
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_EXTENDED);
  _FPU_SETCW(cw);
#endif
}

FloatScope::~FloatScope() { std::fesetenv(&m_saved); }

Status classify_non_finite(double value) noexcept {
  if (std::fetestexcept(FE_DIVBYZERO)) return Status::singularity;
  if (std::fetestexcept(FE_OVERFLOW)) return Status::overflow;
  if (std::fetestexcept(FE_INVALID)) return Status::invalid;
  return std::isnan(value) ? Status::invalid : Status::overflow;
}

Result FloatScope::finish(long double value) const noexcept {
  const double narrowed = static_cast<double>(value);
  // Adding +0 turns a negative zero (an empty sum negated) into 0.
  if (std::isfinite(narrowed)) return {Status::ok, narrowed + 0.0};
  return {classify_non_finite(narrowed), narrowed};
}

}  // namespace tvmcalc::kernels::detail
