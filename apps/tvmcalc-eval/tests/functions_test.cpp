// The twenty functions through a loaded pack, one call per line as the
// evaluator reads it: results, refusals with their messages and indexes in
// the order the checks run, and the faults the pack reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "apps/tvmcalc-eval/call_syntax.h"
#include "apps/tvmcalc-eval/pack_session.h"
#include "apps/tvmcalc-eval/tests/case_names.h"

namespace {

using tvmcalc_eval::PackSession;

// A non-null `error` selects the refusal check, and `value` and `tolerance` are then ignored.
// `names_of` needs the field called `line`.
struct Case {
  const char* line;
  double value;       // expected result when `error` is null
  double tolerance;   // absolute
  const char* error;  // the whole expected output line of a refusal
};

// The session is opened once per suite, and each instantiated table is a suite of its own, as is
// the group of `TEST_F` cases. Tests in a suite share the session, so they must go through `eval`,
// which clears the values of the call before. The `TEST_F` cases have no parameter and must not
// call `GetParam`.
class PackFunctions : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    s_session = new PackSession;
    ASSERT_EQ(s_session->open(TVMCALC_PACK_PATH), "");
  }
  static void TearDownTestSuite() {
    delete s_session;
    s_session = nullptr;
  }

  static std::string eval(const char* line) {
    // The reset has to come before parsing: the arguments are built in the same allocator as the
    // result, so clearing it any later would drop values still in use. The returned text is a copy
    // and outlives the next reset.
    s_session->reset_values();
    tvmcalc_eval::ParsedCall call;
    std::string error = tvmcalc_eval::parse_call(line, s_session->allocator(), call);
    if (!error.empty()) return "#SYNTAX " + error;
    const parvel::Anyval* result = s_session->evaluate(call);
    // Null means the table has no such name, which is distinct from an error value returned by a
    // function that was found.
    if (result == nullptr) return "#SYNTAX unknown function";
    std::string out;
    PackSession::format_result(result, out);
    return out;
  }

  static PackSession* s_session;
};

PackSession* PackFunctions::s_session = nullptr;

TEST_P(PackFunctions, Evaluates) {
  const Case& c = GetParam();
  std::string out = eval(c.line);
  if (c.error != nullptr) {
    EXPECT_EQ(out, c.error) << c.line;
    return;
  }
  // This must come before the conversion: `strtod` gives 0 for "#ERR ...", which would pass as the
  // right answer where 0 is expected, as in "cumint(0, 2, 1000, 1, 2)".
  ASSERT_NE(out[0], '#') << c.line << " gave " << out;
  char* end = nullptr;
  double value = std::strtod(out.c_str(), &end);
  // The whole text must be one number. A complex result such as "0.5+0.25i" stops the conversion
  // at the '+' and fails here instead of passing on its real part.
  EXPECT_EQ(*end, '\0') << c.line << " gave " << out;
  // The bound is inclusive, so a tolerance of 0 asks for the exact value.
  EXPECT_NEAR(value, c.value, c.tolerance) << c.line;
}

// Used where the expected figure is exact or nearly so. Figures rounded to nine decimals can be
// off by 5e-10 themselves, so those rows allow 1e-8.
constexpr double kTight = 1e-9;
constexpr double kLoose = 1e-3;  // the figures quoted to four or five places

