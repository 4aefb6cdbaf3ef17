// Kernels against exact values: textbook cases with values worked out to 40
// digits, sweeps over realistic arguments against closed forms taken in
// 113-bit arithmetic, the statuses of faulting arguments, and the caller's
// floating-point environment.
#include "tvmcalc/kernels/kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#include <xmmintrin.h>
#endif

namespace tvmcalc::kernels {
namespace {

// A payment at the start of a period grows for one period more than one at its end. Two payments
// of 100 at 10 % come to 100·1.1 + 100 = 210 with kEnd and to 210·1.1 = 231 with kStart, the first
// two rows of the table below.
constexpr auto kEnd = PaymentTiming::end_of_period;
constexpr auto kStart = PaymentTiming::start_of_period;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Textbook cases. Expected values are exact (to 17 digits) for the double
// inputs; the tolerance is relative to the largest amount of the call.

struct ValueCase {
  // Shown by SCOPED_TRACE, so a failure names its row.
  const char* id;
  // Deferred, so that the kernel runs after the trace for its row is set, and a failure inside the
  // loop is reported under the right id.
  std::function<Result()> call;
  double expected;
  double scale;  // the largest amount in the call
};

// One outflow and two inflows, so the rate of return is unique: −100 + 60/g + 60/g² = 0 at g =
// 1.1306…. npv discounts the first flow too, hence −100/1.1 + 60/1.21 + 60/1.331 = 3.7565….
std::vector<double> flows_100_60_60() { return {-100, 60, 60}; }

TEST(KernelValues, TextbookCases) {
  // Declared before the table because the npv, irr and mirr rows capture it by reference; it must
  // outlive the loop that calls them.
  const std::vector<double> f = flows_100_60_60();
  // Money paid out is negative, so a loan of 1000 gives a negative payment. Rows support each
  // other: at 10 % over two periods, interest is −100 and then −52.38, principal −476.19 and
  // −523.81, and either pair sums to the payment −576.19. Expected values belong to the double
  // nearest each argument: 0.1 is stored slightly high, so cnper gives 1.9999999999999999, and nom
  // is fed a rounded effective rate, so it ends in …25 instead of exactly 0.12.
  const ValueCase cases[] = {
      {"fv", [] { return fv(0.1, 2, -100, 0, kEnd); }, 210, 210},
      {"fv type 1", [] { return fv(0.1, 2, -100, 0, kStart); }, 231, 231},
      {"fv rate 0", [] { return fv(0, 10, -100, 500, kEnd); }, 500, 1000},
      {"pv", [] { return pv(0.1, 2, -100, 0, kEnd); }, 173.55371900826446, 174},
      {"pv rate 0", [] { return pv(0, 10, -100, 0, kEnd); }, 1000, 1000},
      {"pmt", [] { return pmt(0.1, 2, 1000, 0, kEnd); }, -576.19047619047619, 1000},
      {"pmt type 1", [] { return pmt(0.1, 2, 1000, 0, kStart); }, -523.80952380952381, 1000},
      {"pmt rate 0", [] { return pmt(0, 10, 1000, 0, kEnd); }, -100, 1000},
      {"nper", [] { return nper(0.1, -150, 1000, 0, kEnd); }, 11.526704607247613, 1000},
      {"nper rate 0", [] { return nper(0, -100, 1000, 500, kEnd); }, 15, 1000},
      {"ipmt 1", [] { return ipmt(0.1, 1, 2, 1000, 0, kEnd); }, -100, 1000},
      {"ipmt 2", [] { return ipmt(0.1, 2, 2, 1000, 0, kEnd); }, -52.380952380952381, 1000},
      {"ipmt type 1 per 1", [] { return ipmt(0.1, 1, 2, 1000, 0, kStart); }, 0, 1000},
      {"ipmt type 1 per 2", [] { return ipmt(0.1, 2, 2, 1000, 0, kStart); }, -47.619047619047619,
       1000},
      {"ipmt rate 0", [] { return ipmt(0, 2, 4, 1000, 0, kEnd); }, 0, 1000},
      {"ppmt 1", [] { return ppmt(0.1, 1, 2, 1000, 0, kEnd); }, -476.19047619047619, 1000},
      {"ppmt 2", [] { return ppmt(0.1, 2, 2, 1000, 0, kEnd); }, -523.80952380952381, 1000},
      {"ppmt type 1 per 1", [] { return ppmt(0.1, 1, 2, 1000, 0, kStart); }, -523.80952380952381,
       1000},
      {"ppmt type 1 per 2", [] { return ppmt(0.1, 2, 2, 1000, 0, kStart); }, -476.19047619047619,
       1000},
      {"ppmt rate 0", [] { return ppmt(0, 1, 4, 1000, 0, kEnd); }, -250, 1000},
      {"ppmt negative rate", [] { return ppmt(-0.1, 1, 2, 1000, 0, kEnd); }, -526.31578947368421,
       1000},
      {"cumint 1..2", [] { return cumint(0.1, 2, 1000, 1, 2, kEnd); }, -152.38095238095238, 1000},
      {"cumint 2..2", [] { return cumint(0.1, 2, 1000, 2, 2, kEnd); }, -52.380952380952381, 1000},
      {"cumint type 1", [] { return cumint(0.1, 2, 1000, 1, 2, kStart); }, -47.619047619047619,
       1000},
      {"cumint rate 0", [] { return cumint(0, 4, 1000, 1, 4, kEnd); }, 0, 1000},
      {"cumprn 1..2", [] { return cumprn(0.1, 2, 1000, 1, 2, kEnd); }, -1000, 1000},
      {"cumprn 1..1", [] { return cumprn(0.1, 2, 1000, 1, 1, kEnd); }, -476.19047619047619, 1000},
      {"cumprn type 1", [] { return cumprn(0.1, 2, 1000, 1, 1, kStart); }, -523.80952380952381,
       1000},
      {"cumprn rate 0", [] { return cumprn(0, 4, 1000, 2, 3, kEnd); }, -500, 1000},
      {"npv", [&] { return npv(0.1, f); }, 3.7565740045078881, 100},
      {"irr", [&] { return irr(f, 0.1, 1e-5); }, 0.13066238629180749, 1},
      {"mirr", [&] { return mirr(f, 0.1, 0.12); }, 0.12782977438973475, 1},
      {"fvc",
       [] {
         // The last flow falls on the valuation date and does not grow: 100·1.1 + 100 = 210.
         return fvc(0.1, std::vector<double>{100, 100});
       },
       210, 210},
      {"fvadj",
       [] {
         // Each rate applies to the result of the one before: 1000·1.1·1.2 = 1320.
         return fvadj(1000, std::vector<double>{0.1, 0.2});
       },
       1320, 1320},
      {"eff", [] { return eff(0.12, 12); }, 0.12682503013196972, 1},
      {"nom", [] { return nom(0.126825030131970, 12); }, 0.12000000000000025, 1},
      {"cnper", [] { return cnper(0.1, 100, 121); }, 1.9999999999999999, 1},
      {"crate", [] { return crate(2, 100, 121); }, 0.1, 1},
      {"rate", [] { return rate(10, -150, 1000, 0, kEnd, 0.1, 1e-3); }, 0.081441656464365663, 1},
      {"rate type 1", [] { return rate(10, -150, 1000, 0, kStart, 0.1, 1e-3); },
       0.10408596006122737, 1},
      {"rate exactly 0", [] { return rate(10, -100, 1000, 0, kEnd, 0.1, 1e-3); }, 0, 1},
      {"rate_root at 0 is its limit", [] { return rate_root(10, -100, 1000, 0, kEnd, 0); }, 0,
       1000},
      {"rate_root", [] { return rate_root(2, -100, 100, 0, kEnd, 0.1); }, -89, 100},
      {"DOLLARDE", [] { return dollarde(1.02, 16); }, 1.125, 1},
      {"DOLLARFR", [] { return dollarfr(1.125, 16); }, 1.02, 1},
      {"DOLLARDE 32", [] { return dollarde(1.1, 32); }, 1.3125, 1},
      {"DOLLARFR 32", [] { return dollarfr(1.3125, 32); }, 1.1, 1},
      {"DOLLARDE negative", [] { return dollarde(-1.02, 16); }, -1.125, 1},
      {"DOLLARDE tenths", [] { return dollarde(1.5, 10); }, 1.5, 1},
      {"DOLLARDE whole units", [] { return dollarde(1.7, 1); }, 1.7, 1},
      {"DOLLARDE fraction truncated", [] { return dollarde(1.02, 16.9); }, 1.125, 1},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.id);
    const Result r = c.call();
    // A fault status ends the whole test here, since the value beside it means nothing to the
    // comparisons below.
    ASSERT_EQ(r.status, Status::ok);
    // The tolerance is absolute once scaled: 1e-12 for a loan of 1000, 1e-15 for a rate. Passing a
    // larger scale than the call's amounts would hide lost digits.
    EXPECT_NEAR(r.value, c.expected, 1e-15 * c.scale);
    // −0.0 compares equal to 0, so EXPECT_NEAR accepts it in the rows that expect 0; the sign bit
    // is what tells them apart.
    EXPECT_FALSE(std::signbit(r.value) && r.value == 0) << "negative zero leaked";
  }
}

// With nothing at time 0 the equation is −100/g + 150/g² = 0, so g = 1.5. The sum also fades
// towards 0 as the rate grows without having a root there, which a search must not take for an
// answer.
TEST(KernelValues, IrrFindsTheRootAfterALeadingZeroFlow) {
  const Result r = irr(std::vector<double>{0, -100, 150}, 0.1, 1e-5);
  ASSERT_EQ(r.status, Status::ok);
  EXPECT_NEAR(r.value, 0.5, 1e-15);
}

// The pairs cover a real divisor with a general, an imaginary and a real dividend, a purely
// imaginary divisor, and divisors whose real part is smaller than, larger than and equal in size
// to the imaginary part. A new special case in complexDivide needs its own pair here.
TEST(KernelValues, ComplexDivideTakesEveryBranch) {
  struct Case {
    std::complex<double> a, b;
  } cases[] = {
      {{3, 4}, {2, 0}}, {{0, 4}, {2, 0}},  {{3, 0}, {2, 0}},   {{3, 4}, {0, 2}},
      {{3, 4}, {1, 5}}, {{3, 4}, {5, -1}}, {{-7, 2}, {-3, 3}},
  };
  for (const Case& c : cases) {
    const std::complex<double> q = complexDivide(c.a, c.b);
    // Multiplying back avoids a second division routine as reference: (3 + 4i)/(2i) = 2 − 1.5i,
    // and times 2i that is 3 + 4i again.
    const std::complex<double> back = q * c.b;
    EXPECT_NEAR(back.real(), c.a.real(), 1e-14);
    EXPECT_NEAR(back.imag(), c.a.imag(), 1e-14);
  }
}

// The reference is the plain power sum with flow i divided by (1 + x)^i. The first flow is
// therefore undiscounted, unlike in npv, which divides it by one period's growth.
TEST(KernelValues, IrrRootAtComplexPointsMatchesTheSeries) {
  const std::vector<double> f = {-100, 60, 60, 10};
  const std::complex<double> points[] = {{0.1, 0.0}, {0.1, 0.2}, {-0.5, -0.3}, {2, 1}};
  for (const std::complex<double> x : points) {
    std::complex<double> expected = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
      expected += f[i] / std::pow(1.0 + x, static_cast<double>(i));
    }
    const ComplexResult r = irr_root(f, x);
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_NEAR(r.value.real(), expected.real(), 1e-12 * 100);
    EXPECT_NEAR(r.value.imag(), expected.imag(), 1e-12 * 100);
  }
  // At x = −1 the base 1 + x is zero and the later flows are divided by zero.
  EXPECT_EQ(irr_root(f, {-1, 0}).status, Status::singularity);
  // At x = 0 every divisor is 1, so the result is the bare sum −100 + 60 + 60 + 10 = 30 and can be
  // compared exactly.
  EXPECT_EQ(irr_root(f, {0, 0}).value, std::complex<double>(30, 0));
}

