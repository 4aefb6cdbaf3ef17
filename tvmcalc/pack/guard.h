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

#include "tvmcalc/host/anyval.h"

namespace tvmcalc {

// Windows exception codes of the three faults the guard traps.
inline constexpr std::uint32_t kCodeFloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kCodeFloatInvalid = 0xC0000090;
inline constexpr std::uint32_t kCodeFloatOverflow = 0xC0000091;

// The error text of a Windows exception code.
const char* exception_name(std::uint32_t code);

using GuardedBody = parvel::Anyval* (*)(parvel::EfiCallContext* context, void* data);

// Runs `body(context, data)` under the guard and returns its result, or the
// error value of the fault or thrown text that ended it.
parvel::Anyval* run_guarded(parvel::EfiCallContext* context, GuardedBody body, void* data);

template <class F>
parvel::Anyval* guarded(parvel::EfiCallContext* context, F&& f) {
  return run_guarded(
      context,
      [](parvel::EfiCallContext* ctx, void* data) -> parvel::Anyval* {
        return (*static_cast<F*>(data))(ctx);
      },
      static_cast<void*>(&f));
}

}  // namespace tvmcalc
