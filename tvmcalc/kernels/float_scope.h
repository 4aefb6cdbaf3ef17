// The floating-point frame every kernel runs in: the caller's environment is
// saved and restored whole, the kernel computes with all traps masked and
// round-to-nearest (and a 64-bit x87 significand, so long double keeps its
// digits whatever precision the caller set), and a result that is not finite
// is classified from the exception flags the kernel raised.
#ifndef TVMCALC_KERNELS_FLOAT_SCOPE_H
#define TVMCALC_KERNELS_FLOAT_SCOPE_H

#include <cfenv>

#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels::detail {

class FloatScope {
 public:
  FloatScope() noexcept;
  ~FloatScope();
  FloatScope(const FloatScope&) = delete;
  FloatScope& operator=(const FloatScope&) = delete;

  // Narrows value to a double and says whether it may leave the kernel.
  // A negative zero leaves as 0.
  Result finish(long double value) const noexcept;

 private:
  std::fenv_t m_saved;
  bool m_whole = true;  // the whole environment was saved in m_saved
  unsigned short m_x87_control = 0;
  unsigned m_mxcsr = 0;
};

// Status of a non-finite value from the flags raised so far: a division by
// zero is reported before an overflow, an overflow before an invalid
// operation, since the later faults are usually consequences of the earlier
// ones (x/0 = inf, then inf - inf = NaN). A non-finite value with no flag
// came in as an argument: NaN reads as invalid, an infinity as overflow.
Status classify_non_finite(double value) noexcept;

}  // namespace tvmcalc::kernels::detail

#endif  // TVMCALC_KERNELS_FLOAT_SCOPE_H