TEST(KernelValues, NpvSumDiscountsFromTheFirstPeriod) {
  // The 121 sits in the second place and is discounted twice: 121/1.21 = 100. Counting periods
  // from zero would give 110 instead.
  const std::vector<double> v = {0, 121};
  EXPECT_NEAR(static_cast<double>(npvSum(0.1, v)), 100, 1e-13);
  // An empty series is a sum of no terms, exactly zero, with no fault.
  EXPECT_EQ(npvSum(0.1, {}), 0.0L);
}

// ---------------------------------------------------------------------------
// Faults come back as statuses, never as non-finite values.

struct StatusCase {
  const char* id;
  std::function<Result()> call;
  Status expected;
};

// The status depends on the kind of fault. cnper at rate 0 divides by ln 1 = 0: with 121 over 100
// the numerator is not zero, a singularity, but with equal amounts it is 0/0, which is invalid.
// For nper, interest on 1000 at 10 % is 100, so paying 100 leaves the balance where it is and
// paying 50 lets it grow; neither has an answer.
TEST(KernelStatus, FaultsAreClassified) {
  const std::vector<double> f = flows_100_60_60();
  // At rate −1 these flows would give 0/0, yet npv must still report the singularity of the rate
  // and not an invalid operation.
  const std::vector<double> zeros = {0, 0};
  const StatusCase cases[] = {
      {"cnper rate 0", [] { return cnper(0, 100, 121); }, Status::singularity},
      {"cnper rate 0, pv = fv", [] { return cnper(0, 100, 100); }, Status::invalid},
      {"pv rate -1", [] { return pv(-1, 2, -100, 0, kEnd); }, Status::singularity},
      {"npv rate -1", [&] { return npv(-1, f); }, Status::singularity},
      {"npv rate -1, zero flows", [&] { return npv(-1, zeros); }, Status::singularity},
      {"fv overflows", [] { return fv(1, 2000, -100, 0, kEnd); }, Status::overflow},
      {"eff overflows", [] { return eff(1e6, 1e6); }, Status::overflow},
      {"fvc overflows",
       [] {
         // The first step, 1e300·1e300, already exceeds the largest double, about 1.8e308.
         return fvc(1e300, std::vector<double>{1e300, 1e300});
       },
       Status::overflow},
      {"nper, payment covers only interest", [] { return nper(0.1, -100, 1000, 0, kEnd); },
       Status::not_converging},
      {"nper, payment too small", [] { return nper(0.1, -50, 1000, 0, kEnd); },
       Status::not_converging},
      {"mirr negative ratio",
       [] {
         // The last argument is the rate at which inflows are reinvested. At −3 the growth factor
         // is −2, the inflows end at 60·(−2) + 60 = −60, and the ratio to the outlay is −0.6,
         // which has no real square root.
         return mirr(std::vector<double>{-100, 60, 60}, 0.1, -3);
       },
       Status::invalid},
      {"NaN argument", [] { return fv(kNaN, 2, -100, 0, kEnd); }, Status::invalid},
      {"infinite argument", [] { return fv(0.1, 2, -kInf, 0, kEnd); }, Status::overflow},
      {"DOLLARDE NaN fraction", [] { return dollarde(1.02, kNaN); }, Status::invalid},
      {"DOLLARDE infinite fraction", [] { return dollarde(1.02, kInf); }, Status::invalid},
      {"DOLLARFR fraction 2^31", [] { return dollarfr(1.02, 2147483648.0); }, Status::invalid},
      {"DOLLARFR fraction -2^31", [] { return dollarfr(1.02, -2147483648.0); }, Status::invalid},
      {"DOLLARDE infinite price", [] { return dollarde(kInf, 16); }, Status::invalid},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.call().status, c.expected);
  }
}

