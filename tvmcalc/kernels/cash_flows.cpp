// Series of cash flows: net present value, internal and modified internal
// rate of return, future value of a series and a principal grown by rates.
//
// Sums are carried in long double (fvadj's product, a rounding a step, in
// double). The discounted sums are taken by Horner's
// rule from the last flow, so each flow is multiplied by the rounded
// discount factor once per period it is discounted. Long series run as four
// interleaved chains in powers of y^4, which keeps the multiplier busy
// instead of waiting on one chain; should that overflow, the single chain is
// taken instead, since it can overflow only to an infinity of the right
// sign, never to NaN, and the root finder reads such an infinity as a sign.
#include <cmath>
#include <complex>

#include "tvmcalc/kernels/float_scope.h"
#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {

using detail::LongFloatScope;

namespace {

// Sum of flows[i]·y^i, i from 0, as one chain.
template <class T>
T horner_chain(std::span<const double> flows, T y) {
  T sum = 0;
  for (auto it = flows.rbegin(); it != flows.rend(); ++it) sum = sum * y + *it;
  return sum;
}

// The same sum, as four chains: chain k holds the flows k, k + 4, k + 8, ...
// in powers of y^4; the flows past the last whole block of four start chain 0.
template <class T>
T horner(std::span<const double> flows, T y) {
  constexpr std::size_t kChains = 4;
  const std::size_t blocks = flows.size() / kChains;
  if (blocks < 8) return horner_chain(flows, y);
  const T y2 = y * y;
  const T y4 = y2 * y2;
  T c0 = horner_chain(flows.subspan(blocks * kChains), y);
  T c1 = 0, c2 = 0, c3 = 0;
  for (std::size_t j = blocks; j-- > 0;) {
    const double* v = flows.data() + j * kChains;
    c0 = c0 * y4 + v[0];
    c1 = c1 * y4 + v[1];
    c2 = c2 * y4 + v[2];
    c3 = c3 * y4 + v[3];
  }
  const T sum = c0 + y * (c1 + y * (c2 + y * c3));
  if (std::isfinite(sum)) return sum;
  return horner_chain(flows, y);
}

template <class T>
std::complex<T> complex_divide(std::complex<T> a, std::complex<T> b) {
  const T ar = a.real(), ai = a.imag(), c = b.real(), d = b.imag();
  if (d == 0) return {ar == 0 ? T(0) : ar / c, ai == 0 ? T(0) : ai / c};
  if (c == 0) return {ai / d, -ar / d};
  if (std::abs(d) > std::abs(c)) {
    const T t = d / c;
    const T den = c + d * t;
    return {(ar + ai * t) / den, (ai - ar * t) / den};
  }
  const T t = c / d;
  const T den = c * t + d;
  return {(ar * t + ai) / den, (ai * t - ar) / den};
}

// Real part of a complex result leaves as the value; the imaginary part must
// be finite as well.
ComplexResult finish_complex(const LongFloatScope& scope, std::complex<long double> z) {
  const Result re = scope.finish(z.real());
  if (!re.ok()) return {re.status, {re.value, 0.0}};
  const Result im = scope.finish(z.imag());
  if (!im.ok()) return {im.status, {re.value, im.value}};
  return {Status::ok, {re.value, im.value}};
}

}  // namespace

std::complex<double> complexDivide(std::complex<double> a, std::complex<double> b) {
  LongFloatScope scope;
  return complex_divide(a, b);
}

long double npvSum(double rate, std::span<const double> values) {
  LongFloatScope scope;
  const long double growth = 1.0L + rate;
  long double d = 1.0L;
  long double sum = 0.0L;
  for (const double v : values) {
    d = d / growth;
    sum += d * v;
  }
  return sum;
}

Result npv(double rate, std::span<const double> flows) {
  LongFloatScope scope;
  if (flows.empty()) return scope.finish(0.0L);
  const long double growth = 1.0L + rate;
  // The first flow is already discounted once: sum (v_i·y^i)·y.
  const long double y = 1.0L / growth;
  return scope.finish(horner(flows, y) * y);
}