// Money paid out is negative. Two payments of 100 at 10 % grow to 100 * 1.1 + 100 = 210; a fifth
// argument of 1 puts them at the start of each period, giving 210 * 1.1 = 231. An error index of 0
// means that no single argument is to blame. In nper, a payment of 100 on 1000 at 10 % only covers
// the interest, so the debt never falls. The payment is tested before the rate, which is why
// "nper(-1, 0, 1000)" blames argument 2.
const Case kAnnuity[] = {
    {"fv(0.1, 2, -100)", 210, kTight, nullptr},
    {"fv(0.1, 2, -100, 0, 1)", 231, kTight, nullptr},
    {"fv(0, 10, -100, 500)", 500, kTight, nullptr},
    {"pv(0.1, 2, -100)", 173.553719008, 1e-8, nullptr},
    {"pv(0, 10, -100)", 1000, kTight, nullptr},
    {"pmt(0.1, 2, 1000)", -576.190476190, 1e-8, nullptr},
    {"pmt(0.1, 2, 1000, 0, 1)", -523.809523810, 1e-8, nullptr},
    {"pmt(0, 10, 1000)", -100, kTight, nullptr},
    {"nper(0.1, -150, 1000)", 11.5267, 1e-4, nullptr},
    {"nper(0, -100, 1000, 500)", 15, kTight, nullptr},
    // A 30-year loan of 200000 at 0.5 % a month.
    {"pmt(0.005, 360, 200000)", -1199.101050305, 1e-8, nullptr},
    {"nper(0.1, -100, 1000)", 0, 0, "#ERR 0 not converging"},
    {"nper(0.1, -50, 1000)", 0, 0, "#ERR 0 not converging"},
    {"fv(0.1, 2.5, -100)", 0, 0, "#ERR 2 must be positive integer"},
    {"pv(0.1, 0, -100)", 0, 0, "#ERR 2 must be positive integer"},
    {"nper(0.1, 0, 1000)", 0, 0, "#ERR 2 must be nonzero"},
    {"nper(-1, 0, 1000)", 0, 0, "#ERR 2 must be nonzero"},
    {"nper(-1, -100, 1000)", 0, 0, "#ERR 1 must be greater than -1"},
    {"pmt(0.1, 2, 1000, 0, 2)", 0, 0, "#ERR 5 must be either 0 or 1"},
    {"fv(0.1, 2)", 0, 0, "#ERR 0 too few arguments"},
    {"fv(0.1, 2, -100, 0, 0, 1)", 0, 0, "#ERR 0 too many arguments"},
    {"pv(0.1)", 0, 0, "#ERR 0 too few arguments"},
    {"fv({1;2}, 2, -100)", 0, 0, "#ERR 1 non-scalar value"},
    // Every argument is tested for an imaginary part before any range test.
    {"fv(0.1, 2.5, -100, 0, 1i)", 0, 0, "#ERR 5 must be real"},
    {"pmt(0.1+1i, 2, 1000)", 0, 0, "#ERR 1 must be real"},
    {"pv(-1, 2, -100)", 0, 0, "#ERR 0 singularity"},
    {"fv(10, 1000, -100)", 0, 0, "#ERR 0 overflow"},
};
// The prefix becomes part of the suite name, so the same call may stand in two tables; `names_of`
// only tells repeats within one table apart.
INSTANTIATE_TEST_SUITE_P(Annuity, PackFunctions, ::testing::ValuesIn(kAnnuity),
                         tvmcalc_eval::testing::names_of(kAnnuity));

// Ten payments of 100 repay 1000 with no interest, so that rate is 0. Paying at the start of each
// period raises the rate from about 0.081 to 0.104, because the first 150 goes back at once and
// less is really borrowed. The 360-period row reverses the loan payment checked in the annuity
// table.
const Case kRate[] = {
    {"rate(10, -150, 1000)", 0.0814416564644, 1e-9, nullptr},
    {"rate(10, -150, 1000, 0, 1)", 0.104085960061, 1e-9, nullptr},
    // The search may meet r = 0 exactly; 0 is the answer here.
    {"rate(10, -100, 1000)", 0, 1e-12, nullptr},
    // Realistic loans from the default guess.
    {"rate(360, -1199.101050305, 200000)", 0.005, 1e-10, nullptr},
    {"rate(48, -300, 10000)", 0.0159909237434, 1e-9, nullptr},
    {"rate(10.5, -150, 1000)", 0, 0, "#ERR 1 must be positive integer"},
    {"rate(10, -150, 1000, 0, 2)", 0, 0, "#ERR 5 must be either 0 or 1"},
    {"rate(10, -150)", 0, 0, "#ERR 0 too few arguments"},
    {"rate(10, -150, 1000, 0, 0, 0.1, 1)", 0, 0, "#ERR 0 too many arguments"},
    {"rate(10, -150, 1000, 0, 0, 0.1+1i)", 0, 0, "#ERR 6 must be real"},
};
INSTANTIATE_TEST_SUITE_P(Rate, PackFunctions, ::testing::ValuesIn(kRate),
                         tvmcalc_eval::testing::names_of(kRate));