TEST(KernelStatus, PriceDenominatorTruncatesTowardsZero) {
  struct Case {
    double fraction;
    Status status;
    std::int32_t value;
  } cases[] = {
      {16.9, Status::ok, 16},
      {0.5, Status::ok, 0},
      {-3.7, Status::ok, -3},
      {2147483647.9, Status::ok, 2147483647},
      {2147483648.0, Status::invalid, 0},
      {-2147483648.5, Status::invalid, 0},
      {kNaN, Status::invalid, 0},
      {-kInf, Status::invalid, 0},
  };
  for (const Case& c : cases) {
    const Denominator d = price_denominator(c.fraction);
    EXPECT_EQ(d.status, c.status) << c.fraction;
    // On a fault the value is not compared; the zeros in those rows are placeholders.
    if (c.status == Status::ok) {
      EXPECT_EQ(d.value, c.value) << c.fraction;
    }
  }
}

// Large rates and long terms whose intermediate (1 + r)^n does not fit a
// double still have ordinary values.
TEST(KernelStatus, DiscountedFormsDoNotOverflowForLargePowers) {
  // 1.5^5000 is near 10^880. Discounted, the far end vanishes and the annuity is worth its
  // perpetuity, 100/0.5 = 200; likewise the payment below tends to the bare interest, 1000·0.5 =
  // 500.
  const Result p = pv(0.5, 5000, -100, 0, kEnd);
  ASSERT_EQ(p.status, Status::ok);
  EXPECT_NEAR(p.value, 200, 1e-12);
  const Result m = pmt(0.5, 5000, 1000, 0, kEnd);
  ASSERT_EQ(m.status, Status::ok);
  EXPECT_NEAR(m.value, -500, 1e-12);
}

