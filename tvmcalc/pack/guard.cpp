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

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/kernels/float_scope.h"

namespace tvmcalc {

namespace {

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

namespace guard_detail {

parvel::Anyval* fault_value_of(parvel::EfiCallContext* context, unsigned faults) {
  return parvel::mkError(context, exception_name(code_of(faults)), 0, 0);
}

parvel::Anyval* thrown_text_value(parvel::EfiCallContext* context, const char* text) {
  return parvel::mkError(context, text, 0, 0);
}

parvel::Anyval* host_fault_value(parvel::EfiCallContext* context, std::uint32_t code) {
  return parvel::mkError(context, exception_name(code), 0, 0);
}

parvel::Anyval* out_of_memory_value() { return parvel::as_any(&sError_OutOfMemory); }

}  // namespace guard_detail

}  // namespace tvmcalc