ComplexResult irr_root(std::span<const double> flows, std::complex<double> x) {
  LongFloatScope scope;
  if (x.imag() == 0.0) {
    const long double growth = 1.0L + x.real();
    if (growth == 0.0L && flows.size() < 2)
      return finish_complex(scope, {flows.empty() ? 0.0L : flows[0], 0.0L});
    return finish_complex(scope, {horner(flows, 1.0L / growth), 0.0L});
  }
  // At a point off the real axis: the running discount factor d = (1 + x)^i
  // divides each flow in turn.
  const std::complex<long double> step(1.0L + x.real(), x.imag());
  std::complex<long double> d(1.0L, 0.0L);
  std::complex<long double> sum(0.0L, 0.0L);
  for (const double v : flows) {
    sum += complex_divide(std::complex<long double>(v, 0.0L), d);
    d *= step;
  }
  return finish_complex(scope, sum);
}

double irr_value(std::span<const double> flows, double x) { return horner(flows, 1.0 / (1.0 + x)); }

Result irr(std::span<const double> flows, double guess, double tolerance) {
  LongFloatScope scope;
  auto value = [&](double x) {
    const long double sum = horner(flows, 1.0L / (1.0L + x));
    if (std::isnan(sum)) return RootSample{RootSample::Kind::outside, 0.0L};
    return RootSample{RootSample::Kind::value, sum};
  };
  const RootResult found = find_root(value, guess, tolerance);
  if (found.status != Status::ok) return {found.status, 0.0};
  return scope.finish(found.root);
}

Result mirr(std::span<const double> flows, double finance_rate, double reinvest_rate) {
  LongFloatScope scope;
  const auto n = static_cast<long double>(flows.size());
  // Positive flows reinvested at rr, the others financed at fr; each group is
  // summed on its own with the other group's places left at 0.
  const long double rr_growth = 1.0L + reinvest_rate;
  const long double fr_growth = 1.0L + finance_rate;
  long double d_r = 1.0L, d_f = 1.0L, positive = 0.0L, other = 0.0L;
  for (const double v : flows) {
    d_r = d_r / rr_growth;
    d_f = d_f / fr_growth;
    if (v > 0.0) {
      positive += d_r * v;
    } else {
      other += d_f * v;
    }
  }
  // ratio = −positive·(1 + rr)^n / (other·(1 + fr)); ratio^(1/(n−1)) − 1 is
  // taken through its logarithm, n·ln(1 + rr) added to that of the rest (no
  // power of its own, which would overflow long before the sum does), and
  // expm1, so that rates near 0 keep their digits.
  if (!(rr_growth > 0.0L) || std::isinf(rr_growth)) {
    // A base of 0 or below has no logarithm; its power, of a sign, may.
    const long double ratio = -positive * std::pow(rr_growth, n) / (other * fr_growth);
    return scope.finish(std::expm1(std::log(ratio) / (n - 1.0L)));
  }
  const long double log_ratio = std::log(-positive / (other * fr_growth)) +
                                n * std::log1p(static_cast<long double>(reinvest_rate));
  return scope.finish(std::expm1(log_ratio / (n - 1.0L)));
}

Result fvc(double rate, std::span<const double> flows) {
  LongFloatScope scope;
  const long double growth = 1.0L + rate;
  long double sum = 0.0L;
  for (const double v : flows) sum = sum * growth + v;
  return scope.finish(sum);
}

namespace {

// The product in long double, whose range holds what passes that of a
// double on the way (a principal near the largest double grown, then
// shrunk again).
Result fvadj_wide(double principal, std::span<const double> rates) {
  LongFloatScope scope;
  long double value = principal;
  for (const double r : rates) value = value + value * r;
  return scope.finish(value);
}

// F·(1 + r) is taken with one rounding a rate (fma), so the relative error
// of the whole product stays within a rounding per rate, however close a
// factor comes to 0. A product that leaves the range of a double on the
// way is taken again in the wider range.
template <class Frame>
Result fvadj_in(double principal, std::span<const double> rates) {
  Frame scope;
  double value = principal;
  for (const double r : rates) value = std::fma(value, r, value);
  if (!std::isfinite(value)) return fvadj_wide(principal, rates);
  return scope.finish(value);
}

}  // namespace

Result fvadj(double principal, std::span<const double> rates) {
  return fvadj_in<detail::FloatScope>(principal, rates);
}

namespace in_frame {
Result fvadj(double principal, std::span<const double> rates) {
  return fvadj_in<detail::CallerFrame>(principal, rates);
}
}  // namespace in_frame

}  // namespace tvmcalc::kernels