// ---------------------------------------------------------------------------
// The caller's floating-point environment.

#if defined(__x86_64__) || defined(__i386__)
struct FloatState {
  // Precision, rounding and trap masks of the x87 unit. The SSE unit has its own copies of
  // rounding and masks in mxcsr, so a kernel that restores one unit can still disturb the other;
  // both are recorded.
  fpu_control_t x87_control;
  unsigned short x87_flags;
  unsigned mxcsr;
  int flags;
  bool operator==(const FloatState&) const = default;
};

FloatState float_state() {
  FloatState s{};
  _FPU_GETCW(s.x87_control);
  unsigned short status;
  // The no-wait form stores the status word without first servicing a pending unmasked exception,
  // so taking the snapshot cannot itself trap.
  __asm__ volatile("fnstsw %0" : "=m"(status));
  // Keeps the six exception flags. The higher bits hold condition codes and the stack top, which
  // ordinary x87 arithmetic changes and which no caller relies on.
  s.x87_flags = status & 0x3F;
  s.mxcsr = _mm_getcsr();
  s.flags = std::fetestexcept(FE_ALL_EXCEPT);
  return s;
}

// A caller with traps enabled, a 53-bit x87 significand and rounding
// downwards, with or without exception flags pending: every kernel, faulting
// or not, leaves all of it as it was and raises no trap.
TEST(KernelFloatEnvironment, CallerEnvironmentSurvivesEveryKernel) {
  for (const bool flags_pending : {false, true}) {
    SCOPED_TRACE(flags_pending ? "flags pending" : "no flags pending");
    std::fenv_t saved;
    std::fegetenv(&saved);
    // Flags are cleared before the traps go on: an x87 flag that is already set when its exception
    // is unmasked would trap at the next floating-point instruction.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_DOWNWARD);
    // Inexact and underflow stay masked, which is what lets the pending-flags pass raise them
    // below without a trap.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    fpu_control_t cw;
    _FPU_GETCW(cw);
    // _FPU_EXTENDED has both bits of the precision field set, so it serves as the mask that clears
    // the field before the new setting goes in.
    cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(cw);
    if (flags_pending) {
      // Inexact on both units: an x87 division and the SSE flag.
      volatile long double third = 1.0L;
      // The volatile operand forces the division to happen at run time; folded by the compiler it
      // would set no flag.
      third = third / 3.0L;
      std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
    }
    const FloatState before = float_state();
    // Checks the setup itself. If the flags were not as intended, before and after could agree
    // without having tested anything.
    EXPECT_EQ(before.x87_flags != 0, flags_pending);

    const std::vector<double> f = flows_100_60_60();
    // A root would need g^4 = 1e-302, a growth of about 3e-76. Such a rate cannot be told from −1
    // in a double, so irr has to give up with no_convergence.
    const std::vector<double> no_root = {-100, 0, 0, 0, 1e-300};
    // Results are only stored here, because assertions run under these traps could disturb the
    // flags being compared. complexDivide and npvSum return bare numbers, so their non-finite
    // results are turned into a status. The order must match the expected list below, which is
    // paired by position.
    const Status statuses[] = {
        cnper(0, 100, 121).status,
        cnper(0, 100, 100).status,
        npv(-1, f).status,
        fv(1, 2000, -100, 0, kEnd).status,
        dollarde(1.02, kNaN).status,
        price_denominator(kNaN).status,
        irr(no_root, 0.1, 1e-5).status,
        rate(10, -150, 1000, 0, kEnd, 0.1, 1e-3).status,
        eff(0.12, 12).status,
        ppmt(0.1, 3, 4, 1000, 0, kStart).status,
        std::isfinite(complexDivide({1, 0}, {0, 0}).real()) ? Status::ok : Status::singularity,
        std::isnan(static_cast<double>(npvSum(-1, f))) ? Status::invalid : Status::ok,
    };
    // Taken directly after the last kernel and before anything else computes, so that a difference
    // can be put down to the kernels.
    const FloatState after = float_state();
    // Puts back the masks, rounding and precision before the assertions and before the next pass.
    std::fesetenv(&saved);

    const Status expected[] = {
        Status::singularity, Status::invalid, Status::singularity,    Status::overflow,
        Status::invalid,     Status::invalid, Status::no_convergence, Status::ok,
        Status::ok,          Status::ok,      Status::singularity,    Status::invalid};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(statuses[i], expected[i]) << "call " << i;
    }
    // Sticky flags count as well: with none pending at the start, a kernel that leaves so much as
    // an inexact flag behind fails here.
    EXPECT_TRUE(before == after) << std::hex << "x87 " << before.x87_control << " -> "
                                 << after.x87_control << ", mxcsr " << before.mxcsr << " -> "
                                 << after.mxcsr << ", flags " << before.flags << " -> "
                                 << after.flags;
  }
}

