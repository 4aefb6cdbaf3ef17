// The pack's own e^x, e^x − 1 and ln(1 + x) against the library's
// long-double ones (64-bit significands: a double's error read to 1/2048 of
// a unit), and the arguments they leave to the library.
#include "tvmcalc/kernels/elementary.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tvmcalc::kernels::detail {
namespace {

// |got − exact| in units of the last place of a double at the exact value.
double ulps(double got, long double exact) {
  if (exact == 0.0L) return got == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  int e = 0;
  std::frexp(static_cast<double>(exact), &e);
  return static_cast<double>(std::fabs(got - exact) / std::ldexp(1.0L, e - 53));
}

// Exponents over the whole range: log-uniform magnitudes from 1e-20 to 708
// of either sign, the edges of the table's intervals (multiples of
// ln 2/256, where the reduced argument is at its largest and e^x − 1 at
// its most cancelling), and the ends of the range.
std::vector<double> exponents() {
  std::vector<double> xs = {0.0, -0.0, 1e-300, -1e-300, 708.0, -708.0, 0.5, -0.5};
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> log_magnitude(std::log(1e-20), std::log(708.0));
  for (int i = 0; i < 200000; ++i) {
    const double x = std::exp(log_magnitude(rng));
    xs.push_back((rng() & 1) != 0 ? x : -x);
  }
  const double step = std::log(2.0) / 256.0;
  for (int j = -1200; j <= 1200; ++j) {
    const double edge = j * step;
    xs.push_back(std::nextafter(edge, -1000.0));
    xs.push_back(edge);
    xs.push_back(std::nextafter(edge, 1000.0));
  }
  return xs;
}

TEST(Elementary, ExpAndExpMinusOneAreWithinTheirBoundsOfTheExactValue) {
  double worst_value = 0.0;
  double worst_minus_1 = 0.0;
  for (const double x : exponents()) {
    const ExpPair e = exp_pair(x);
    const double value_error = ulps(e.value, std::exp(static_cast<long double>(x)));
    const double minus_1_error = ulps(e.minus_1, std::expm1(static_cast<long double>(x)));
    ASSERT_LE(value_error, 1.0) << "e^x at x = " << x;
    ASSERT_LE(minus_1_error, 2.5) << "e^x - 1 at x = " << x;
    ASSERT_EQ(expm1_of(x), e.minus_1) << x;
    worst_value = std::max(worst_value, value_error);
    worst_minus_1 = std::max(worst_minus_1, minus_1_error);
  }
  // Most of the bound is the rounding of the result itself: a method that
  // loses a digit somewhere shows here first.
  EXPECT_LT(worst_value, 0.8);
  EXPECT_LT(worst_minus_1, 2.3);
}

TEST(Elementary, ArgumentsBeyondTheRangeAreTheLibrarys) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  struct Case {
    double x;
    int faults;  // what the library raises for e^x there
  };
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {kInf, 0},
      {-kInf, 0},
      {709.7, 0},
      {710.0, FE_OVERFLOW},
      {1e300, FE_OVERFLOW},
      {-708.5, 0},
      {-745.0, 0},
      {-1e300, 0},
  };
  for (const Case& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const ExpPair e = exp_pair(c.x);
    const double m = expm1_of(c.x);
    EXPECT_EQ(std::fetestexcept(kFaults), c.faults) << c.x;
    const double value = std::exp(c.x);
    const double minus_1 = std::expm1(c.x);
    if (std::isnan(c.x)) {
      EXPECT_TRUE(std::isnan(e.value) && std::isnan(e.minus_1) && std::isnan(m));
      continue;
    }
    EXPECT_EQ(e.value, value) << c.x;
    EXPECT_EQ(e.minus_1, value - 1.0) << c.x;
    EXPECT_EQ(m, minus_1) << c.x;
  }
  // Within the range nothing but inexact (and underflow at the far end) is
  // raised, for the callers that classify a result by the fault flags.
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const double x : {-708.0, -1.0, -1e-300, 0.0, 1e-9, 0.3, 708.0}) {
    (void)exp_pair(x);
    (void)expm1_of(x);
  }
  EXPECT_EQ(std::fetestexcept(kFaults), 0);
}

