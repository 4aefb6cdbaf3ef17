// Placeholder bodies; the formulas follow.
#include "tvmcalc/kernels/kernels.h"

#include <limits>

namespace tvmcalc::kernels {
namespace {
// Quiet, so copying it or doing arithmetic on it raises no invalid flag and the NaN carries
// through to whatever is computed from it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Pairs the failure status with NaN rather than 0, so a caller that reads value without testing
// ok() cannot take it for an amount.
Result not_yet() { return {Status::invalid, kNaN}; }
}  // namespace

// The parameters are unnamed because the result does not depend on them: fv(0.004, 360, -1200,
// 150000, end_of_period) gives invalid with NaN.
Result fv(double, double, double, double, PaymentTiming) { return not_yet(); }
Result pv(double, double, double, double, PaymentTiming) { return not_yet(); }
Result pmt(double, double, double, double, PaymentTiming) { return not_yet(); }
Result nper(double, double, double, double, PaymentTiming) { return not_yet(); }
Result rate_root(double, double, double, double, PaymentTiming, double) { return not_yet(); }
Result rate(double, double, double, double, PaymentTiming, double, double) { return not_yet(); }
Result ipmt(double, std::int64_t, std::int64_t, double, double, PaymentTiming) { return not_yet(); }
Result ppmt(double, std::int64_t, std::int64_t, double, double, PaymentTiming) { return not_yet(); }
Result cumint(double, std::int64_t, double, std::int64_t, std::int64_t, PaymentTiming) {
  return not_yet();
}
Result cumprn(double, std::int64_t, double, std::int64_t, std::int64_t, PaymentTiming) {
  return not_yet();
}
// Returns a bare number with no status, so the 0 alone tells a caller nothing about success.
long double npvSum(double, std::span<const double>) { return 0; }
Result npv(double, std::span<const double>) { return not_yet(); }
// Uses the operator of std::complex and opens no floating-point frame, so flags raised by the
// division stay set for the caller. Example: (1+2i)/(3+4i) = (11+2i)/25 = 0.44+0.08i.
std::complex<double> complexDivide(std::complex<double> a, std::complex<double> b) { return a / b; }
// Only the real part is NaN; the imaginary part is 0, so test the status or the real part.
ComplexResult irr_root(std::span<const double>, std::complex<double>) {
  return {Status::invalid, {kNaN, 0}};
}
Result irr(std::span<const double>, double, double) { return not_yet(); }
Result mirr(std::span<const double>, double, double) { return not_yet(); }
Result fvc(double, std::span<const double>) { return not_yet(); }
Result fvadj(double, std::span<const double>) { return not_yet(); }
Result eff(double, double) { return not_yet(); }
Result nom(double, double) { return not_yet(); }
Result cnper(double, double, double) { return not_yet(); }
Result crate(double, double, double) { return not_yet(); }
Result dollarde(double, double) { return not_yet(); }
Result dollarfr(double, double) { return not_yet(); }
// f is never called, hence 0 evaluations. The status is no_convergence, not aborted, which is kept
// for a root function that stops the search.
RootResult find_root(RootFunction, double, double, double) {
  return {Status::no_convergence, kNaN, 0};
}

}  // namespace tvmcalc::kernels
