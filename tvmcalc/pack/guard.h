// The floating-point guard around an entry callback.
//
// While a guarded body runs, every floating-point trap is masked and the
// arithmetic rounds to nearest (x87 with a 64-bit significand). An invalid
// operation, a division by zero or an overflow that the body raises ends as
// an error value with index 0 whose text names the fault: "singularity",
// "floating point error" or "overflow"; whatever the body returned is then
// dropped. Underflow, denormals and inexact results are no faults. A text
// thrown as a const char* by anything the body calls becomes an error value
// of that text, a host fault exception the error value of its code. On every
// way out the caller's floating-point environment, control and status, is
// put back as it was; no trap ever reaches the host.
//
// A body that explores values it may not use (a root search) must clear the
// flags of that exploration itself; the kernels do.
#pragma once

#include <cstdint>
#include <new>

#include "tvmcalc/host/anyval.h"
#include "tvmcalc/kernels/float_scope.h"

namespace tvmcalc {

// Windows exception codes of the three faults the guard traps.
inline constexpr std::uint32_t kCodeFloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kCodeFloatInvalid = 0xC0000090;
inline constexpr std::uint32_t kCodeFloatOverflow = 0xC0000091;

// The error text of a Windows exception code.
const char* exception_name(std::uint32_t code);

// What a guarded body computes with, and who names its faults.
//
// with_long_double: any body; the guard masks the traps of both units and
// sets the x87 unit's precision and rounding, so that even an x87 load that
// the compiler moves ahead of a kernel's own frame (an argument widened to
// long double) runs masked; it reads the fault flags of both units on the way
// out and names the fault of a body that raised one.
//
// double_only: a body in double arithmetic that names its own faults. It
// never touches the x87 unit, its checks compare no NaN (see
// check_ordered in shell.h) and its kernels (kernels::in_frame) turn the
// faults behind a result that is not finite into their status. The guard
// then only masks the traps and puts the caller's state back: one read of
// the SSE control register on the way in and one write on the way out.
enum class FloatUnits { double_only, with_long_double };

namespace guard_detail {

// The error value of the fault flags a body raised.
parvel::Anyval* fault_value_of(parvel::EfiCallContext* context, unsigned faults);
// The error value of a text or a host fault thrown by a body.
parvel::Anyval* thrown_text_value(parvel::EfiCallContext* context, const char* text);
parvel::Anyval* host_fault_value(parvel::EfiCallContext* context, std::uint32_t code);
parvel::Anyval* out_of_memory_value();

}  // namespace guard_detail

// Runs `f(context)` under the guard and returns its result, or the error
// value of the fault or thrown text that ended it.
template <FloatUnits Units = FloatUnits::with_long_double, class F>
[[gnu::always_inline]] inline parvel::Anyval* guarded(parvel::EfiCallContext* context, F&& f) {
  using kernels::detail::X87;
  using State =
      kernels::detail::FloatState<Units == FloatUnits::double_only ? X87::none : X87::full>;
  State state;
  state.enter();
  parvel::Anyval* result;
  try {
    result = f(context);
  } catch (const char* text) {
    State::reset_x87();
    state.leave();
    return guard_detail::thrown_text_value(context, text);
  } catch (const parvel::SE_FPE_Exception& fault) {
    State::reset_x87();
    state.leave();
    return guard_detail::host_fault_value(context, fault.code);
  } catch (const std::bad_alloc&) {
    state.leave();
    return guard_detail::out_of_memory_value();
  } catch (...) {
    State::reset_x87();
    state.leave();
    return guard_detail::host_fault_value(context, 0);
  }
  if constexpr (Units == FloatUnits::double_only) {
    state.leave();
  } else if (const unsigned faults = state.leave_with_faults()) {
    // Making the error value computes nothing, so it can come after the
    // caller's state is back.
    return guard_detail::fault_value_of(context, faults);
  }
  return result;
}

}  // namespace tvmcalc