const Case kPeriods[] = {
    {"ipmt(0.1, 1, 2, 1000)", -100, kTight, nullptr},
    {"ipmt(0.1, 2, 2, 1000)", -52.380952381, 1e-8, nullptr},
    {"ipmt(0.1, 1, 2, 1000, 0, 1)", 0, kTight, nullptr},
    {"ipmt(0.1, 2, 2, 1000, 0, 1)", -47.619047619, 1e-8, nullptr},
    {"ppmt(0.1, 1, 2, 1000)", -476.190476190, 1e-8, nullptr},
    {"ppmt(0.1, 2, 2, 1000)", -523.809523810, 1e-8, nullptr},
    {"ppmt(0.1, 1, 2, 1000, 0, 1)", -523.809523810, 1e-8, nullptr},
    {"ppmt(0.1, 2, 2, 1000, 0, 1)", -476.190476190, 1e-8, nullptr},
    {"ppmt(0, 1, 4, 1000)", -250, kTight, nullptr},
    {"ppmt(-0.1, 1, 2, 1000)", -526.315789474, 1e-8, nullptr},
    {"cumint(0.1, 2, 1000, 1, 2)", -152.380952381, 1e-8, nullptr},
    {"cumint(0.1, 2, 1000, 2, 2)", -52.380952381, 1e-8, nullptr},
    {"cumint(0.1, 2, 1000, 1, 2, 1)", -47.619047619, 1e-8, nullptr},
    {"cumint(0, 2, 1000, 1, 2)", 0, 0, nullptr},
    {"cumprn(0.1, 2, 1000, 1, 2)", -1000, 1e-8, nullptr},
    {"cumprn(0.1, 2, 1000, 1, 1)", -476.190476190, 1e-8, nullptr},
    {"cumprn(0.1, 2, 1000, 1, 1, 1)", -523.809523810, 1e-8, nullptr},
    {"cumprn(0, 4, 1000, 2, 3)", -500, kTight, nullptr},
    {"ipmt(-0.1, 1, 2, 1000)", 0, 0, "#ERR 1 must be >= 0"},
    {"cumint(-0.1, 2, 1000, 1, 2)", 0, 0, "#ERR 1 must be nonnegative"},
    {"ipmt(0.1, 3, 2, 1000)", 0, 0, "#ERR 2 per must be less than nper"},
    {"ipmt(0.1, 0, 2, 1000)", 0, 0, "#ERR 2 must be positive integer"},
    // ipmt compares per with nper before testing nper; ppmt the other way round.
    {"ipmt(0.1, 3, 2.5, 1000)", 0, 0, "#ERR 2 per must be less than nper"},
    {"ppmt(0.1, 3, 2.5, 1000)", 0, 0, "#ERR 3 must be positive integer"},
    {"ppmt(0.1, 1, 2, 1000, 0, 3)", 0, 0, "#ERR 6 must be either 0 or 1"},
    {"cumint(0.1, 2, 1000, 2, 1)", 0, 0, "#ERR 4 start must be less than end"},
    {"cumint(0.1, 2, 1000, 3, 3)", 0, 0, "#ERR 4 start cannot be greater than nper"},
    {"cumint(0.1, 2, 1000, 1, 3)", 0, 0, "#ERR 5 end cannot be greater than nper"},
    {"cumprn(0.1, 2, 1000, 1, 2, 0.5)", 0, 0, "#ERR 6 must be either 0 or 1"},
    // cumint tests each argument's value right after its imaginary part.
    {"cumint(0.1, 2.5, 1000+1i, 1, 2)", 0, 0, "#ERR 2 must be positive integer"},
    {"cumint(0.1, 2, 1000+1i, 1, 2)", 0, 0, "#ERR 3 must be real"},
    {"cumint(0.1, 2, 1000, 1)", 0, 0, "#ERR 0 too few arguments"},
    {"cumint(0.1, 2, 1000, 1, 2, 0, 0)", 0, 0, "#ERR 0 too many arguments"},
    // Periods beyond a 32-bit count are refused, not walked for ever.
    {"ipmt(0.1, 2147483648, 2147483649, 1000)", 0, 0, "#ERR 2 must be positive integer"},
    {"ipmt(0.1, 1, 2147483648, 1000)", 0, 0, "#ERR 3 must be positive integer"},
    {"ppmt(0.1, 1, 2147483648, 1000)", 0, 0, "#ERR 3 must be positive integer"},
    {"cumint(0.1, 2147483648, 1000, 1, 2)", 0, 0, "#ERR 2 must be positive integer"},
    {"cumprn(0.1, 10, 1000, 2147483648, 2147483648)", 0, 0, "#ERR 4 must be positive integer"},
    {"cumprn(0.1, 10, 1000, 1, 4294967296)", 0, 0, "#ERR 5 must be positive integer"},
};
INSTANTIATE_TEST_SUITE_P(Periods, PackFunctions, ::testing::ValuesIn(kPeriods),
                         tvmcalc_eval::testing::names_of(kPeriods));

