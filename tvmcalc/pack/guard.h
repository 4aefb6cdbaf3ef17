// The floating-point guard around an entry callback.
//
// While a guarded body runs, invalid operations, divisions by zero and
// overflows trap (x87 control word 0x372: round to nearest, 64-bit
// significand; the SSE unit likewise), and the first trapped fault ends the
// body and becomes an error value with index 0 whose text names the fault:
// "singularity", "floating point error" or "overflow". A text thrown as a
// const char* by anything the body calls becomes an error value of that text.
// On every way out the caller's floating-point environment, control and
// status, is put back as it was.
//
// A fault jumps back to the guard without unwinding, so a guarded body must
// keep nothing that needs a destructor in its own frame while it computes.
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
