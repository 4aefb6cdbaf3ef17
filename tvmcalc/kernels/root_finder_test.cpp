// The root finder and the two searches built on it: irr must find deeply
// negative returns from the default guess, rate the rate of any realistic
// loan, and every search must end with a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {
namespace {

__extension__ typedef __float128 Quad;

constexpr double kDefaultGuess = 0.1;
constexpr double kIrrTolerance = 1e-5;
constexpr double kRateTolerance = 1e-3;

// Two roads to each search: the kernel's own (rate, irr), and the one a
// worksheet host takes, the finder over the root function exactly as the
// host sees it: narrowed to a double, with every point that has no finite
// value passed on as outside the domain.
using RateSearch = Result (*)(double nper, double pmt, double pv, double fv, PaymentTiming type);
using IrrSearch = Result (*)(const std::vector<double>& flows);

Result rate_kernel(double nper, double pmt, double pv, double fv, PaymentTiming type) {
  return rate(nper, pmt, pv, fv, type, kDefaultGuess, kRateTolerance);
}

Result rate_host_road(double nper, double pmt, double pv, double fv, PaymentTiming type) {
  auto f = [&](double x) {
    const Result v = rate_root(nper, pmt, pv, fv, type, x);
    return v.ok() ? RootSample{RootSample::Kind::value, v.value}
                  : RootSample{RootSample::Kind::outside, 0.0L};
  };
  const RootResult r = find_root(f, kDefaultGuess, kRateTolerance);
  return {r.status, r.root};
}

Result irr_kernel(const std::vector<double>& flows) {
  return irr(flows, kDefaultGuess, kIrrTolerance);
}

Result irr_host_road(const std::vector<double>& flows) {
  auto f = [&](double x) {
    const ComplexResult v = irr_root(flows, {x, 0.0});
    return v.ok() ? RootSample{RootSample::Kind::value, v.value.real()}
                  : RootSample{RootSample::Kind::outside, 0.0L};
  };
  const RootResult r = find_root(f, kDefaultGuess, kIrrTolerance);
  return {r.status, r.root};
}

struct Road {
  const char* name;
  RateSearch rate;
  IrrSearch irr;
};
const Road kRoads[] = {{"kernel", rate_kernel, irr_kernel},
                       {"root function", rate_host_road, irr_host_road}};

// The one root of conventional flows (v0 < 0, the rest >= 0), by bisection
// in 113-bit arithmetic: the net present value falls as the rate rises.
double conventional_irr(const std::vector<double>& flows) {
  auto value = [&](Quad x) {
    Quad sum = 0, y = 1 / (1 + x);
    for (auto it = flows.rbegin(); it != flows.rend(); ++it) sum = sum * y + *it;
    return sum;
  };
  Quad lo = -1 + Quad(1e-12), hi = 1e6;
  for (int i = 0; i < 300; ++i) {
    const Quad mid = (lo + hi) / 2;
    (value(mid) > 0 ? lo : hi) = mid;
  }
  return static_cast<double>((lo + hi) / 2);
}

TEST(Irr, ConventionalFlowsFromTheDefaultGuess) {
  struct Case {
    const char* id;
    std::vector<double> flows;
  } cases[] = {
      {"two flows, -70 %", {-1000, 300}},
      {"short, deeply negative", {-1000, 250, 30, 10}},
      {"about -70 % over ten years", {-10000, 1000, 800, 600, 500, 400, 300, 200, 100, 50, 10}},
      {"-95 %", {-1e6, 40000, 5000, 100}},
      {"almost nothing back", {-1e6, 1, 1, 1, 1, 1}},
      {"textbook", {-100, 60, 60}},
      {"leading zero", {0, -100, 150}},
      {"high return", {-100, 500, 900}},
      {"very high return", {-1, 1e6}},
      {"bond", {-980, 50, 50, 50, 50, 1050}},
      {"trailing zeros", {-100, 30, 40, 50, 0, 0, 0}},
  };
  for (const Road& road : kRoads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << road.name << ": " << c.id);
      const double expected = conventional_irr(c.flows);
      const Result r = road.irr(c.flows);
      ASSERT_EQ(r.status, Status::ok);
      EXPECT_NEAR(r.value, expected, 1e-12 * (1 + std::fabs(expected)));
    }
  }
}