// npv discounts the first flow by a full period too: (-100 + 60/1.1 + 60/1.21) / 1.1 = 3.7566. In
// fvc the last flow earns nothing, so 100 * 1.1 + 100 = 210. fvadj multiplies through its rates,
// 1000 * 1.1 * 1.2 = 1320, and its 1e308 row passes 2e308 before returning to 5e307. mirr grows
// the inflows at its third argument: (60 * 1.12 + 60) / 100 = 1.272, whose square root less 1 is
// 0.1278. An error index names the argument, not the element inside the array.
const Case kSeries[] = {
    {"npv(0.1, {-100;60;60})", 3.756574005, 1e-8, nullptr},
    {"irr({-100;60;60})", 0.130662386, 1e-8, nullptr},
    {"mirr({-100;60;60}, 0.1, 0.12)", 0.127829774, 1e-8, nullptr},
    {"fvc(0.1, {100;100})", 210, kTight, nullptr},
    {"fvadj(1000, {0.1;0.2})", 1320, kTight, nullptr},
    // The product passes the largest double on the way and comes back.
    {"fvadj(1e308, {1;-0.75})", 5e307, 1e295, nullptr},
    {"irr({0;-100;150})", 0.5, 1e-9, nullptr},
    // Deeply negative returns from the default guess.
    {"irr({-100;30})", -0.7, 1e-9, nullptr},
    {"irr({-100;10;10})", -0.629843788, 1e-8, nullptr},
    {"irr({100;50})", 0, 0,
     "#ERR 1 must contain at least one positive value and one negative value"},
    {"irr({-100})", 0, 0, "#ERR 1 must contain at least one positive value and one negative value"},
    {"mirr({-100}, 0.1, 0.1)", 0, 0,
     "#ERR 1 must contain at least one positive value and one negative value"},
    {"npv(0.1, {1+1i;2})", 0, 0, "#ERR 2 must be real"},
    {"npv(0.1, {{1;2};{3;4}})", 0, 0, "#ERR 2 may not be nested"},
    {"npv(0.1, {1,2;3,4})", 0, 0, "#ERR 2 must be vector"},
    {"npv(0.1+1i, {1;2})", 0, 0, "#ERR 1 must be real"},
    {"npv({1;2}, {1;2})", 0, 0, "#ERR 1 non-scalar value"},
    {"fvc(0.1, 5)", 0, 0, "#ERR 2 must be vector"},
    {"fvadj(1000, {{0.1};{0.2}})", 0, 0, "#ERR 2 may not be nested"},
    {"irr({-100;60;60}, 0.1, 2)", 0, 0, "#ERR 0 too many arguments"},
    {"irr()", 0, 0, "#ERR 0 too few arguments"},
    {"irr({-100;60+1i}, 0.1)", 0, 0, "#ERR 1 must be real"},
    {"irr({-100;60}, 1i)", 0, 0, "#ERR 2 must be real"},
    {"irr({{-100};{60}})", 0, 0, "#ERR 1 may not be nested"},
    {"mirr({-100;60}, 1i, 0.1)", 0, 0, "#ERR 2 must be real"},
    {"mirr({-100;60}, 0.1, 1i)", 0, 0, "#ERR 3 must be real"},
    {"mirr({{-100};{60}}, 0.1, 0.1)", 0, 0, "#ERR 1 may not be nested"},
    // A zero divisor comes back as an error value, not as an infinity.
    {"npv(-1, {-100;60;60})", 0, 0, "#ERR 0 singularity"},
    {"npv(0.1, {1e308;1e308;1e308})", 0, 0, "#ERR 0 overflow"},
    {"fvc(1e300, {1e300;1e300})", 0, 0, "#ERR 0 overflow"},
};
INSTANTIATE_TEST_SUITE_P(Series, PackFunctions, ::testing::ValuesIn(kSeries),
                         tvmcalc_eval::testing::names_of(kSeries));

