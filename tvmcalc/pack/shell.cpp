// Argument shell helpers; see shell.h.
#include "tvmcalc/pack/shell.h"

#include <cmath>
#include <cstring>

#include "tvmcalc/host/ivo_allocator.h"
#include "tvmcalc/host/parvel.h"
#include "tvmcalc/pack/guard.h"

namespace tvmcalc {

using parvel::aArray;
using parvel::aComplex;
using parvel::tag_of;

Anyval* error_value(EfiCallContext* context, const char* text, int index) {
  ivo::IvoAllocator* allocator = context->allocator;
  return parvel::as_any(
      parvel::aError::mk(allocator, parvel::aString::mk(allocator, text), 0, index, nullptr));
}

// The three arithmetic faults go through their Windows codes to exception_name, so a fault found
// by a kernel reads the same as one found by the guard's flags.
Anyval* fault_value(EfiCallContext* context, kernels::Status status) {
  switch (status) {
    // Not a fault: result_value does not call this for ok, and such a call would end in the
    // unknown-exception text below.
    case kernels::Status::ok:
      break;
    case kernels::Status::singularity:
      return parvel::mkError(context, exception_name(kCodeFloatDivideByZero), 0, 0);
    case kernels::Status::invalid:
      return parvel::mkError(context, exception_name(kCodeFloatInvalid), 0, 0);
    case kernels::Status::overflow:
      return parvel::mkError(context, exception_name(kCodeFloatOverflow), 0, 0);
    case kernels::Status::not_converging:
    case kernels::Status::no_convergence:
    case kernels::Status::aborted:
      return error_value(context, msg::kNotConverging, 0);
  }
  return parvel::mkError(context, exception_name(0), 0, 0);
}

Anyval* invalid_operation_value(EfiCallContext* context) {
  return parvel::mkError(context, exception_name(kCodeFloatInvalid), 0, 0);
}

// Called only for a count outside the range, so one that is not below min must be above the
// maximum. With a range of 4 to 6, 3 gives kTooFew and 7 gives kTooMany.
Anyval* refuse_count(EfiCallContext* context, std::uint32_t count, std::uint32_t min) {
  return error_value(context, count < min ? msg::kTooFew : msg::kTooMany, 0);
}

// Slots from count on stay unset until fill_defaults. After the return the caller may only end its
// list, not read on from it.
void read_args(Args& args, std::uint32_t count, va_list list) {
  args.count = count;
  for (std::uint32_t i = 0; i < count; ++i) args.at[i] = va_arg(list, Anyval*);
}

Anyval* fill_defaults(EfiCallContext* context, Args& args, std::uint32_t min, std::uint32_t max,
                      const double* defaults) {
  // Starts at the first omitted argument, not at min. With min 3, max 6 and 4 given, at[4] and
  // at[5] take defaults[1] and defaults[2].
  if (Anyval* e = make_default_records(context, args.at, args.count, min, max, defaults)) return e;
  // Raised only once all the records exist, so that check_all_real then covers the defaults too.
  args.count = max;
  return nullptr;
}

Anyval* refuse_imaginary(EfiCallContext* context, const Anyval* const* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (Anyval* e = check_real(context, values[i], static_cast<int>(i) + 1)) return e;
  }
  return nullptr;
}

Anyval* refuse_scalar(EfiCallContext* context, const Anyval* value, int index) {
  std::uint32_t tag = tag_of(value);
  if (tag == parvel::kTagReference || tag == parvel::kTagClosure) {
    return error_value(context, msg::kIllegalContext, index);
  }
  return error_value(context, msg::kNonScalar, index);
}

Anyval* check_vector(EfiCallContext* context, const Anyval* value, int index, VectorKinds kinds) {
  std::uint32_t tag = tag_of(value);
  // The tag comes first, since cols means something only in an array. The number of rows is not
  // looked at, so an empty column passes.
  if (tag == parvel::kTagArray && reinterpret_cast<const aArray*>(value)->cols == 1) {
    return nullptr;
  }
  bool illegal = tag == parvel::kTagReference ||
                 (tag == parvel::kTagClosure && kinds == VectorKinds::standard);
  return error_value(context, illegal ? msg::kIllegalContext : msg::kMustBeVector, index);
}

Anyval* check_all_real(EfiCallContext* context, const Args& args) {
  return refuse_imaginary(context, args.at, args.count);
}

bool vector_has_imaginary(const Anyval* value, ImaginaryTest test) {
  const auto* array = reinterpret_cast<const aArray*>(value);
  // An array without imaginary storage is real throughout.
  if (array->im == nullptr) return false;
  for (std::uint32_t i = 0; i < array->rows; ++i) {
    if (is_imaginary(array->im[i], test)) return true;
  }
  return false;
}

bool vector_is_nested(const Anyval* value) {
  return (reinterpret_cast<const aArray*>(value)->flags & parvel::kArrayOfValues) != 0;
}

Flows vector_values(EfiCallContext* context, const Anyval* value) {
  const auto* array = reinterpret_cast<const aArray*>(value);
  // The span points into the argument's own storage without copying, so it must not be used after
  // the array is gone.
  if (array->re != nullptr) return {{array->re, array->rows}, true};
  // Leaves before the allocation, so a null pointer below can only mean that memory ran out, and
  // an empty vector is still ok.
  if (array->rows == 0) return {{}, true};
  auto* zeros = static_cast<double*>(
      context->allocator->allocate(sizeof(double) * array->rows, alignof(double)));
  if (zeros == nullptr) return {{}, false};
  // All-zero bytes are the double 0.0, so 3 rows become 24 cleared bytes that read as three zero
  // flows.
  std::memset(zeros, 0, sizeof(double) * array->rows);
  return {{zeros, array->rows}, true};
}

}  // namespace tvmcalc