TEST(Irr, LongAnnuitiesAtManyRates) {
  const double rates[] = {-0.9, -0.7, -0.3, -0.01, 0, 0.001, 0.05, 0.3, 1.5};
  const std::size_t lengths[] = {12, 120, 1200};
  for (const std::size_t n : lengths) {
    for (const double target : rates) {
      // Payments of 100 for n periods bought at their value at the target.
      if (std::log(1 + target) * -static_cast<double>(n) > 600) continue;  // price beyond doubles
      std::vector<double> flows(n + 1, 100.0);
      Quad price = 0, d = 1;
      for (std::size_t i = 1; i <= n; ++i) {
        d /= 1 + Quad(target);
        price += 100 * d;
      }
      flows[0] = -static_cast<double>(price);
      const double expected = conventional_irr(flows);
      for (const Road& road : kRoads) {
        SCOPED_TRACE(testing::Message() << road.name << ": n " << n << " target " << target);
        const Result r = road.irr(flows);
        ASSERT_EQ(r.status, Status::ok);
        EXPECT_NEAR(r.value, expected, 1e-12 * (1 + std::fabs(target)));
      }
    }
  }
}

// Flows that change sign more than once can have several rates; the search
// settles on one of them, which must be a root.
TEST(Irr, NonConventionalFlowsGiveARoot) {
  const std::vector<double> flows = {-100, 230, -132};  // roots 0.1 and 0.2
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    const Result r = road.irr(flows);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_TRUE(std::fabs(r.value - 0.1) < 1e-12 || std::fabs(r.value - 0.2) < 1e-12) << r.value;
  }
}

TEST(Irr, NoRootIsReportedNotInvented) {
  // Positive at every rate above -1: the sum tends to 100 as x grows and to
  // +infinity near -1.
  const std::vector<double> flows = {100, -1e-3, 50};
  for (const Road& road : kRoads) {
    EXPECT_EQ(road.irr(flows).status, Status::no_convergence) << road.name;
  }
}

// Loans that balance at a known rate: rate must find it from the default
// guess. Rates up to 5 % over up to 360 periods, up to 30 % over up to 40,
// a few negative ones, and 0 itself.
TEST(Rate, RealisticLoansFromTheDefaultGuess) {
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  for (int i = 0; i < 900; ++i) {
    double target;
    std::int64_t n;
    switch (i % 4) {
      case 0:
        target = 0.05 * unit(gen);
        n = 1 + static_cast<std::int64_t>(unit(gen) * 360);
        break;
      case 1:
        target = 0.3 * unit(gen);
        n = 1 + static_cast<std::int64_t>(unit(gen) * 40);
        break;
      case 2:
        target = -0.05 * unit(gen);
        n = 1 + static_cast<std::int64_t>(unit(gen) * 120);
        break;
      default:
        target = i % 8 == 3 ? 0.0 : 1e-4 * unit(gen);
        n = 1 + static_cast<std::int64_t>(unit(gen) * 360);
        break;
    }
    const double pv = std::round(unit(gen) * 1e8) / 100 + 100;
    const double fv = unit(gen) < 0.5 ? 0.0 : -std::round(unit(gen) * pv * 100) / 100;
    const PaymentTiming type =
        unit(gen) < 0.5 ? PaymentTiming::end_of_period : PaymentTiming::start_of_period;
    const Result payment = pmt(target, static_cast<double>(n), pv, fv, type);
    ASSERT_TRUE(payment.ok());
    // One payment at the start settles the loan at once: every rate balances.
    if (payment.value == 0 || (n == 1 && type == PaymentTiming::start_of_period)) continue;
    for (const Road& road : kRoads) {
      SCOPED_TRACE(testing::Message()
                   << road.name << ": target " << target << " n " << n << " pmt " << payment.value
                   << " pv " << pv << " fv " << fv << " type " << static_cast<int>(type));
      const Result r = road.rate(static_cast<double>(n), payment.value, pv, fv, type);
      ASSERT_EQ(r.status, Status::ok);
      EXPECT_NEAR(r.value, target, 1e-10);
    }
    ++checked;
  }
  EXPECT_GT(checked, 800);
}