// eff compounds 12 periods of 1 %, and nom undoes it. cnper is log(121/100) / log(1.1) = 2; at
// rate 0 the divisor is log(1) = 0, so 121 gives a singularity while 100 gives 0/0, reported as a
// floating point error. The nom row with two bad arguments blames the second, so that one is
// tested first. An array of one element still does not count as a scalar.
const Case kConversion[] = {
    {"eff(0.12, 12)", 0.126825030131970, 1e-12, nullptr},
    {"nom(0.126825030131970, 12)", 0.12, 1e-12, nullptr},
    {"cnper(0.1, 100, 121)", 2, 1e-12, nullptr},
    {"crate(2, 100, 121)", 0.1, 1e-12, nullptr},
    {"eff(0.12, 0)", 0, 0, "#ERR 2 must be positive"},
    {"eff(0.12+1i, 0)", 0, 0, "#ERR 1 must be real"},
    {"nom(-1, 12)", 0, 0, "#ERR 1 must be greater than -1"},
    {"nom(0.1, -4)", 0, 0, "#ERR 2 must be positive"},
    {"nom(-2, -4)", 0, 0, "#ERR 2 must be positive"},
    {"crate(2.5, 100, 121)", 0, 0, "#ERR 1 must be positive integer"},
    {"crate(2, 100, 0)", 0, 0, "#ERR 3 must be positive"},
    {"cnper(0.1, 0, 121)", 0, 0, "#ERR 2 must be positive"},
    {"cnper(-1, 100, 121)", 0, 0, "#ERR 1 must be greater than -1"},
    {"cnper(0, 100, 121)", 0, 0, "#ERR 0 singularity"},
    {"cnper(0, 100, 100)", 0, 0, "#ERR 0 floating point error"},
    {"eff(0.1, {1})", 0, 0, "#ERR 2 non-scalar value"},
    {"eff(0.1)", 0, 0, "#ERR 0 too few arguments"},
};
INSTANTIATE_TEST_SUITE_P(Conversion, PackFunctions, ::testing::ValuesIn(kConversion),
                         tvmcalc_eval::testing::names_of(kConversion));

// The decimals are read as a numerator with as many digits as the denominator needs: 1.02 in
// sixteenths is 1 + 02/16 = 1.125, and 1.1 in 32nds is 1 + 10/32 = 1.3125. A denominator of 10
// takes one digit, so 1.5 stays 1.5. The denominator is cut to an integer first, so 16.9 acts as
// 16 and 0.5 becomes 0 and is refused. That conversion also precedes the sign test, which is why
// -1e300 is a floating point error. An imaginary part of the price is ignored.
const Case kPrices[] = {
    {"DOLLARDE(1.02, 16)", 1.125, kTight, nullptr},
    {"DOLLARFR(1.125, 16)", 1.02, kTight, nullptr},
    {"DOLLARDE(1.1, 32)", 1.3125, kTight, nullptr},
    {"DOLLARFR(1.3125, 32)", 1.1, kTight, nullptr},
    {"DOLLARDE(-1.02, 16)", -1.125, kTight, nullptr},
    {"DOLLARDE(1.5, 10)", 1.5, kTight, nullptr},
    {"DOLLARDE(1.7, 1)", 1.7, kTight, nullptr},
    {"DOLLARDE(1.02, 16.9)", 1.125, kTight, nullptr},
    {"DOLLARDE(1.02+5i, 16)", 1.125, kTight, nullptr},
    {"DOLLARDE(1.02, 0.5)", 0, 0, "#ERR 2 must be greater than zero"},
    {"DOLLARDE(1.02, 0)", 0, 0, "#ERR 2 must be greater than zero"},
    {"DOLLARFR(1.02, -3)", 0, 0, "#ERR 2 must be greater than zero"},
    {"DOLLARDE({1.02}, 16)", 0, 0, "#ERR 1 non-scalar value"},
    {"DOLLARFR(1.02, {16})", 0, 0, "#ERR 2 non-scalar value"},
    // A fraction without a 32-bit denominator is a fault, not a wrapped integer.
    {"DOLLARDE(1.02, 2147483648)", 0, 0, "#ERR 0 floating point error"},
    {"DOLLARFR(1.02, -1e300)", 0, 0, "#ERR 0 floating point error"},
};
INSTANTIATE_TEST_SUITE_P(Prices, PackFunctions, ::testing::ValuesIn(kPrices),
                         tvmcalc_eval::testing::names_of(kPrices));

}  // namespace

