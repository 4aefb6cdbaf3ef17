// The floating-point guard: real traps become error values with index 0,
// masked conditions do not, and the caller's environment (control and
// status) is the same after every call, whichever way it ended.
#include "tvmcalc/pack/guard.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "tvmcalc/host/parvel.h"
#include "tvmcalc/tests/fp_state.h"
#include "tvmcalc/tests/pack_caller.h"

namespace {

using tvmcalc_test::FpState;
using tvmcalc_test::outcome_of;
using tvmcalc_test::PackCaller;

volatile double g_zero = 0.0;
volatile double g_one = 1.0;
volatile long double g_long_zero = 0.0L;

struct GuardCase {
  const char* id;
  std::function<double()> body;
  const char* error;  // null: the body's value comes back
};

const GuardCase kGuardCases[] = {
    {"divide by zero", [] { return g_one / g_zero; }, "singularity"},
    {"zero by zero", [] { return g_zero / g_zero; }, "floating point error"},
    {"overflow", [] { return DBL_MAX * (g_one + 1.0); }, "overflow"},
    {"square root of -1", [] { return std::sqrt(-g_one); }, "floating point error"},
    // An x87 fault is pending until the next x87 instruction or wait.
    {"x87 divide by zero", [] { return static_cast<double>(1.0L / g_long_zero) > 0 ? 1.0 : 0.0; },
     "singularity"},
    {"underflow", [] { return DBL_MIN / (g_one * 1e10); }, nullptr},
    {"inexact", [] { return g_one / 3.0; }, nullptr},
    {"thrown text", []() -> double { throw "not converging"; }, "not converging"},
    {"host exception",
     []() -> double {
       throw parvel::SE_FPE_Exception{0, tvmcalc::kCodeFloatOverflow};
     },
     "overflow"},
};

TEST(Guard, TrapsFaultsAndPassesMaskedConditions) {
  PackCaller caller;
  parvel::EfiCallContext context{&caller.allocator()};
  for (const GuardCase& c : kGuardCases) {
    SCOPED_TRACE(c.id);
    FpState before = tvmcalc_test::read_fp_state();
    double value = 0.0;
    parvel::Anyval* result = tvmcalc::guarded(&context, [&](parvel::EfiCallContext* ctx) {
      value = c.body();
      parvel::aComplex* out = nullptr;
      ctx->allocator->new_value(&out);
      out->re = value;
      return parvel::as_any(out);
    });
    EXPECT_EQ(tvmcalc_test::read_fp_state(), before);
    auto outcome = outcome_of(result);
    if (c.error == nullptr) {
      EXPECT_FALSE(outcome.is_error) << outcome.text;
    } else {
      EXPECT_TRUE(outcome.is_error);
      EXPECT_EQ(outcome.text, c.error);
      EXPECT_EQ(outcome.index, 0);
    }
  }
}

// A body that ends by a throw leaves the x87 unit reset; the caller's
// control word (here a 53-bit significand) comes back all the same.
TEST(Guard, ThrownTextKeepsTheCallersControlWord) {
  PackCaller caller;
  parvel::EfiCallContext context{&caller.allocator()};
  fenv_t original;
  fegetenv(&original);
  tvmcalc_test::set_x87_precision(0x200);
  FpState before = tvmcalc_test::read_fp_state();
  auto outcome = outcome_of(tvmcalc::guarded(
      &context, [](parvel::EfiCallContext*) -> parvel::Anyval* { throw "not converging"; }));
  FpState after = tvmcalc_test::read_fp_state();
  fesetenv(&original);
  EXPECT_EQ(after, before);
  EXPECT_EQ(outcome.text, "not converging");
}

TEST(Guard, ExceptionNames) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {0xC000008E, "singularity"},
      {0xC0000090, "floating point error"},
      {0xC0000091, "overflow"},
      {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
      {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
      {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
      {0x80000003, "EXCEPTION_BREAKPOINT"},
      {0x12345678, "EXCEPTION_UNKNOWN_EXCEPTION"},
  };
  for (const Case& c : cases) EXPECT_STREQ(tvmcalc::exception_name(c.code), c.text);
}

// Calls that end every way a call can end: a result, a refusal, a fault
// reported by the guard, and npv, which runs without it.
const char* const kCallLines[] = {
    "fv", "fv-refused", "pv-fault", "cnper-fault", "cnper-invalid", "npv", "npv-fault", "irr",
    "rate", "DOLLARDE-fault", "cumint", "mirr", "crate-past-a-fault", "ipmt-nan",
    // Each entry runs its own inlined copy of
    // the guard: one call of every other one.
    "pv", "pmt", "nper-nan", "ppmt", "cumprn", "eff", "nom", "DOLLARFR", "fvadj", "fvc"};

parvel::Anyval* make_call(PackCaller& p, const std::string& which) {
  if (which == "fv") return p.call("fv", {p.num(0.1), p.num(2), p.num(-100)});
  if (which == "fv-refused") return p.call("fv", {p.num(0.1), p.num(2.5), p.num(-100)});
  if (which == "pv-fault") return p.call("pv", {p.num(-1), p.num(2), p.num(-100)});
  if (which == "cnper-fault") return p.call("cnper", {p.num(0), p.num(100), p.num(121)});
  if (which == "cnper-invalid") return p.call("cnper", {p.num(0), p.num(100), p.num(100)});
  if (which == "npv") return p.call("npv", {p.num(0.1), p.vec({-100, 60, 60})});
  if (which == "npv-fault") return p.call("npv", {p.num(-1), p.vec({-100, 60, 60})});
  if (which == "irr") return p.call("irr", {p.vec({-100, 60, 60})});
  if (which == "rate") return p.call("rate", {p.num(10), p.num(-150), p.num(1000)});
  if (which == "DOLLARDE-fault") return p.call("DOLLARDE", {p.num(1.02), p.num(INFINITY)});
  // fv/pv is 0 after an underflow and its logarithm −inf (a division by
  // zero), but the result, e^(−inf) − 1 = −1, is finite.
  if (which == "crate-past-a-fault") return p.call("crate", {p.num(5), p.num(143), p.num(5e-324)});
  if (which == "ipmt-nan") {
    return p.call("ipmt", {p.num(NAN), p.num(1), p.num(5), p.num(100), p.num(0), p.num(1)});
  }
  // pv and pmt make the records of two omitted arguments inside the guard.
  if (which == "pv") return p.call("pv", {p.num(0.1), p.num(2), p.num(-100)});
  if (which == "pmt") return p.call("pmt", {p.num(0.1), p.num(2), p.num(1000)});
  if (which == "nper-nan") return p.call("nper", {p.num(NAN), p.num(-100), p.num(1000)});
  if (which == "ppmt") return p.call("ppmt", {p.num(0.1), p.num(1), p.num(2), p.num(1000)});
  if (which == "cumprn") {
    return p.call("cumprn", {p.num(0.1), p.num(2), p.num(1000), p.num(1), p.num(2), p.num(1)});
  }
  if (which == "eff") return p.call("eff", {p.num(0.12), p.num(12)});
  if (which == "nom") return p.call("nom", {p.num(0.12), p.num(12)});
  if (which == "DOLLARFR") return p.call("DOLLARFR", {p.num(1.125), p.num(16)});
  if (which == "fvadj") return p.call("fvadj", {p.num(1000), p.vec({0.1, 0.2})});
  if (which == "fvc") return p.call("fvc", {p.num(0.1), p.vec({-100, 60, 60})});
  if (which == "cumint") {
    return p.call("cumint", {p.num(0.1), p.num(2), p.num(1000), p.num(1), p.num(2)});
  }
  return p.call("mirr", {p.vec({-100, 60, 60}), p.num(0.1), p.num(0.12)});
}

struct CallerEnvironment {
  const char* id;
  int rounding;
  int raised;                // status flags set before the call
  int enabled;               // traps the caller itself runs with
  unsigned short precision;  // x87 precision control bits
};

TEST(Guard, CallerEnvironmentIsTheSameAfterEveryCall) {
  const CallerEnvironment environments[] = {
      {"default", FE_TONEAREST, 0, 0, 0x300},
      {"upward, flags raised, 53-bit", FE_UPWARD, FE_INEXACT | FE_UNDERFLOW, 0, 0x200},
      {"toward zero, traps on", FE_TOWARDZERO, FE_INEXACT, FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW,
       0x300},
  };
  PackCaller caller;
  for (const CallerEnvironment& env : environments) {
    for (const char* which : kCallLines) {
      SCOPED_TRACE(std::string(env.id) + " / " + which);
      fenv_t original;
      fegetenv(&original);
      fesetround(env.rounding);
      feraiseexcept(env.raised);
      tvmcalc_test::set_x87_precision(env.precision);
      if (env.enabled != 0) feenableexcept(env.enabled);
      FpState before = tvmcalc_test::read_fp_state();
      parvel::Anyval* result = make_call(caller, which);
      FpState after = tvmcalc_test::read_fp_state();
      fesetenv(&original);
      EXPECT_EQ(after, before);
      EXPECT_NE(result, nullptr);
    }
  }
}

// npv has no guard, so its checks must raise no flag of their own: an
// imaginary part that is a denormal or a signalling NaN is refused without
// leaving the denormal-operand or invalid flag in the caller's status.
TEST(Guard, NpvRefusesImaginaryPartsWithoutRaisingFlags) {
  const double snan = std::numeric_limits<double>::signaling_NaN();
  struct Case {
    const char* id;
    std::function<parvel::Anyval*(PackCaller&)> call;
    int index;
  };
  const Case cases[] = {
      {"denormal rate",
       [](PackCaller& p) {
         return p.call("npv", {p.num(0.1, DBL_TRUE_MIN), p.vec({-100, 60})});
       },
       1},
      {"signalling NaN rate",
       [&](PackCaller& p) {
         return p.call("npv", {p.num(0.1, snan), p.vec({-100, 60})});
       },
       1},
      {"denormal flow",
       [](PackCaller& p) {
         return p.call("npv", {p.num(0.1), p.vec({-100, 60}, {0.0, -DBL_TRUE_MIN})});
       },
       2},
      {"signalling NaN flow",
       [&](PackCaller& p) {
         return p.call("npv", {p.num(0.1), p.vec({-100, 60}, {0.0, snan})});
       },
       2},
  };
  PackCaller caller;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    fenv_t original;
    fegetenv(&original);
    feclearexcept(FE_ALL_EXCEPT);
    FpState before = tvmcalc_test::read_fp_state();
    auto outcome = outcome_of(c.call(caller));
    FpState after = tvmcalc_test::read_fp_state();
    fesetenv(&original);
    EXPECT_EQ(after, before);
    EXPECT_EQ(outcome.text, "must be real");
    EXPECT_EQ(outcome.index, c.index);
  }
}

TEST(Guard, FaultsOfTheFunctionsAreErrorValuesAtIndexZero) {
  struct Case {
    const char* which;
    const char* text;
  };
  const Case cases[] = {
      {"pv-fault", "singularity"},
      {"cnper-fault", "singularity"},
      {"cnper-invalid", "floating point error"},
      {"npv-fault", "singularity"},
      {"DOLLARDE-fault", "floating point error"},
  };
  PackCaller caller;
  for (const Case& c : cases) {
    auto outcome = outcome_of(make_call(caller, c.which));
    EXPECT_TRUE(outcome.is_error) << c.which;
    EXPECT_EQ(outcome.text, c.text) << c.which;
    EXPECT_EQ(outcome.index, 0) << c.which;
  }
}

// A fault on the way to a finite result is no error; a check that compares
// a NaN argument is an invalid operation, whatever the later checks or the
// result would have been (here the first period of type 1, whose interest
// is 0 at any rate).
TEST(Guard, OnlyFaultsBehindTheResultOrInTheChecksCount) {
  struct Case {
    const char* id;
    std::function<parvel::Anyval*(PackCaller&)> call;
    const char* error;  // null: a number
    double value;
  };
  const Case cases[] = {
      {"crate past a fault", [](PackCaller& p) { return make_call(p, "crate-past-a-fault"); },
       nullptr, -1.0},
      {"cnper with 2·pv overflowing",
       [](PackCaller& p) {
         return p.call("cnper", {p.num(1), p.num(1e308), p.num(0.5e308)});
       },
       nullptr, -1.0},
      {"pv over 1e308 periods, whose discount exponent overflows",
       [](PackCaller& p) {
         return p.call("pv", {p.num(10), p.num(1e308), p.num(-1)});
       },
       nullptr, 0.1},
      {"ipmt of a NaN rate", [](PackCaller& p) { return make_call(p, "ipmt-nan"); },
       "floating point error", 0},
      {"eff of a NaN count",
       [](PackCaller& p) {
         return p.call("eff", {p.num(0.1), p.num(NAN)});
       },
       "floating point error", 0},
      {"cnper of a NaN pv after a refused rate is still refused",
       [](PackCaller& p) {
         return p.call("cnper", {p.num(-2), p.num(NAN), p.num(1)});
       },
       "must be greater than -1", 0},
      {"nper checks the payment before the NaN rate",
       [](PackCaller& p) {
         return p.call("nper", {p.num(NAN), p.num(0), p.num(1)});
       },
       "must be nonzero", 0},
      {"cumint of a NaN rate",
       [](PackCaller& p) {
         return p.call("cumint", {p.num(NAN), p.num(2), p.num(1000), p.num(1), p.num(2)});
       },
       "floating point error", 0},
  };
  PackCaller caller;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto outcome = outcome_of(c.call(caller));
    if (c.error == nullptr) {
      ASSERT_FALSE(outcome.is_error) << outcome.text;
      EXPECT_DOUBLE_EQ(outcome.re, c.value);
    } else {
      EXPECT_TRUE(outcome.is_error);
      EXPECT_EQ(outcome.text, c.error);
    }
  }
}