// Every kernel over awkward arguments (zeros, -1, huge, tiny, infinite,
// NaN), with the traps a guarded caller enables: none traps, and none hands
// back a non-finite value with an ok status.
TEST(KernelFloatEnvironment, NoNonFiniteValueLeavesAKernelUnreported) {
  // Among these, −1 makes 1 + r zero, −0.5 gives a growth factor between 0 and 1, and products of
  // ±1e300 overflow. A value added here multiplies the run time, since the innermost loops take
  // all triples.
  const double awkward[] = {0, -1, 1, -0.5, 2, 1e-300, 1e300, -1e300, kInf, -kInf, kNaN};
  // ipmt is asked for period 1, ppmt for the last period and the cumulative pair for the whole
  // term. With n = 1 and kStart the single payment carries no interest, which leaves cumint an
  // empty run.
  const std::int64_t counts[] = {1, 2, 7};
  std::fenv_t saved;
  std::fegetenv(&saved);
  feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
  int leaks = 0, calls = 0;
  // The kernel has already run when its result arrives here, so a trap would strike in the calling
  // line. Any fault status passes; what fails is ok paired with an infinity or a NaN.
  auto check = [&](const char* name, Result r) {
    ++calls;
    if (r.ok() && !std::isfinite(r.value)) {
      ++leaks;
      ADD_FAILURE() << name << " returned " << r.value << " as ok";
    }
  };
  for (const double a : awkward) {
    for (const double b : awkward) {
      check("eff", eff(a, b));
      check("nom", nom(a, b));
      check("dollarde", dollarde(a, b));
      check("dollarfr", dollarfr(a, b));
      check("fvadj", fvadj(a, std::vector<double>{b, a}));
      check("fvc", fvc(a, std::vector<double>{b, a, b}));
      check("npv", npv(a, std::vector<double>{b, -1, a}));
      check("mirr", mirr(std::vector<double>{-1, b, 2}, a, b));
      check("irr", irr(std::vector<double>{-1, b, a}, a, 1e-5));
      for (const double c : awkward) {
        check("cnper", cnper(a, b, c));
        check("crate", crate(a, b, c));
        for (const PaymentTiming t : {kEnd, kStart}) {
          check("fv", fv(a, 12, b, c, t));
          check("pv", pv(a, 12, b, c, t));
          check("pmt", pmt(a, 12, b, c, t));
          check("nper", nper(a, b, c, 100, t));
          check("rate", rate(12, a, b, c, t, 0.1, 1e-3));
          check("rate_root", rate_root(12, a, b, c, t, 0.05));
          for (const std::int64_t n : counts) {
            check("ipmt", ipmt(a, 1, n, b, c, t));
            check("ppmt", ppmt(a, n, n, b, c, t));
            check("cumint", cumint(a, n, b, 1, n, t));
            check("cumprn", cumprn(a, n, c, 1, n, t));
          }
        }
      }
    }
  }
  std::fesetenv(&saved);
  // The total is 121·9 + 1331·38 = 51667 calls, so a sharp drop in the count shows that a loop was
  // cut short.
  EXPECT_EQ(leaks, 0) << "of " << calls << " calls";
}