namespace {

// rate and irr find the rate of realistic loans from the default guess: the
// payment of each loan is computed by pmt, then the rate is searched back.
TEST_F(PackFunctions, RateAndIrrRecoverTheRateOfRealisticLoans) {
  const double rates[] = {0.0005, 0.002, 0.005, 0.01, 0.03, 0.05};
  const int periods[] = {12, 60, 120, 360};
  // The high rates go with short terms. At 0.3 over 360 periods the payment would equal the plain
  // interest to the last digit of a double, since 1.3^-360 is about 1e-41.
  const double wide_rates[] = {0.1, 0.2, 0.3};
  const int wide_periods[] = {5, 20, 40};
  auto check = [](double r, int n) {
    char line[256];
    // Seventeen digits carry each double through the text unchanged, so the search gets exactly
    // the payment that pmt returned.
    std::snprintf(line, sizeof line, "pmt(%.17g, %d, 1000000)", r, n);
    double payment = std::strtod(eval(line).c_str(), nullptr);
    std::snprintf(line, sizeof line, "rate(%d, %.17g, 1000000)", n, payment);
    std::string found = eval(line);
    // A refusal also fails here: its text converts to 0, which is at least 0.0005 from each rate
    // tested.
    EXPECT_NEAR(std::strtod(found.c_str(), nullptr), r, 1e-9) << line << " gave " << found;
    std::string flows = "{-1000000";
    for (int i = 0; i < n; ++i) {
      // pmt gives a negative payment for a positive loan. The series is seen from the lender's
      // side, with the loan going out first, so the sign is turned; irr needs flows of both signs.
      // Each ';' starts a new row, which makes the flows a column.
      std::snprintf(line, sizeof line, ";%.17g", -payment);
      flows += line;
    }
    std::string irr = eval(("irr(" + flows + "})").c_str());
    // By now `line` holds the last flow rather than a call, so the message names the rate and term
    // instead.
    EXPECT_NEAR(std::strtod(irr.c_str(), nullptr), r, 1e-9) << "irr at " << r << ", " << n;
  };
  for (double r : rates) {
    for (int n : periods) check(r, n);
  }
  for (double r : wide_rates) {
    for (int n : wide_periods) check(r, n);
  }
}

// Investments that lose most of their outlay: one change of sign, a deeply
// negative rate of return, found from the default guess.
TEST_F(PackFunctions, IrrFindsDeeplyNegativeReturns) {
  for (double r : {-0.3, -0.5, -0.7, -0.85}) {
    // An outlay of 1000 returning level flows over 10 periods at rate r.
    std::string flows = "{-1000";
    double d = 0;
    // `d` is the worth today of receiving 1 at the end of each of the 10 periods. A level flow of
    // 1000/d is then worth exactly the outlay at rate r, which makes r the answer by construction.
    // For r = -0.5 the terms are 2, 4, ... 1024, so d = 2046 and each flow is about 0.49.
    for (int i = 1; i <= 10; ++i) d += 1 / std::pow(1 + r, i);
    char item[64];
    for (int i = 0; i < 10; ++i) {
      std::snprintf(item, sizeof item, ";%.17g", 1000 / d);
      flows += item;
    }
    std::string out = eval(("irr(" + flows + "})").c_str());
    // The text of a refusal would convert to 0, far from each of these rates, so a search that
    // gives up fails the check as well.
    EXPECT_NEAR(std::strtod(out.c_str(), nullptr), r, 1e-9) << flows << " gave " << out;
  }
}

}  // namespace
