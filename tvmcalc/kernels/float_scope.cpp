// Saving, setting and restoring the floating-point environment around a kernel.
//
// On x86 the common case is taken by hand: the caller's x87 control word and
// SSE control/status register are saved and replaced, and the kernel's
// flags are cleared again on the way out. That costs a few instructions
// where saving and loading the whole x87 environment costs hundreds of
// cycles. It relies on the caller having no x87 exception flag pending
// (otherwise the flags could not be put back as they were); when one is
// pending, the whole environment is saved and restored instead.
#include "tvmcalc/kernels/float_scope.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace tvmcalc::kernels::detail {

#if defined(__x86_64__) || defined(__i386__)
namespace {
// All exceptions masked, 64-bit significand, round to nearest.
constexpr unsigned short kKernelControlWord = 0x037F;
// SSE: all exceptions masked (bits 7-12), round to nearest, no flush to zero
// and no denormals-are-zero, flags clear.
constexpr unsigned kKernelMxcsr = 0x1F80;
constexpr unsigned short kX87Flags = 0x3F;
}  // namespace

FloatScope::FloatScope() noexcept {
  unsigned short status;
  __asm__ volatile("fnstsw %0" : "=m"(status));
  m_whole = (status & kX87Flags) != 0;
  if (m_whole) {
    std::feholdexcept(&m_saved);
  } else {
    __asm__ volatile("fnstcw %0" : "=m"(m_x87_control));
    m_mxcsr = _mm_getcsr();
  }
  __asm__ volatile("fldcw %0" : : "m"(kKernelControlWord));
  _mm_setcsr(kKernelMxcsr);
}

FloatScope::~FloatScope() {
  if (m_whole) {
    std::fesetenv(&m_saved);
    return;
  }
  __asm__ volatile("fnclex");
  __asm__ volatile("fldcw %0" : : "m"(m_x87_control));
  _mm_setcsr(m_mxcsr);
}
#else
FloatScope::FloatScope() noexcept {
  std::feholdexcept(&m_saved);
  std::fesetround(FE_TONEAREST);
}

FloatScope::~FloatScope() { std::fesetenv(&m_saved); }
#endif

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
