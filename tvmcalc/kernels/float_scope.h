// The floating-point frame every kernel runs in: the caller's environment is
// kept and put back whole, the kernel computes with all traps masked and
// round-to-nearest (and a 64-bit x87 significand, so long double keeps its
// digits whatever precision the caller set), and a result that is not finite
// is classified from the exception flags the kernel raised.
//
// Reading the SSE control and status register (and the x87 status word)
// waits for every floating-point operation under way, some tens of cycles;
// writing the SSE register back with the value it had costs little. A frame
// therefore reads each register once on the way in, writes only where the
// state is not already as the kernel needs it (every trap masked, round to
// nearest, a 64-bit x87 significand, no fault flag pending), and on the way
// out writes the SSE register back whole unless it must read the fault
// flags; the x87 unit is put back only where the kernel changed it.
#ifndef TVMCALC_KERNELS_FLOAT_SCOPE_H
#define TVMCALC_KERNELS_FLOAT_SCOPE_H

#include <cfenv>
#include <cmath>
#include <cstdint>

#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels::detail {

#if defined(__x86_64__) || defined(__i386__)

// How much of the x87 unit a frame looks after: nothing (code in double
// arithmetic, which never touches it), its flags (a guard around code that
// may), or its flags and control word (code in long double).
enum class X87 { none, flags, full };

// The state of both units, taken on entry and put back on leave.
template <X87 Mode>
class FloatState {
 public:
  // Fault flags: invalid, zero-divide, overflow; the same bits in the x87
  // status word and the SSE register (FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW).
  static constexpr unsigned kFaults = 0x0Du;

  void enter() noexcept {
    m_csr = read_csr();
    // All SSE traps masked (bits 7-12), round to nearest, no flush-to-zero or
    // denormals-are-zero; the caller's flags stay, but for the faults.
    const unsigned wanted = 0x1F80u | (m_csr & 0x3Fu & ~kFaults);
    if (m_csr != wanted) write_csr(wanted);
    if (Mode == X87::none) return;
    m_x87_flags = read_x87_status() & 0x3F;
    if (m_x87_flags != 0) __asm__ volatile("fnclex" ::: "memory");
    if (Mode != X87::full) return;
    m_cw = read_x87_control();
    if ((m_cw & kX87Control) != (kX87Wanted & kX87Control)) {
      const unsigned short wanted_cw = kX87Wanted;
      __asm__ volatile("fldcw %0" : : "m"(wanted_cw));
    }
  }

  // The fault flags raised since enter().
  unsigned faults() const noexcept {
    if (Mode == X87::none) return read_csr() & kFaults;
    return (read_csr() | read_x87_status()) & kFaults;
  }

  // Puts the caller's state back. The SSE register is written back whole
  // rather than read first: a write of the register is cheap, a read waits
  // for every operation still under way.
  void leave() noexcept {
    if (Mode == X87::none) {
      write_csr(m_csr);
      return;
    }
    (void)leave_with_faults();
  }

  // Puts the caller's state back and says which fault flags were raised
  // since enter(), reading each register once.
  unsigned leave_with_faults() noexcept {
    const unsigned csr = read_csr();
    if (csr != m_csr) write_csr(m_csr);
    if (Mode == X87::none) return csr & kFaults;
    const unsigned short status = read_x87_status();
    const unsigned short flags = status & 0x3F;
    const unsigned raised = (csr | status) & kFaults;
    if (flags != m_x87_flags) {
      if (m_x87_flags == 0) {
        __asm__ volatile("fnclex" ::: "memory");
      } else {
        // x87 flags can be set only through the environment, which is
        // stored and loaded as it stands (the register stack included)
        // with the caller's flags in its status word.
        X87Environment env;
        __asm__ volatile("fnstenv %0" : "=m"(env));
        env.status = static_cast<unsigned short>((env.status & ~0x3F) | m_x87_flags);
        __asm__ volatile("fldenv %0" : : "m"(env));
      }
    }
    if (Mode == X87::full && (m_cw & kX87Control) != (kX87Wanted & kX87Control)) {
      __asm__ volatile("fldcw %0" : : "m"(m_cw));
    }
    return raised;
  }

  // Empties the x87 stack (after a body left by an exception), keeping the
  // control word the unit had; nothing when the frame leaves the unit alone.
  static void reset_x87() noexcept {
    if (Mode == X87::none) return;
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    __asm__ volatile("fninit" ::: "memory");
    __asm__ volatile("fldcw %0" : : "m"(cw));
  }

 private:
  // x87: all traps masked, 64-bit significand, round to nearest.
  static constexpr unsigned short kX87Wanted = 0x037F;
  static constexpr unsigned short kX87Control = 0x0F3F;

