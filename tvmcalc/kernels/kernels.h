// Numeric kernels of the time-value-of-money pack: the mathematics of the
// twenty worksheet functions over plain numbers, and the root finder that
// rate and irr use.
//
// The kernels know nothing of worksheet values, argument counts, messages or
// argument indexes: the entry callbacks make those checks and then call a
// kernel with numbers that satisfy the REQUIRES lines below. A kernel never
// throws and never lets a non-finite number out unreported: every result
// carries a Status, and the value is meaningful only when the status is ok.
//
// Floating point: each kernel saves the caller's floating-point environment,
// computes with every trap masked, round-to-nearest and (on x87) a 64-bit
// significand, classifies a non-finite result from the exception flags it
// raised, and restores the caller's environment (control and status) before
// it returns. It is therefore safe to call with traps enabled: no kernel
// raises a trap. Intermediate values are carried in long double where that
// keeps digits; results are doubles.
//
// Thread safety: every kernel is reentrant; none keeps state between calls.
#ifndef TVMCALC_KERNELS_KERNELS_H
#define TVMCALC_KERNELS_KERNELS_H

#include <complex>
#include <cstdint>
#include <span>
#include <type_traits>

namespace tvmcalc::kernels {

// Outcome of a kernel. The entry callbacks turn every status but ok into an
// error value with index 0.
enum class Status {
  ok,
  singularity,     // a division by zero made the result infinite: "singularity"
  invalid,         // an invalid operation (0/0, inf - inf, ...): "floating point error"
  overflow,        // the result is too large for a double: "overflow"
  not_converging,  // nper: the payment cannot balance the values: "not converging"
  no_convergence,  // find_root found no root within its iteration cap
  aborted,         // find_root: the root function stopped the search
};

struct [[nodiscard]] Result {
  Status status;
  double value;  // meaningful only when status is ok
  bool ok() const { return status == Status::ok; }
};

struct [[nodiscard]] ComplexResult {
  Status status;
  std::complex<double> value;
  bool ok() const { return status == Status::ok; }
};

// When the level payments fall within each period (the worksheet's "type").
enum class PaymentTiming { end_of_period = 0, start_of_period = 1 };

// ---------------------------------------------------------------------------
// Annuity relation. With P = (1 + rate)^nper the five values satisfy
//   pv·P + pmt·(1 + rate·type)·(P − 1)/rate + fv = 0
// and, at rate exactly 0, pv + pmt·nper + fv = 0. Money paid out is negative.

// REQUIRES: nper is a positive integer. Any rate; rate −1 makes P = 0.
Result fv(double rate, double nper, double pmt, double pv, PaymentTiming type);
// REQUIRES: nper is a positive integer. rate −1 divides by P = 0 (singularity).
Result pv(double rate, double nper, double pmt, double fv, PaymentTiming type);
// REQUIRES: nper is a positive integer.
Result pmt(double rate, double nper, double pv, double fv, PaymentTiming type);
// Number of periods; need not be an integer. Status not_converging when the
// payment cannot carry pv and fv to balance.
// REQUIRES: pmt != 0, rate > −1.
Result nper(double rate, double pmt, double pv, double fv, PaymentTiming type);

// ---------------------------------------------------------------------------
// Annuity rate.

// The root function of rate at the real point r, with n = trunc(nper):
//   pmt·(1 + r·type)·(P − 1)/r + pv·P + fv,  P = (1 + r)^n,
// and its limit pmt·n + pv + fv at r = 0 exactly. With type 1 it tends to 0
// as r approaches −1 without a root there; find_root does not take such a
// creep towards zero for a root.
// REQUIRES: nper >= 1.
Result rate_root(double nper, double pmt, double pv, double fv, PaymentTiming type, double r);

// The same root function in a form that stays bounded on r > −1: divided
// by (1 + r)^n where r > 0 (the same sign and roots, but no overflow however
// long the term or large the rate), as it is for r <= 0. No floating-point
// frame of its own, so a root finder can call it at every step: call it
// inside a kernel's frame or the pack's guard; a value that is not finite
// marks a point without a usable value.
// REQUIRES: nper >= 1.
double rate_root_bounded(double nper, double pmt, double pv, double fv, PaymentTiming type,
                         double r);

// Rate per period at which the annuity balances, searched by find_root from
// guess over the present value of all the flows (rate_root divided by
// (1 + r)^n: the same roots above −1, but no overflow for large rates). The
// answer is refined to about machine precision. Status no_convergence when
// no root is found.
// REQUIRES: nper is a positive integer, tolerance > 0.
Result rate(double nper, double pmt, double pv, double fv, PaymentTiming type, double guess,
            double tolerance);

// ---------------------------------------------------------------------------
// Interest and principal of periods: the values of the walk of the balance
// period by period, with M = rate·(pv·P + fv)/((1 + rate·type)·(P − 1)) the
// payment as an amount, computed in closed form (a period costs the same
// whatever its number, and no rounding error grows with it). Results are
// cash flows (negated interest/principal).

// Interest of period per. REQUIRES: rate >= 0, 1 <= per <= nper. Rate 0 gives 0.
Result ipmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type);
// Principal of period per. REQUIRES: 1 <= per <= nper; any rate.
Result ppmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type);
// Interest of periods start..end, fv taken as 0.
// REQUIRES: rate >= 0, 1 <= start <= end <= nper.
Result cumint(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type);
// Principal of periods start..end, fv taken as 0.
// REQUIRES: rate >= 0, 1 <= start <= end <= nper.
Result cumprn(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type);