// The caller's 53-bit significand does not cost the kernels their digits.
TEST(KernelFloatEnvironment, ExtendedPrecisionWhateverTheCallerSet) {
  // The reference is taken before the precision is touched, under the settings the test started
  // with.
  const double expected = fv(0.003, 360, -1234.56, 98765.4, kEnd).value;
  fpu_control_t saved;
  _FPU_GETCW(saved);
  // This sets the precision field to a 24-bit significand, about seven decimal digits, so any x87
  // step that followed the caller's setting would show plainly.
  fpu_control_t single = static_cast<fpu_control_t>((saved & ~_FPU_EXTENDED) | _FPU_SINGLE);
  _FPU_SETCW(single);
  const double under_single = fv(0.003, 360, -1234.56, 98765.4, kEnd).value;
  _FPU_SETCW(saved);
  // Exact equality is intended: with its own precision in force the kernel performs the same
  // roundings both times.
  EXPECT_EQ(under_single, expected);
}
#endif

// ---------------------------------------------------------------------------
// Sweeps over realistic arguments against closed forms in 113-bit arithmetic.

__extension__ typedef __float128 Quad;

// Squares the base for each binary digit of n and multiplies in those that are set: n = 5 is 101
// in binary, giving base·base^4. n = 0 gives 1; n must not be negative, as the loop would then not
// run and 1 would come back.
Quad qpow(Quad base, std::int64_t n) {
  Quad result = 1;
  for (; n > 0; n >>= 1, base *= base) {
    if (n & 1) result *= base;
  }
  return result;
}

// Narrowing to double is enough here, as the result only sizes tolerances.
double qabs(Quad x) { return static_cast<double>(x < 0 ? -x : x); }

struct Loan {
  double rate;
  std::int64_t nper;
  double pmt, pv, fv;
  PaymentTiming type;
  int t() const { return type == kStart ? 1 : 0; }
  // The floor of 1 keeps the tolerance from shrinking to nothing when the drawn amounts are tiny
  // or zero.
  double scale() const { return std::max({std::fabs(pmt), std::fabs(pv), std::fabs(fv), 1.0}); }
};

