// The argument shell shared by the entry callbacks: counts, kinds, defaults,
// the common checks and the making of results and error values.
//
// Every helper that checks returns null when the argument passes and the
// error value of the refusal otherwise, so a callback reads as its list of
// checks in order: `if (auto* e = check(...)) return e;`.
#pragma once

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <span>
#include <utility>

#include "tvmcalc/host/anyval.h"
#include "tvmcalc/host/ivo_allocator.h"
#include "tvmcalc/host/parvel.h"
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
// when the allocator cannot make one. Inline, as the allocator's common
// case is: every call that computes ends here.
inline Anyval* number_value(EfiCallContext* context, double re, double im = 0.0) {
  parvel::aComplex* out = nullptr;
  context->allocator->new_value(&out);
  if (out == nullptr) return parvel::as_any(&sError_OutOfMemory);
  out->re = re;
  out->im = im;
  return parvel::as_any(out);
}

// The error value of a kernel's fault status, index 0.
Anyval* fault_value(EfiCallContext* context, kernels::Status status);

// A kernel result as a new number, or its fault as an error value.
inline Anyval* result_value(EfiCallContext* context, kernels::Result result) {
  if (!result.ok()) return fault_value(context, result.status);
  return number_value(context, result.value);
}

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

// The refusal of a count outside [min, max].
Anyval* refuse_count(EfiCallContext* context, std::uint32_t count, std::uint32_t min);

// Stage 1: the count. Null when `count` lies within [min, max].
inline Anyval* check_count(EfiCallContext* context, std::uint32_t count, std::uint32_t min,
                           std::uint32_t max) {
  if (count >= min && count <= max) return nullptr;
  return refuse_count(context, count, min);
}

// Reads `count` arguments from `list`. REQUIRES: count <= 8.
void read_args(Args& args, std::uint32_t count, va_list list);

// Stage 3's records: a new number record in each of `at[from]` ..
// `at[max - 1]`, holding the default of its argument (`defaults[0]` is that
// of argument min + 1), made in argument order. Null, or the out-of-memory
// value as soon as one cannot be made.
// `defaults` is a pointer, or an array whose size the compiler may use.
template <class Slot, class Defaults>
[[gnu::always_inline]] inline Anyval* make_default_records(EfiCallContext* context, Slot* at,
                                                           std::uint32_t from, std::uint32_t min,
                                                           std::uint32_t max,
                                                           const Defaults& defaults) {
  for (std::uint32_t i = from; i < max; ++i) {
    Anyval* value = number_value(context, defaults[i - min]);
    if (parvel::tag_of(value) != parvel::kTagNumber) return value;
    at[i] = value;
  }
  return nullptr;
}

// Stage 3: new number records for the omitted trailing arguments, from the
// defaults of arguments `min + 1` .. `max` (`defaults[0]` is that of argument
// min + 1). Null, or the out-of-memory value.
Anyval* fill_defaults(EfiCallContext* context, Args& args, std::uint32_t min, std::uint32_t max,
                      const double* defaults);

// The refusal of a scalar argument that is no number: tag 4 or 16 gives
// "illegal context", anything else "non-scalar value".
Anyval* refuse_scalar(EfiCallContext* context, const Anyval* value, int index);

// Stage 2 for scalar arguments, all at once: null when every value is a
// number, else the refusal of the first that is not.
template <std::size_t N>
Anyval* check_scalars(EfiCallContext* context, const Anyval* const (&values)[N]) {
  // One test for the whole call; the bits say which argument comes first.
  unsigned refused = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) {
    refused |= static_cast<unsigned>(parvel::tag_of(values[i]) != parvel::kTagNumber) << i;
  }
  if (refused == 0) return nullptr;
  const int first = std::countr_zero(refused);
  return refuse_scalar(context, values[first], first + 1);
}

