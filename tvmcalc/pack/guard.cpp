// The guard computes with every trap masked and reads the fault flags at the
// end of the body: an invalid operation, a division by zero or an overflow
// raised by the body is a fault, reported as the trap of that fault would
// have been. A flag tells which faults happened but not their order; when a
// body raised several, a division by zero is named before an overflow and an
// overflow before an invalid operation, since the later faults of a body are
// usually consequences of the earlier ones (x/0 = inf, then inf − inf).
// The state is kept and put back as the kernels' frames do (float_scope.h):
// on a typical call nothing is written at all.
#include "tvmcalc/pack/guard.h"

#include <new>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/kernels/float_scope.h"

namespace tvmcalc {

namespace {

using FloatState = kernels::detail::FloatState<kernels::detail::X87::flags>;

std::uint32_t code_of(unsigned faults) {
  switch (kernels::detail::status_of_faults(faults)) {
    case kernels::Status::singularity:
      return kCodeFloatDivideByZero;
    case kernels::Status::overflow:
      return kCodeFloatOverflow;
    default:
      return kCodeFloatInvalid;
  }
}

}  // namespace

const char* exception_name(std::uint32_t code) {
  switch (code) {
    case 0xC000008E:
      return "singularity";
    case 0xC0000090:
      return "floating point error";
    case 0xC0000091:
      return "overflow";
    case 0x80000001:
      return "EXCEPTION_GUARD_PAGE";
    case 0x80000002:
      return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case 0x80000003:
      return "EXCEPTION_BREAKPOINT";
    case 0x80000004:
      return "EXCEPTION_SINGLE_STEP";
    case 0xC0000005:
      return "EXCEPTION_ACCESS_VIOLATION";
    case 0xC0000006:
      return "EXCEPTION_IN_PAGE_ERROR";
    case 0xC000001D:
      return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case 0xC0000025:
      return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case 0xC0000026:
      return "EXCEPTION_INVALID_DISPOSITION";
    case 0xC000008C:
      return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008D:
      return "EXCEPTION_FLT_DENORMAL_OPERAND";
    case 0xC000008F:
      return "EXCEPTION_FLT_INEXACT_RESULT";
    case 0xC0000092:
      return "EXCEPTION_FLT_STACK_CHECK";
    case 0xC0000093:
      return "EXCEPTION_FLT_UNDERFLOW";
    case 0xC0000094:
      return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case 0xC0000095:
      return "EXCEPTION_INT_OVERFLOW";
    case 0xC0000096:
      return "EXCEPTION_PRIV_INSTRUCTION";
    case 0xC00000FD:
      return "EXCEPTION_STACK_OVERFLOW";
    default:
      return "EXCEPTION_UNKNOWN_EXCEPTION";
  }
}

parvel::Anyval* run_guarded(parvel::EfiCallContext* context, GuardedBody body, void* data) {
  FloatState state;
  state.enter();
  parvel::Anyval* result;
  try {
    result = body(context, data);
  } catch (const char* text) {
    FloatState::reset_x87();
    state.leave();
    return parvel::mkError(context, text, 0, 0);
  } catch (const parvel::SE_FPE_Exception& fault) {
    FloatState::reset_x87();
    state.leave();
    return parvel::mkError(context, exception_name(fault.code), 0, 0);
  } catch (const std::bad_alloc&) {
    state.leave();
    return parvel::as_any(&sError_OutOfMemory);
  } catch (...) {
    FloatState::reset_x87();
    state.leave();
    return parvel::mkError(context, exception_name(0), 0, 0);
  }
  // Making the error value computes nothing, so it can come after the
  // caller's state is back.
  if (const unsigned faults = state.leave_with_faults()) {
    return parvel::mkError(context, exception_name(code_of(faults)), 0, 0);
  }
  return result;
}

}  // namespace tvmcalc