// Rates up to 5 % over up to 360 periods, and up to 30 % over up to 40;
// amounts up to a few millions of either sign; a few rates near zero.
std::vector<Loan> realistic_loans(int count) {
  // The fixed seed makes a failing loan come up again on the next run. Adding or removing a draw
  // shifts every loan after it.
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Loan> loans;
  for (int i = 0; i < count; ++i) {
    Loan l{};
    const int regime = i % 3;
    if (regime == 0) {
      l.rate = 0.05 * unit(gen);
      l.nper = 1 + static_cast<std::int64_t>(unit(gen) * 360);
    } else if (regime == 1) {
      l.rate = 0.3 * unit(gen);
      l.nper = 1 + static_cast<std::int64_t>(unit(gen) * 40);
    } else {
      // Scales by 2^−20 down to 2^−39, so these rates lie below one millionth. There (1 + r)^n − 1
      // loses most of its digits in double if it is computed by plain subtraction.
      l.rate = std::ldexp(unit(gen), -20 - static_cast<int>(unit(gen) * 20));
      l.nper = 1 + static_cast<std::int64_t>(unit(gen) * 360);
    }
    // Whole cents, up to four million of either sign.
    auto amount = [&] { return (unit(gen) < 0.5 ? -1 : 1) * std::round(unit(gen) * 4e8) / 100; };
    // Divided once more, so that payments reach 40,000 and stand in a plausible proportion to the
    // balances.
    l.pmt = amount() / 100;
    l.pv = amount();
    l.fv = unit(gen) < 0.5 ? 0 : amount();
    l.type = unit(gen) < 0.5 ? kEnd : kStart;
    loans.push_back(l);
  }
  return loans;
}

// Far inside the 1e-9 asked for: these kernels keep nearly all digits.
constexpr double kSweepTolerance = 1e-12;

TEST(KernelSweep, AnnuityValuesMatchTheClosedForms) {
  for (const Loan& l : realistic_loans(600)) {
    SCOPED_TRACE(testing::Message() << "rate " << l.rate << " nper " << l.nper << " pmt " << l.pmt
                                    << " pv " << l.pv << " fv " << l.fv << " type " << l.t());
    // p is the growth over the term and a the value at its end of payments of 1, so every loan
    // satisfies pv·p + pmt·a + fv = 0. The three references solve this for one unknown each. For r
    // = 0.1 and n = 2, p = 1.21 and a = 2.1, so a payment of −100 gives fv = 210. In 113 bits the
    // subtraction p − 1 keeps ample digits even for the smallest rates.
    const Quad r = l.rate, p = qpow(1 + r, l.nper), a = (p - 1) / r * (1 + r * l.t());
    // The operands are widened before multiplying; a product formed in double would be rounded
    // before it reached the reference.
    const Quad q_fv = -(Quad(l.pv) * p) - Quad(l.pmt) * a;
    const Quad q_pv = -(Quad(l.fv) + Quad(l.pmt) * a) / p;
    const Quad q_pmt = -(Quad(l.pv) * p + Quad(l.fv)) / a;
    const double n = static_cast<double>(l.nper);
    const Result f = fv(l.rate, n, l.pmt, l.pv, l.type);
    const Result v = pv(l.rate, n, l.pmt, l.fv, l.type);
    const Result m = pmt(l.rate, n, l.pv, l.fv, l.type);
    ASSERT_TRUE(f.ok() && v.ok() && m.ok());
    EXPECT_NEAR(f.value, static_cast<double>(q_fv),
                kSweepTolerance * std::max(l.scale(), qabs(q_fv)));
    EXPECT_NEAR(v.value, static_cast<double>(q_pv),
                kSweepTolerance * std::max(l.scale(), qabs(q_pv)));
    EXPECT_NEAR(m.value, static_cast<double>(q_pmt),
                kSweepTolerance * std::max(l.scale(), qabs(q_pmt)));
    // nper inverts pmt: the periods of the payment just computed.
    if (m.value != 0 && l.rate > 0) {
      const Result k = nper(l.rate, m.value, l.pv, l.fv, l.type);
      if (k.ok()) {
        // Far looser than the other checks, because the inversion magnifies errors: when the
        // payment barely exceeds the interest, a change in its last digits moves the number of
        // periods noticeably.
        EXPECT_NEAR(k.value, n, 1e-6 * n);
      }
    }
  }
}

// Balance after period k (k >= 0) in closed form; with type 1 the first
// period is the bare payment.
Quad closed_balance(const Loan& l, Quad m, std::int64_t k) {
  const Quad r = l.rate;
  if (k == 0) return l.pv;
  // For 1000 at 10 % with m = 576.19, the balance after period 1 is 1100 − 576.19 = 523.81.
  if (l.t() == 0) return Quad(l.pv) * qpow(1 + r, k) - m * (qpow(1 + r, k) - 1) / r;
  // Period 1 leaves pv − m without growth, so k − 1 periods of growth remain. With m = 523.81 the
  // balance is 476.19 after period 1 and 476.19·1.1 − 523.81 = 0 after period 2.
  const Quad g = qpow(1 + r, k - 1);
  return (Quad(l.pv) - m) * g - m * (g - 1) / r;
}