// Each thread has its own guard frames and its own rate and irr inputs:
// searches and trapped faults in parallel threads do not meet.
TEST(Guard, ThreadsKeepTheirOwnSearchesAndFaults) {
  constexpr int kThreads = 4;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      PackCaller p;
      // Flows whose rate of return is exactly (t + 1) / 10.
      double r = (t + 1) / 10.0;
      for (int i = 0; i < 200; ++i) {
        auto irr = outcome_of(p.call("irr", {p.vec({-100, 100 * (1 + r)})}));
        if (irr.is_error || std::fabs(irr.re - r) > 1e-9) ++wrong[t];
        auto rate =
            outcome_of(p.call("rate", {p.num(1), p.num(0), p.num(-100), p.num(100 * (1 + r))}));
        if (rate.is_error || std::fabs(rate.re - r) > 1e-9) ++wrong[t];
        auto fault = outcome_of(p.call("cnper", {p.num(0), p.num(100), p.num(121 + t)}));
        if (fault.text != "singularity") ++wrong[t];
        parvel::EfiCallContext context{&p.allocator()};
        auto trapped = outcome_of(tvmcalc::guarded(&context, [](parvel::EfiCallContext*) {
          volatile double x = g_one / g_zero;
          (void)x;
          return static_cast<parvel::Anyval*>(nullptr);
        }));
        if (trapped.text != "singularity") ++wrong[t];
        p.allocator().reset();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// A caller that runs with the invalid-operation trap unmasked, calling
// functions whose kernels widen a signalling NaN argument to long double:
// the fault is the call's error value, never a trap in the caller.
TEST(GuardDeathTest, SignallingNaNArgumentDoesNotTrapTheCaller) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const double snan = std::numeric_limits<double>::signaling_NaN();
  struct Case {
    const char* id;
    std::function<parvel::Anyval*(PackCaller&)> call;
  };
  const Case cases[] = {
      {"mirr finance rate",
       [&](PackCaller& p) {
         return p.call("mirr", {p.vec({-100, 60, 60}), p.num(snan), p.num(0.1)});
       }},
      {"mirr reinvest rate",
       [&](PackCaller& p) {
         return p.call("mirr", {p.vec({-100, 60, 60}), p.num(0.1), p.num(snan)});
       }},
      {"fvc rate",
       [&](PackCaller& p) {
         return p.call("fvc", {p.num(snan), p.vec({-100, 60, 60})});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EXIT(
        {
          PackCaller caller;
          feclearexcept(FE_ALL_EXCEPT);
          feenableexcept(FE_INVALID);
          FpState before = tvmcalc_test::read_fp_state();
          auto outcome = outcome_of(c.call(caller));
          FpState after = tvmcalc_test::read_fp_state();
          fedisableexcept(FE_INVALID);
          std::_Exit(after == before && outcome.text == "floating point error" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// A fault outside any guard still reaches the disposition that was there
// before the guard installed its handler.
TEST(GuardDeathTest, FaultOutsideTheGuardIsNotSwallowed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PackCaller caller;
        (void)make_call(caller, "fv");  // the guard's handler is in place now
        feenableexcept(FE_DIVBYZERO);
        volatile double r = g_one / g_zero;
        (void)r;
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGFPE), "");
}

}  // namespace