// "must be real" for the first number, from the first, that has an
// imaginary part. REQUIRES: the values passed check_scalars.
Anyval* refuse_imaginary(EfiCallContext* context, const Anyval* const* values, std::size_t count);

template <std::size_t N>
Anyval* check_real_parts(EfiCallContext* context, const Anyval* const (&values)[N]) {
  // An imaginary part is 0 when its bits but the sign are; NaN is not 0.
  std::uint64_t parts = 0;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < N; ++i) {
    parts |= std::bit_cast<std::uint64_t>(reinterpret_cast<const parvel::aComplex*>(values[i])->im);
  }
  if ((parts << 1) == 0) return nullptr;
  return refuse_imaginary(context, values, N);
}

// What an omitted trailing argument reads as until stage 3 puts the record
// of its default in its place: a number 0, which passes every check, so the
// checks of a call run over all its argument slots at once.
inline constexpr parvel::aComplex kOmittedArgument{parvel::kTagNumber, 0.0, 0.0};

// The arguments of a callback of a variable count, Min to Max, that are all
// scalars: the given ones as passed, the omitted trailing ones as the
// records of their defaults once made (kOmittedArgument until then).
template <std::uint32_t Min, std::uint32_t Max>
class ScalarArgs {
  static_assert(Min <= Max && Max <= 8);

 public:
  // Reads the `count` arguments in `list`; nothing is checked. REQUIRES:
  // count passed check_count(Min, Max). Inlined into the callback that
  // started `list`, each count reads as plain loads.
  [[gnu::always_inline]] ScalarArgs(std::uint32_t count, va_list list) : m_count(count) {
    [&]<std::uint32_t... I>(std::integer_sequence<std::uint32_t, I...>) {
      (void)((count == Min + I && (take<Min + I>(list), true)) || ...);
    }
    (std::make_integer_sequence<std::uint32_t, Max - Min + 1>{});
  }

  // Stage 2: the kinds of the given arguments, from the first.
  Anyval* check_kinds(EfiCallContext* context) const { return check_scalars(context, m_at); }

  // Stage 3: a new number record for each omitted argument, holding its
  // default (`defaults[0]` is that of argument Min + 1), made in argument
  // order. Null, or the out-of-memory value as soon as one cannot be made.
  Anyval* make_defaults(EfiCallContext* context, const double (&defaults)[Max - Min]) {
    m_defaults = defaults;
    return make_default_records(context, m_at, m_count, Min, Max, defaults);
  }

  // "must be real" for the first argument with an imaginary part.
  // REQUIRES: check_kinds passed.
  Anyval* check_real(EfiCallContext* context) const { return check_real_parts(context, m_at); }

  // Stages 2 and 3, then "must be real", in that order.
  Anyval* check_all(EfiCallContext* context, const double (&defaults)[Max - Min]) {
    if (Anyval* e = check_kinds(context)) return e;
    if (Anyval* e = make_defaults(context, defaults)) return e;
    return check_real(context);
  }

  // The parts of argument i + 1. REQUIRES: check_kinds passed, and for an
  // omitted argument make_defaults. An omitted argument's value is its
  // default as given, the same number its new record holds, so that the
  // computation need not wait for the record just written.
  double re(std::uint32_t i) const {
    if (i >= m_count) return m_defaults[i - Min];
    return reinterpret_cast<const parvel::aComplex*>(m_at[i])->re;
  }
  double im(std::uint32_t i) const {
    return reinterpret_cast<const parvel::aComplex*>(m_at[i])->im;
  }

 private:
  template <std::uint32_t N>
  [[gnu::always_inline]] void take(va_list list) {
    for (std::uint32_t i = 0; i < N; ++i) m_at[i] = va_arg(list, const Anyval*);
    for (std::uint32_t i = N; i < Max; ++i)
      m_at[i] = reinterpret_cast<const Anyval*>(&kOmittedArgument);
  }

  const Anyval* m_at[Max];
  std::uint32_t m_count;
  const double* m_defaults = nullptr;
};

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