// Arguments of the series: log-uniform magnitudes from 1e-20 to 1/4 of either
// sign, uniform ones (where most of the range is), and both sides of the
// ends of the two series.
std::vector<double> series_arguments() {
  std::vector<double> xs = {0.0, -0.0, 5e-324, -5e-324, 1e-300, -1e-300};
  std::mt19937_64 rng(1214);
  std::uniform_real_distribution<double> log_magnitude(std::log(1e-20), std::log(0.25));
  std::uniform_real_distribution<double> uniform(-0.25, 0.25);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::exp(log_magnitude(rng));
    xs.push_back((rng() & 1) != 0 ? x : -x);
    xs.push_back(uniform(rng));
  }
  for (const double edge : {0.0625, -0.0625, 0.25, -0.25}) {
    xs.push_back(std::nextafter(edge, 0.0));
    xs.push_back(edge);
  }
  return xs;
}

TEST(Elementary, LogOnePlusIsWithinAUnitInTheLastPlace) {
  for (const double x : series_arguments()) {
    ASSERT_LE(ulps(log1p_of(x), std::log1p(static_cast<long double>(x))), 1.0) << "x = " << x;
  }
}

// Beyond the series: log-uniform magnitudes up to the largest double, the
// interval below −1/4, and the places where 1 + x rounds hardest (either
// side of ±1/4 and −1/2, at powers of two, where it stops changing near
// 2^53).
TEST(Elementary, LogOnePlusBeyondTheSeriesIsWithinAUnitInTheLastPlace) {
  std::vector<double> xs = {0.25,   std::nextafter(0.25, 1.0),
                            0.5,    1.0,
                            3.0,    0x1p52 - 1.0,
                            0x1p53, 0x1p53 + 2.0,
                            1e300,  std::numeric_limits<double>::max(),
                            -0.25,  std::nextafter(-0.25, -1.0),
                            -0.5,   std::nextafter(-0.5, 0.0),
                            -0.75,  std::nextafter(-1.0, 0.0)};
  std::mt19937_64 rng(20261215);
  std::uniform_real_distribution<double> log_magnitude(std::log(0.25), std::log(1e308));
  std::uniform_real_distribution<double> below(-1.0, -0.25);
  for (int i = 0; i < 200000; ++i) {
    xs.push_back(std::exp(log_magnitude(rng)));
    xs.push_back(below(rng));
  }
  for (int k = -1; k < 60; ++k) {
    const double x = std::ldexp(1.0, k) - 1.0;
    xs.push_back(std::nextafter(x, 0.0));
    xs.push_back(std::nextafter(x, 1e300));
  }
  for (const double x : xs) {
    if (x >= -0.25 && x < 0.25) continue;
    ASSERT_LE(ulps(log1p_of(x), std::log1p(static_cast<long double>(x))), 1.0) << "x = " << x;
  }
}

// The value and fault flags of the library's log1p wherever it has a fault
// or a value that is not finite; no fault flag anywhere else.
TEST(Elementary, LogOnePlusFaultsAreTheLibrarys) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  for (const double x : {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, -2.0, -1.0,
                         -std::numeric_limits<double>::max()}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const double got = log1p_of(x);
    const int raised = std::fetestexcept(kFaults);
    std::feclearexcept(FE_ALL_EXCEPT);
    const double expected = std::log1p(x);
    EXPECT_EQ(raised, std::fetestexcept(kFaults)) << x;
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << x;
    } else {
      EXPECT_EQ(got, expected) << x;
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const double x : {-0.9999, -0.75, -0.2499, -0.01, -1e-300, 0.0, 1e-9, 0.0625, 0.2499, 0.25,
                         10.0, 1e300, std::numeric_limits<double>::max()}) {
    (void)log1p_of(x);
  }
  EXPECT_EQ(std::fetestexcept(kFaults), 0);
}

TEST(Elementary, LogOnePlusOfTwoAtOnceIsEachOnItsOwn) {
  // Pairs from every combination of the two series and the logarithm beyond.
  const double samples[] = {1e-12,   -3e-5, 0.01, -0.0624, 0.0625, 0.21,
                            -0.2499, 0.25,  0.5,  -0.9,    7.0};
  std::mt19937_64 rng(16);
  std::uniform_real_distribution<double> scale(0.5, 1.0);
  for (const double a0 : samples) {
    for (const double b0 : samples) {
      const double a = a0 * scale(rng);
      const double b = b0 * scale(rng);
      const Log1pPair both = log1p_pair(a, b);
      EXPECT_EQ(both.a, log1p_of(a)) << a << ", " << b;
      EXPECT_EQ(both.b, log1p_of(b)) << a << ", " << b;
    }
  }
}

}  // namespace
}  // namespace tvmcalc::kernels::detail