TEST(KernelSweep, PeriodWalksMatchTheClosedBalances) {
  std::mt19937_64 gen(7);
  // Taken by value, since the loop body overwrites fv.
  for (Loan l : realistic_loans(300)) {
    l.fv = 0;  // the cumulative functions take fv as 0
    // The closed forms below divide by r or by p − 1, both zero at rate 0; the textbook cases
    // cover that rate.
    if (l.rate == 0) continue;
    std::uniform_int_distribution<std::int64_t> period(1, l.nper);
    std::int64_t start = period(gen), end = period(gen);
    if (start > end) std::swap(start, end);
    const std::int64_t per = period(gen);
    SCOPED_TRACE(testing::Message()
                 << "rate " << l.rate << " nper " << l.nper << " pv " << l.pv << " type " << l.t()
                 << " per " << per << " run " << start << ".." << end);
    const Quad r = l.rate, p = qpow(1 + r, l.nper);
    // m is the payment as an amount with the sign of pv, opposite to what pmt returns; hence the
    // minus signs on the four references. For 1000 at 10 % over two periods it is 0.1·1210/0.21 =
    // 576.19, and 1.1 times less with type 1.
    const Quad m = r * (Quad(l.pv) * p) / ((1 + r * l.t()) * (p - 1));
    auto interest = [&](std::int64_t k) -> Quad {
      return (l.t() == 1 && k == 1) ? Quad(0) : r * closed_balance(l, m, k - 1);
    };
    const Quad q_ipmt = -interest(per);
    const Quad q_ppmt = -(closed_balance(l, m, per - 1) - closed_balance(l, m, per));
    Quad q_cumint = 0;
    // Adds the interest period by period, while cumint takes the payments less the principal
    // repaid, so the two reach the figure by different routes.
    for (std::int64_t k = start; k <= end; ++k) q_cumint -= interest(k);
    const Quad q_cumprn = -(closed_balance(l, m, start - 1) - closed_balance(l, m, end));

    // The reference walks in 128-bit arithmetic; the kernels' closed forms
    // in double must agree with it whatever the period.
    const double s = 10 * std::max({l.scale(), qabs(q_cumint), qabs(q_cumprn)});
    const Result i = ipmt(l.rate, per, l.nper, l.pv, 0, l.type);
    const Result pp = ppmt(l.rate, per, l.nper, l.pv, 0, l.type);
    const Result ci = cumint(l.rate, l.nper, l.pv, start, end, l.type);
    const Result cp = cumprn(l.rate, l.nper, l.pv, start, end, l.type);
    ASSERT_TRUE(i.ok() && pp.ok() && ci.ok() && cp.ok());
    EXPECT_NEAR(i.value, static_cast<double>(q_ipmt), kSweepTolerance * s);
    EXPECT_NEAR(pp.value, static_cast<double>(q_ppmt), kSweepTolerance * s);
    EXPECT_NEAR(ci.value, static_cast<double>(q_cumint), kSweepTolerance * s);
    EXPECT_NEAR(cp.value, static_cast<double>(q_cumprn), kSweepTolerance * s);
  }
}

TEST(KernelSweep, SeriesMatchTheirSums) {
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 40; ++trial) {
    const std::size_t n = 1 + static_cast<std::size_t>(unit(gen) * 3000);
    // Long series get small rates so that fvc stays within a double: 1.3^3000 is near 10^342 and
    // would overflow, while 1.05^3000 is near 10^64. The full 30 % is drawn only for fewer than 40
    // flows.
    const double rate = trial % 2 ? 0.05 * unit(gen) : 0.3 * unit(gen) * (n < 40 ? 1 : 0.1);
    std::vector<double> flows(n);
    double scale = 0;
    for (double& v : flows) {
      // Flows run from −800,000 to 1,200,000 in whole cents, so the signs mix and terms partly
      // cancel.
      v = std::round((unit(gen) - 0.4) * 2e8) / 100;
      scale = std::max(scale, std::fabs(v));
    }
    Quad q_npv = 0, q_fvc = 0;
    const Quad g = 1 + Quad(rate);
    for (std::size_t i = 0; i < n; ++i) {
      // The first flow is discounted by one period, hence i + 1, whereas the fvc sum below grows
      // what has accumulated before adding each flow and leaves the last one ungrown.
      q_npv += Quad(flows[i]) / qpow(g, static_cast<std::int64_t>(i + 1));
      q_fvc = q_fvc * g + flows[i];
    }
    SCOPED_TRACE(testing::Message() << "n " << n << " rate " << rate);
    const Result a = npv(rate, flows);
    const Result b = fvc(rate, flows);
    ASSERT_TRUE(a.ok() && b.ok());
    // The largest single flow is the floor of the tolerance, because flows of mixed sign can sum
    // to nearly nothing while their rounding errors stay in proportion to the flows.
    EXPECT_NEAR(a.value, static_cast<double>(q_npv),
                kSweepTolerance * std::max(scale, qabs(q_npv)));
    EXPECT_NEAR(b.value, static_cast<double>(q_fvc),
                kSweepTolerance * std::max(scale, qabs(q_fvc)));
  }
}

}  // namespace
}  // namespace tvmcalc::kernels