TEST(Rate, HardLoans) {
  struct Case {
    const char* id;
    double nper, pmt, pv, fv;
    PaymentTiming type;
  } cases[] = {
      {"payment far below interest", 360, -1, 100000, 0, PaymentTiming::end_of_period},
      {"payment far above the loan", 360, -50000, 100000, 0, PaymentTiming::end_of_period},
      {"one period", 1, -1100, 1000, 0, PaymentTiming::end_of_period},
      {"balloon", 60, -100, 10000, -10000, PaymentTiming::start_of_period},
      {"savings plan", 480, -200, 0, 1e6, PaymentTiming::end_of_period},
      {"rate near -100 %", 10, -1, 1e9, 0, PaymentTiming::end_of_period},
      {"forty years at 30 %", 40, -30000.5, 100000, 0, PaymentTiming::end_of_period},
  };
  for (const Road& road : kRoads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << road.name << ": " << c.id);
      const Result r = road.rate(c.nper, c.pmt, c.pv, c.fv, c.type);
      ASSERT_EQ(r.status, Status::ok);
      // The rate found balances the annuity: the payment it implies is the
      // one given.
      const Result back = pmt(r.value, c.nper, c.pv, c.fv, c.type);
      ASSERT_TRUE(back.ok());
      EXPECT_NEAR(back.value, c.pmt,
                  1e-9 * std::max({std::fabs(c.pmt), std::fabs(c.pv), std::fabs(c.fv)}));
    }
  }
}

// Zero itself, not a number within rounding of it.
TEST(RootFinder, ZeroRatesComeOutExactly) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    const Result loan = road.rate(10, -100, 1000, 0, PaymentTiming::end_of_period);
    ASSERT_EQ(loan.status, Status::ok);
    EXPECT_EQ(loan.value, 0.0);
    const Result saving = road.rate(24, -50, 0, 1200, PaymentTiming::start_of_period);
    ASSERT_EQ(saving.status, Status::ok);
    EXPECT_EQ(saving.value, 0.0);
    const Result investment = road.irr({-100, 50, 50});
    ASSERT_EQ(investment.status, Status::ok);
    EXPECT_EQ(investment.value, 0.0);
  }
}

TEST(Rate, NoRateBalancesALoanThatIsNeverRepaid) {
  for (const Road& road : kRoads) {
    EXPECT_EQ(road.rate(10, 100, 1000, 0, PaymentTiming::end_of_period).status,
              Status::no_convergence)
        << road.name;
  }
}

// ---------------------------------------------------------------------------
// The finder on its own.

TEST(FindRoot, EndsWithAStatus) {
  struct Case {
    const char* id;
    RootSample (*f)(double);
    double guess;
    Status status;
    double root;
  } cases[] = {
      {"plain root",
       [](double x) {
         return RootSample{RootSample::Kind::value, x - 0.25L};
       },
       0.1, Status::ok, 0.25},
      {"root just above the bound",
       [](double x) {
         return RootSample{RootSample::Kind::value, 1 / (1 + x) - 1e6L};
       },
       0.1, Status::ok, -0.999999},
      {"no root",
       [](double x) {
         return RootSample{RootSample::Kind::value, 1 + x * x + 0.0L};
       },
       0.1, Status::no_convergence, 0},
      {"function stops the search",
       [](double x) {
         return x > 0.2 ? RootSample{RootSample::Kind::stop, 0}
                        : RootSample{RootSample::Kind::value, x - 1.0L};
       },
       0.1, Status::aborted, 0},
      {"values missing beyond 0.5",
       [](double x) {
         return x > 0.5 ? RootSample{RootSample::Kind::outside, 0}
                        : RootSample{RootSample::Kind::value, std::exp(-x) - 0.75L};
       },
       0.1, Status::ok, -std::log(0.75)},
      {"guess below the bound starts at 0",
       [](double x) {
         return RootSample{RootSample::Kind::value, x - 0.5L};
       },
       -3, Status::ok, 0.5},
      {"a jump is a sign change",
       [](double x) {
         return RootSample{RootSample::Kind::value, x < 0.3 ? -1.0L : 1.0L};
       },
       0.1, Status::ok, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto f = c.f;
    const RootResult r = find_root(f, c.guess, 1e-6);
    EXPECT_EQ(r.status, c.status);
    if (c.status == Status::ok) {
      EXPECT_NEAR(r.root, c.root, 1e-12);
    }
    EXPECT_LE(r.evaluations, 400);
  }
}

TEST(FindRoot, RefinesPastTheToleranceAndNeverEvaluatesOutsideTheDomain) {
  double lowest = 1e300;
  auto f = [&](double x) {
    lowest = std::min(lowest, x);
    // Steep and convex near the bound: secant steps overshoot below it.
    return RootSample{RootSample::Kind::value, 1 / ((1 + x) * (1 + x)) - 11.1111111111111L};
  };
  const RootResult r = find_root(f, 0.1, 1e-2);
  ASSERT_EQ(r.status, Status::ok);
  EXPECT_NEAR(r.root, -0.7, 1e-12);
  EXPECT_GT(lowest, -1.0);
}

}  // namespace
}  // namespace tvmcalc::kernels