// ---------------------------------------------------------------------------
// Cash-flow series. Flows of npv, mirr and fvc fall at the ends of periods
// 1..n; those of irr at times 0..n−1.

// Sum of values[i]/(1 + rate)^(i+1): the discount factor is divided by
// (1 + rate) once per element. A building block without a status, like
// complexDivide below: it raises no trap, but its value may be infinite or
// NaN (rate −1); the kernels that use such sums report that.
long double npvSum(double rate, std::span<const double> values);

// Net present value. Rate −1 gives singularity. Any flows, an empty span gives 0.
Result npv(double rate, std::span<const double> flows);

// Complex quotient a/b, by the scaled method that divides by the larger of
// |re b| and |im b|; a zero part of b is handled on its own. No status: b = 0
// gives infinities or NaN (without a trap).
std::complex<double> complexDivide(std::complex<double> a, std::complex<double> b);

// irr's root function: sum of flows[i]/(1 + x)^i at the (possibly complex)
// point x. REQUIRES: nothing; 1 + x = 0 gives singularity.
ComplexResult irr_root(std::span<const double> flows, std::complex<double> x);

// The same sum at a real point, in double and without a floating-point
// frame of its own, for a root search that calls it at every step: call it
// inside a kernel's frame or the pack's guard. A value that is not finite
// marks a point without a usable value (1 + x = 0 included).
double irr_value(std::span<const double> flows, double x);

// Internal rate of return, searched by find_root from guess within tolerance.
// REQUIRES: flows hold at least one positive and one negative element,
// tolerance > 0.
Result irr(std::span<const double> flows, double guess, double tolerance);

// Modified internal rate of return.
// REQUIRES: flows hold at least one positive and one negative element (so
// there are at least two).
Result mirr(std::span<const double> flows, double finance_rate, double reinvest_rate);

// Value of the series at the time of its last flow: S = S·(1 + rate) + v.
Result fvc(double rate, std::span<const double> flows);

// A principal grown by a series of rates: F = F·(1 + r).
Result fvadj(double principal, std::span<const double> rates);

// ---------------------------------------------------------------------------
// Rate conversion and compound growth.

// (1 + rate/npery)^npery − 1. REQUIRES: npery > 0.
Result eff(double rate, double npery);
// ((1 + eff_rate)^(1/npery) − 1)·npery. REQUIRES: npery > 0, eff_rate > −1.
Result nom(double eff_rate, double npery);
// ln(fv/pv)/ln(1 + rate). REQUIRES: rate > −1, pv > 0, fv > 0. Rate 0 gives
// singularity (invalid when pv == fv as well).
Result cnper(double rate, double pv, double fv);
// (fv/pv)^(1/nper) − 1. REQUIRES: nper a positive integer, pv > 0, fv > 0.
Result crate(double nper, double pv, double fv);