  // Both touch memory for the compiler, so that no load of an argument, and
  // so no arithmetic on it, moves out of the frame they enclose.
  static unsigned read_csr() noexcept {
    unsigned csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr) : : "memory");
    return csr;
  }
  static void write_csr(unsigned csr) noexcept {
    __asm__ volatile("ldmxcsr %0" : : "m"(csr) : "memory");
  }
  static unsigned short read_x87_control() noexcept {
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
  }
  static unsigned short read_x87_status() noexcept {
    unsigned short sw;
    __asm__ volatile("fnstsw %0" : "=a"(sw));
    return sw;
  }

  // The x87 environment as fnstenv stores it in 32-bit protected mode.
  struct X87Environment {
    unsigned short control, pad0, status, pad1;
    unsigned char rest[20];
  };

  unsigned m_csr = 0;
  unsigned short m_cw = 0;
  unsigned short m_x87_flags = 0;
};

#else

enum class X87 { none, flags, full };

template <X87 Mode>
class FloatState {
 public:
  static constexpr unsigned kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  void enter() noexcept {
    std::feholdexcept(&m_env);
    std::fesetround(FE_TONEAREST);
  }
  unsigned faults() const noexcept { return std::fetestexcept(kFaults); }
  unsigned leave_with_faults() noexcept {
    const unsigned raised = faults();
    std::fesetenv(&m_env);
    return raised;
  }
  void leave() noexcept { std::fesetenv(&m_env); }
  static void reset_x87() noexcept {}

 private:
  std::fenv_t m_env;
};

#endif

// The status of a set of fault flags: a division by zero is reported before
// an overflow, an overflow before an invalid operation, since the later
// faults are usually consequences of the earlier ones (x/0 = inf, then
// inf − inf = NaN). Ok when none is set.
inline Status status_of_faults(unsigned faults) noexcept {
  if ((faults & FE_DIVBYZERO) != 0) return Status::singularity;
  if ((faults & FE_OVERFLOW) != 0) return Status::overflow;
  if ((faults & FE_INVALID) != 0) return Status::invalid;
  return Status::ok;
}

// Status of a non-finite value from the flags raised so far. A non-finite
// value with no flag came in as an argument: NaN reads as invalid, an
// infinity as overflow.
Status classify_non_finite(double value) noexcept;
// The same from a given set of fault flags.
inline Status classify_non_finite(unsigned faults, double value) noexcept {
  const Status s = status_of_faults(faults);
  if (s != Status::ok) return s;
  return std::isnan(value) ? Status::invalid : Status::overflow;
}

// A result that may leave a kernel, or the status of its fault.
Result finish_value(double value) noexcept;

// A kernel's frame; Long true for a kernel that computes in long double.
template <bool Long>
class BasicFloatScope {
 public:
  BasicFloatScope() noexcept { m_state.enter(); }
  ~BasicFloatScope() { m_state.leave(); }
  BasicFloatScope(const BasicFloatScope&) = delete;
  BasicFloatScope& operator=(const BasicFloatScope&) = delete;

  // Narrows value to a double and says whether it may leave the kernel.
  // A negative zero leaves as 0.
  Result finish(double value) const noexcept { return finish_value(value); }
  Result finish(long double value) const noexcept requires Long {
    return finish_value(static_cast<double>(value));
  }

 private:
  FloatState<Long ? X87::full : X87::none> m_state;
};

using FloatScope = BasicFloatScope<false>;
using LongFloatScope = BasicFloatScope<true>;

// The frame of a double kernel run inside a frame its caller keeps: every
// trap masked, round to nearest, and no fault flag of the SSE unit pending
// when the kernel begins (the pack's guard for double bodies). Nothing is
// read or written on the way in or out; the kernel's faults travel in its
// status only, classified, for a result that is not finite, from the flags
// raised since the caller's frame began. The caller does not read the flags
// afterwards, so an intermediate fault of a finite result counts for nothing,
// as it does in a kernel's own frame.
class CallerFrame {
 public:
  Result finish(double value) const noexcept {
    if (std::isfinite(value)) return {Status::ok, value + 0.0};
    return {classify_non_finite(sse_faults(), value), value};
  }

  Result refuse(Status status) const noexcept { return {status, 0.0}; }

 private:
  static unsigned sse_faults() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    unsigned csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    return csr & 0x0Du;
#else
    return static_cast<unsigned>(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
#endif
  }
};

// Ends a kernel with a status that is no fault: the frame drops the flags of
// the steps that led there.
inline Result refuse(const FloatScope&, Status status) noexcept { return {status, 0.0}; }
inline Result refuse(const CallerFrame& frame, Status status) noexcept {
  return frame.refuse(status);
}

}  // namespace tvmcalc::kernels::detail

#endif  // TVMCALC_KERNELS_FLOAT_SCOPE_H
