// The argument shell shared by the entry callbacks: counts, kinds, defaults,
// the common checks and the making of results and error values.
//
// Every helper that checks returns null when the argument passes and the
// error value of the refusal otherwise, so a callback reads as its list of
// checks in order: `if (auto* e = check(...)) return e;`.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <span>

#include "tvmcalc/host/anyval.h"
#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc {

using parvel::Anyval;
using parvel::EfiCallContext;

// The messages of the pack's refusals.
namespace msg {
inline constexpr const char* kTooFew = "too few arguments";
inline constexpr const char* kTooMany = "too many arguments";
inline constexpr const char* kIllegalContext = "illegal context";
inline constexpr const char* kNonScalar = "non-scalar value";
inline constexpr const char* kMustBeVector = "must be vector";
inline constexpr const char* kMustBeReal = "must be real";
inline constexpr const char* kNotNested = "may not be nested";
inline constexpr const char* kPositiveInteger = "must be positive integer";
inline constexpr const char* kNonzero = "must be nonzero";
inline constexpr const char* kGreaterThanMinusOne = "must be greater than -1";
inline constexpr const char* kZeroOrOne = "must be either 0 or 1";
inline constexpr const char* kNotConverging = "not converging";
inline constexpr const char* kAtLeastZero = "must be >= 0";
inline constexpr const char* kNonnegative = "must be nonnegative";
inline constexpr const char* kPerAboveNper = "per must be less than nper";
inline constexpr const char* kStartAboveEnd = "start must be less than end";
inline constexpr const char* kStartAboveNper = "start cannot be greater than nper";
inline constexpr const char* kEndAboveNper = "end cannot be greater than nper";
inline constexpr const char* kPositive = "must be positive";
inline constexpr const char* kAboveZero = "must be greater than zero";
inline constexpr const char* kSignsNeeded =
    "must contain at least one positive value and one negative value";
}  // namespace msg

// The largest period number a walk accepts: a 32-bit signed count.
inline constexpr double kMaxPeriod = 2147483647.0;

// An error value of `text` at argument `index` (0: the call as a whole).
Anyval* error_value(EfiCallContext* context, const char* text, int index);

// A new number record holding `re + i·im`; the shared out-of-memory value
// when the allocator cannot make one.
Anyval* number_value(EfiCallContext* context, double re, double im = 0.0);

// The error value of a kernel's fault status, index 0.
Anyval* fault_value(EfiCallContext* context, kernels::Status status);

// A kernel result as a new number, or its fault as an error value.
Anyval* result_value(EfiCallContext* context, kernels::Result result);

// The error value of an invalid operation, "floating point error" with
// index 0. Under the guard an ordered comparison (<, <=, >, >=) of a NaN
// raises an invalid operation, which ends the call with this value whatever
// the later checks and the computation say. Bodies that name their own
// faults (FloatUnits::double_only) test an argument for NaN before each
// ordered comparison of it and return this value instead.
Anyval* invalid_operation_value(EfiCallContext* context);

// Arguments of a callback of a variable number of arguments, with the
// omitted trailing ones filled in from the defaults.
struct Args {
  Anyval* at[8];
  std::uint32_t count;
};

// Stage 1: the count. Null when `count` lies within [min, max].
Anyval* check_count(EfiCallContext* context, std::uint32_t count, std::uint32_t min,
                    std::uint32_t max);

// Reads `count` arguments from `list`. REQUIRES: count <= 8.
void read_args(Args& args, std::uint32_t count, va_list list);

// Stage 3: new number records for the omitted trailing arguments, from the
// defaults of arguments `min + 1` .. `max` (`defaults[0]` is that of argument
// min + 1). Null, or the out-of-memory value.
Anyval* fill_defaults(EfiCallContext* context, Args& args, std::uint32_t min, std::uint32_t max,
                      const double* defaults);

// The scalar arguments of a callback of a variable count, read as numbers.
struct Scalars {
  double re[8];
  double im[8];
};

// Stage 2 for a callback whose arguments are all scalars: reads the `count`
// arguments in `list`, checks their kinds from the first and takes their
// parts into out[0 .. count). Null, or the refusal. REQUIRES: count <= 8.
inline Anyval* read_given_scalars(EfiCallContext* context, std::uint32_t count, va_list list,
                                  Scalars& out);

// Stage 3 for such a callback: a new number record holding the default of
// each omitted trailing argument (count + 1 .. max; `defaults[0]` is that of
// argument min + 1), made in argument order and read into `out` as a given
// argument is. Null, or the out-of-memory value as soon as one cannot be
// made. A call that passes every argument makes none and costs one compare.
// REQUIRES: min <= count <= max <= 8.
inline Anyval* make_scalar_defaults(EfiCallContext* context, std::uint32_t count, std::uint32_t min,
                                    std::uint32_t max, const double* defaults, Scalars& out);