// ---------------------------------------------------------------------------
// Fractional prices. The fraction (denominator) is truncated towards zero to
// a 32-bit integer f; the digits after the point count parts of f.

struct [[nodiscard]] Denominator {
  Status status;  // invalid when the fraction is not finite or |trunc| >= 2^31
  std::int32_t value;
};
// The fraction truncated towards zero, for the caller's f <= 0 check.
Denominator price_denominator(double fraction);

// REQUIRES: price_denominator(fraction) is ok with a value >= 1 (a bad
// fraction still gives invalid rather than a wrong number).
Result dollarde(double fractional_price, double fraction);
Result dollarfr(double decimal_price, double fraction);

// ---------------------------------------------------------------------------
// The closed forms above for a caller that keeps the floating-point frame
// itself (the pack's guard): every trap masked, round to nearest, and the
// fault flags read once on its way out. The same results, without a frame of
// their own, so a call pays for one frame only. A fault an intermediate step
// raises stays raised for the caller; a status that is no fault (nper's
// not_converging) drops the fault flags, as the kernel's own frame would.
// REQUIRES: the frame described above is open; the same as each kernel above.
namespace in_frame {
Result fv(double rate, double nper, double pmt, double pv, PaymentTiming type);
Result pv(double rate, double nper, double pmt, double fv, PaymentTiming type);
Result pmt(double rate, double nper, double pv, double fv, PaymentTiming type);
Result nper(double rate, double pmt, double pv, double fv, PaymentTiming type);
Result ipmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type);
Result ppmt(double rate, std::int64_t per, std::int64_t nper, double pv, double fv,
            PaymentTiming type);
Result cumint(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type);
Result cumprn(double rate, std::int64_t nper, double pv, std::int64_t start, std::int64_t end,
              PaymentTiming type);
Result eff(double rate, double npery);
Result nom(double eff_rate, double npery);
Result cnper(double rate, double pv, double fv);
Result crate(double nper, double pv, double fv);
Result dollarde(double fractional_price, double fraction);
Result dollarfr(double decimal_price, double fraction);
Result fvadj(double principal, std::span<const double> rates);
}  // namespace in_frame

// ---------------------------------------------------------------------------
// Root finder.

// One value of the function whose root is sought.
struct RootSample {
  enum class Kind {
    value,    // value holds f(x)
    outside,  // f has no usable value at x: treat x as outside the domain
    stop,     // end the search; the caller keeps its own error
  };
  Kind kind;
  long double value;
};

// Non-owning reference to a callable RootSample(double). The callable must
// outlive the reference.
class RootFunction {
 public:
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, RootFunction>)
      RootFunction(F& f)  // NOLINT: implicit by design
      : m_object(&f),
        m_call([](void* object, double x) { return (*static_cast<F*>(object))(x); }) {}
  RootSample operator()(double x) const { return m_call(m_object, x); }

 private:
  void* m_object;
  RootSample (*m_call)(void*, double);
};

struct [[nodiscard]] RootResult {
  Status status;  // ok, no_convergence or aborted
  double root;    // meaningful only when status is ok
  int evaluations;
};

// Finds a root of f in the domain x > lower_bound, starting with secant steps
// from guess. When a step leaves the domain, stops shrinking or meets values
// f cannot give, it falls back to bracketing the root (widening around the
// best point seen) and bisection-safeguarded interpolation. The root is
// refined to about machine precision; a point counts as the root only where
// f is exactly 0 or changes sign beside it. tolerance is the width within
// which a search that cannot refine further (budget spent, no value inside
// the bracket, secant steps stalled) still reports the root it holds. Every
// search ends within a cap of 400 evaluations of f. f is called inside the
// kernel's floating-point frame (traps masked).
// REQUIRES: tolerance > 0. A guess that is not finite or lies at or below
// lower_bound is replaced by lower_bound + 1.
RootResult find_root(RootFunction f, double guess, double tolerance, double lower_bound = -1.0);

}  // namespace tvmcalc::kernels

#endif  // TVMCALC_KERNELS_KERNELS_H