// Stages 2 and 3 in that order. REQUIRES: min <= count <= max <= 8.
inline Anyval* read_scalars(EfiCallContext* context, std::uint32_t count, va_list list,
                            std::uint32_t min, std::uint32_t max, const double* defaults,
                            Scalars& out) {
  if (Anyval* e = read_given_scalars(context, count, list, out)) return e;
  return make_scalar_defaults(context, count, min, max, defaults, out);
}

// "must be real" for the first of the `count` arguments, from the first,
// that has an imaginary part.
inline Anyval* check_real_parts(EfiCallContext* context, const Scalars& values,
                                std::uint32_t count);

// The refusal of a scalar argument that is no number: tag 4 or 16 gives
// "illegal context", anything else "non-scalar value".
Anyval* refuse_scalar(EfiCallContext* context, const Anyval* value, int index);

// Stage 2, a scalar argument: a number passes; see refuse_scalar.
inline Anyval* check_scalar(EfiCallContext* context, const Anyval* value, int index) {
  return parvel::tag_of(value) == parvel::kTagNumber ? nullptr
                                                     : refuse_scalar(context, value, index);
}

// How a vector argument treats the kinds it refuses.
enum class VectorKinds {
  standard,  // tags 4 and 16 are "illegal context"
  npv,       // only tag 4 is "illegal context"; tag 16 is "must be vector"
};

// Stage 2, a vector argument: an array of exactly one column passes.
Anyval* check_vector(EfiCallContext* context, const Anyval* value, int index,
                     VectorKinds kinds = VectorKinds::standard);

// The number's parts. REQUIRES: the value passed check_scalar.
inline double re_of(const Anyval* value) {
  return reinterpret_cast<const parvel::aComplex*>(value)->re;
}
inline double im_of(const Anyval* value) {
  return reinterpret_cast<const parvel::aComplex*>(value)->im;
}

// Read inline: they are the whole argument shell of the calls that need
// it to cost least.
inline Anyval* read_given_scalars(EfiCallContext* context, std::uint32_t count, va_list list,
                                  Scalars& out) {
  const Anyval* given[8];
  std::uint32_t numbers = 0;  // leading arguments that are numbers
  for (std::uint32_t i = 0; i < count; ++i) {
    given[i] = va_arg(list, Anyval*);
    if (numbers == i && parvel::tag_of(given[i]) == parvel::kTagNumber) ++numbers;
  }
  if (numbers < count) return refuse_scalar(context, given[numbers], static_cast<int>(numbers) + 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    out.re[i] = re_of(given[i]);
    out.im[i] = im_of(given[i]);
  }
  return nullptr;
}

// The records themselves, out of line: only calls that omit arguments get here.
Anyval* make_scalar_defaults_slow(EfiCallContext* context, std::uint32_t count, std::uint32_t min,
                                  std::uint32_t max, const double* defaults, Scalars& out);

inline Anyval* make_scalar_defaults(EfiCallContext* context, std::uint32_t count, std::uint32_t min,
                                    std::uint32_t max, const double* defaults, Scalars& out) {
  if (count >= max) return nullptr;
  return make_scalar_defaults_slow(context, count, min, max, defaults, out);
}

inline Anyval* check_real_parts(EfiCallContext* context, const Scalars& values,
                                std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (values.im[i] != 0.0) return error_value(context, msg::kMustBeReal, static_cast<int>(i) + 1);
  }
  return nullptr;
}

// "must be real" when the number has an imaginary part.
inline Anyval* check_real(EfiCallContext* context, const Anyval* value, int index) {
  return im_of(value) != 0.0 ? error_value(context, msg::kMustBeReal, index) : nullptr;
}

// Checks each argument from the first for an imaginary part.
Anyval* check_all_real(EfiCallContext* context, const Args& args);

// Vector checks. REQUIRES: the value passed check_vector.
bool vector_has_imaginary(const Anyval* value);
bool vector_is_nested(const Anyval* value);

// The real parts of a vector. A vector without real parts reads as zeros,
// which come from the allocator; an empty span with `ok` false when they
// cannot be had.
struct Flows {
  std::span<const double> values;
  bool ok;
};
Flows vector_values(EfiCallContext* context, const Anyval* value);

// True when `x` is a positive integer (any size). Raises no flag, NaN
// included: the test for a finite value comes before any comparison.
inline bool is_positive_integer(double x) {
  if (!std::isfinite(x) || !(x > 0.0)) return false;
  // Every double from 2^52 up is an integer; below, the conversion is exact.
  return x >= 4503599627370496.0 || static_cast<double>(static_cast<std::int64_t>(x)) == x;
}

// True when `x` is an integer from 1 to 2^31 − 1, the periods a walk accepts.
inline bool is_period(double x) { return is_positive_integer(x) && x <= kMaxPeriod; }

// The payment timing of a type that passed its 0-or-1 check.
inline kernels::PaymentTiming timing_of(double type) {
  return type == 1.0 ? kernels::PaymentTiming::start_of_period
                     : kernels::PaymentTiming::end_of_period;
}

}  // namespace tvmcalc
