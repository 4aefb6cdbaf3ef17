// Exact decimal arithmetic: parsing, the 28-digit limit, rounding half away
// from zero, the double conversion and overflow.
#include "finance/host/value/decimal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "finance/host/value/script_error.h"

namespace fin::host {
namespace {

// Table-driven checks of Decimal through its public calls. Operands enter as text through d(),
// which throws when parse() refuses them, and results are mostly compared as to_string() text, so
// a row pins down a value but not its scale; scale() is checked separately where it matters. The
// conversion tests start from doubles instead and set the conversions from double against each
// other. The tests share no state, only this helper, so they can run in any order.
Decimal d(const char* text) {
  // Test input is always a number.
  auto v = Decimal::parse(text);
  // A mistyped literal surfaces as std::invalid_argument, which does not satisfy the
  // EXPECT_THROW(..., ScriptError) checks that call d() inside their statement.
  if (!v) throw std::invalid_argument(text);
  return *v;
}

// Covers two outcomes of parse(), a value and nullopt; the third, a throw for well-formed text
// that is too large, is in the overflow test. "-0.000" prints as "0" because an integer
// coefficient has no negative zero. In the row ending in 4999 the dropped tail is judged as a
// whole: it is just under half of the last kept digit, so the result is 1.
TEST(Decimal, ParseAndPrint) {
  struct Case {
    const char* text;
    const char* printed;  // nullptr: not a number
  } cases[] = {
      {"500", "500"},
      {"0.5", "0.5"},
      {"  -1.2500 ", "-1.25"},
      {"+7", "7"},
      {".5", "0.5"},
      {"5.", "5"},
      {"1e3", "1000"},
      {"1.5E-2", "0.015"},
      {"-0.000", "0"},
      {"0000012.3400", "12.34"},
      // 29 significant digits round half away from zero to 28.
      {"1.0000000000000000000000000005", "1.000000000000000000000000001"},
      {"-1.0000000000000000000000000005", "-1.000000000000000000000000001"},
      {"1.0000000000000000000000000004999", "1"},
      // Places beyond 28 round away too.
      {"0.00000000000000000000000000005", "0.0000000000000000000000000001"},
      {"0.00000000000000000000000000004", "0"},
      {"9999999999999999999999999999", "9999999999999999999999999999"},
      {"", nullptr},
      {"   ", nullptr},
      {"-", nullptr},
      {".", nullptr},
      {"1.2.3", nullptr},
      {"1e", nullptr},
      {"1e+", nullptr},
      {"12abc", nullptr},
      {"1 2", nullptr},
      {"１２", nullptr},  // full-width digits are not digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = Decimal::parse(c.text);
    if (c.printed == nullptr) {
      EXPECT_FALSE(v.has_value());
    } else {
      // ASSERT, not EXPECT: it leaves the test when the optional is empty, so the dereference
      // below never touches a missing value. The remaining rows are then not run.
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(v->to_string(), c.printed);
    }
  }
}

// The limit cases turn on the digit count. 10^27 + 0.5 needs 29 digits, so the last one is dropped
// and the half goes away from zero, giving a final 1, while 0.4 is lost. Likewise 1 + 1e-27 fits
// exactly in 28 digits, but 1 + 1e-28 needs 29 and rounds back to 1.
TEST(Decimal, ArithmeticIsExactAndRoundsAt28Digits) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* result;
  } cases[] = {
      {"0.1", '+', "0.2", "0.3"},
      {"1.005", '-', "0.005", "1"},
      {"-3.25", '+', "1.125", "-2.125"},
      {"17.5", '*', "0.17", "2.975"},
      {"1061", '*', "0.5", "530.5"},
      {"123456789012345.6789", '*', "98765.4321", "12193263112482853211.12635269"},
      {"1", '/', "3", "0.3333333333333333333333333333"},
      {"2", '/', "3", "0.6666666666666666666666666667"},
      {"-2", '/', "3", "-0.6666666666666666666666666667"},
      {"2.975", '/', "1.17", "2.542735042735042735042735043"},
      {"1", '/', "0.001", "1000"},
      {"-800", '/', "4", "-200"},
      {"10", '/', "4", "2.5"},
      {"0", '/', "7", "0"},
      // A sum too long for 28 digits keeps the 28 most significant.
      {"1000000000000000000000000000", '+', "0.5", "1000000000000000000000000001"},
      {"1000000000000000000000000000", '+', "0.4", "1000000000000000000000000000"},
      // Aligning very different scales is exact before rounding.
      {"0.000000000000000000000000001", '+', "1", "1.000000000000000000000000001"},
      {"0.0000000000000000000000000001", '+', "1", "1"},
      {"9999999999999999999999999999", '-', "0.0000000000000000000000000001",
       "9999999999999999999999999999"},
      // Products of two long coefficients go past 128 bits before rounding.
      {"9999999999999999999999999999", '*', "0.0000000000000000000000000001",
       "0.9999999999999999999999999999"},
      {"1.111111111111111111111111111", '*', "1.111111111111111111111111111",
       "1.234567901234567901234567901"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    const Decimal a = d(c.a), b = d(c.b);
    Decimal r;
    // The default branch is division, so a row with an unknown operator character would be
    // divided, not rejected. A new operator needs its own case here.
    switch (c.op) {
      case '+':
        r = a + b;
        break;
      case '-':
        r = a - b;
        break;
      case '*':
        r = a * b;
        break;
      default:
        r = a / b;
    }
    EXPECT_EQ(r.to_string(), c.result);
  }
}

// Random operands checked against an independent arbitrary-precision
// calculation rounded once, half away from zero, to 28 digits or 28 places.
TEST(Decimal, AgreesWithReferenceCalculation) {
  // Quotients show which limit applies. -15152.74277980077217457954574 has 5 + 23 digits and stops
  // at 28 significant digits; 0.0000401396787531923420669165 stops at 28 places, and its four
  // leading zeros leave only 24 significant digits.
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* result;
  } cases[] = {
      {"-601815908.30", '+', "3186091390996.0", "3185489575087.7"},
      {"-4628194821993518.19", '-', "-0.8657975", "-4628194821993517.3242025"},
      {"31948757491.186252760189", '-', "5597971147104974650752.91703",
       "-5597971147073025893261.730777"},
      {"667127684268465632122.330", '/', "-44026859952890786.66", "-15152.74277980077217457954574"},
      {"31372159010928.159013", '/', "-0.45957", "-68264157823461.4074308592815"},
      {"74121547.2803852", '*', "0.1", "7412154.72803852"},
      {"253888539336.33875", '*', "-0.7", "-177721977535.437125"},
      {"551.313735379907", '+', "0.116372651676", "551.430108031583"},
      {"-2202972997528820018263.30", '/', "39.54862057", "-55702903559673257606.70140106"},
      {"-2828807290222791805.88871803", '+', "87", "-2828807290222791718.88871803"},
      {"9898347887.83848", '/', "0.2616751", "37826861966.76137699001548103"},
      {"41.2", '+', "52427316723.2686563551", "52427316764.4686563551"},
      {"770.65894811", '+', "11440242646288975140261.401", "11440242646288975141032.05995"},
      {"14170586492083124.023", '/', "83478245040008838.7371", "0.1697518495422555858635915718"},
      {"868433532650201.4620168", '*', "-3.407224704", "-2958948186227757.011960558623"},
      {"-3043520561748.33801", '*', "-69.0", "210002918760635.32269"},
      {"-0.3198296572", '+', "2086828890.9310025167", "2086828890.6111728595"},
      {"-3740718818174.14333776", '/', "-93192544992070741.3748", "0.0000401396787531923420669165"},
      {"183.417047187463", '*', "912845.2", "167431371.1232490997276"},
      {"-37.76", '-', "0.7", "-38.46"},
      {"-651505561.30445", '-', "1564.041042346", "-651507125.345492346"},
      {"60688310679247082276.54444", '/', "7861.2213", "7719959579212848.552748978075"},
      {"-757628331258153.549", '-', "0.6", "-757628331258154.149"},
      {"-507495288.3143", '+', "64020679701687.7313228", "64020172206399.4170228"},
      {"7180023904248611.14893643900", '-', "-53783830640.0376", "7180077688079251.186536439"},
      {"5370565630481373.433734", '+', "979237609.2", "5370566609718982.633734"},
      {"9260026", '-', "112532870465572101.41561", "-112532870456312075.41561"},
      {"-46107358.73557", '+', "-60607104319.554", "-60653211678.28957"},
      {"4409.10317", '+', "-646.727204293557", "3762.375965706443"},
      {"-62361078852611.491", '*', "-7232679.3814449", "451037689221942712940.8939233"},
      {"37323324935164388317.0107", '-', "5.0431039", "37323324935164388311.9675961"},
      {"8.27", '/', "-199530552034.093056529413", "-0.0000000000414472867222205415"},

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    const Decimal a = d(c.a), b = d(c.b);
    // As in the switch above, whatever is not '+', '-' or '*' is divided.
    const Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
    EXPECT_EQ(r.to_string(), c.result);
  }
}

TEST(Decimal, OverflowAndDivisionByZeroAreScriptErrors) {
  // This is 10^28 - 1, the largest coefficient. Adding 1 gives 10^28, which needs 29 digits, and
  // dividing by 0.1 multiplies by ten, so a division can overflow too.
  const Decimal big = d("9999999999999999999999999999");
  EXPECT_THROW(big + Decimal(1), ScriptError);
  EXPECT_THROW(big * Decimal(10), ScriptError);
  EXPECT_THROW(big / d("0.1"), ScriptError);
  EXPECT_THROW(Decimal(1) / Decimal(0), ScriptError);
  // The text is a valid number, so the answer is a throw and not nullopt: 1e28 has 29 integer
  // digits.
  EXPECT_THROW(Decimal::parse("1e28"), ScriptError);
  EXPECT_THROW(Decimal::from_double(1e30), ScriptError);
  EXPECT_THROW(Decimal::from_double(std::numeric_limits<double>::quiet_NaN()), ScriptError);
  // The largest value survives a round trip through arithmetic.
  EXPECT_EQ((big - Decimal(1) + Decimal(1)), big);
}

// Negative places count to the left of the point: 1250 at -2 is 12.5 hundreds, a tie that goes to
// 13, while -1249.9 is -12.499 hundreds and goes to -12. A carry may lengthen the integer part, as
// 9.995 becomes 10.00 and prints as "10". Asking for more places than the value has leaves it
// unchanged.
TEST(Decimal, RoundHalfAwayFromZero) {
  struct Case {
    const char* value;
    int places;
    const char* result;
  } cases[] = {
      {"8.71605", 2, "8.72"}, {"2.5", 0, "3"},          {"-2.5", 0, "-3"},
      {"0.5", 0, "1"},        {"0.6", 0, "1"},          {"0.49999", 0, "0"},
      {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"},   {"1.2", 4, "1.2"},
      {"1250", -2, "1300"},   {"-1249.9", -2, "-1200"}, {"9.995", 2, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
    EXPECT_EQ(d(c.value).round(c.places).to_string(), c.result);
  }
}

// The 15 digits are counted from the first nonzero one, so 123456789.123456789 has nine before the
// point and keeps six after it. The tie rows are whole numbers below 2^53, which a double holds
// exactly: 123456789012345|5 really is halfway and becomes 123456789012346 followed by a zero.
TEST(Decimal, FromDoubleRoundsTo15SignificantDigits) {
  struct Case {
    double value;
    const char* result;
  } cases[] = {
      {0.15 * 200, "30"},
      {1.15 * 100, "115"},
      {0.3 - 0.1, "0.2"},
      {0.1 + 0.2, "0.3"},
      {-0.3 + 0.1, "-0.2"},
      {1061 * 0.5, "530.5"},
      {123456789.123456789, "123456789.123457"},
      {1e-20, "0.00000000000000000001"},
      {0.0, "0"},
      // An exact tie at the sixteenth digit goes away from zero.
      {1234567890123455.0, "1234567890123460"},
      {-1234567890123445.0, "-1234567890123450"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(Decimal::from_double(c.value).to_string(), c.result);
  }
  EXPECT_DOUBLE_EQ(d("-12.625").to_double(), -12.625);
  // Exact equality, stricter than the EXPECT_DOUBLE_EQ above, which tolerates a few units in the
  // last place: to_double() must give the very double the literal 0.1 stands for.
  EXPECT_EQ(d("0.1").to_double(), 0.1);
}

// A figure formed in floating point and taken at a number of places is its
// double's own value rounded once. The expected values come from each
// double's exact binary value: 2.675 is 2.67499999999999982236…, 0.00015 is
// 0.000149999999999999986…, 1000000000.4999 * 1.0001 is
// 1000100000.49994993209…; 0.5, 2.5 and 0.125 are exact ties.
TEST(Decimal, FromDoubleAtPlacesRoundsTheDoubleOnce) {
  // Each row pins both routes. For 2.675 the 15-digit route first restores 2.675 and then rounds
  // to 2.68, while the double itself lies below the tie and gives 2.67. The product 2^52 * 1024 is
  // exactly 2^62, so the single rounding keeps all 19 digits and the other route zeroes the last
  // four.
  struct Case {
    double value;
    int places;
    const char* result;
    const char* twice;  // 15 digits, then the places: what rounding twice gave
  } cases[] = {
      {1000000000.4999 * 1.0001, 4, "1000100000.4999", "1000100000.5"},
      {2.675, 2, "2.67", "2.68"},
      {0.00015, 4, "0.0001", "0.0002"},
      {1.00005, 4, "1.0001", "1.0001"},
      {0.1 + 0.2, 4, "0.3", "0.3"},
      {0.15 * 200, 4, "30", "30"},
      {0.5, 0, "1", "1"},
      {-0.5, 0, "-1", "-1"},
      {2.5, 0, "3", "3"},
      {0.125, 2, "0.13", "0.13"},
      {-0.125, 2, "-0.13", "-0.13"},
      {1e-20, 4, "0", "0"},
      {99999999999.9999, 4, "99999999999.9999", "99999999999.9999"},
      {-1234.5, 0, "-1235", "-1235"},
      {4503599627370496.0 * 1024, 2, "4611686018427387904", "4611686018427390000"},
      {0.1, 28, "0.1000000000000000055511151231", "0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    const Decimal once = Decimal::from_double(c.value, c.places);
    EXPECT_EQ(once.to_string(), c.result);
    // An upper bound only: a result with fewer places than asked for also passes.
    EXPECT_LE(once.scale(), c.places);
    EXPECT_EQ(Decimal::from_double(c.value).round(c.places).to_string(), c.twice);
  }
  EXPECT_THROW(Decimal::from_double(1e30, 4), ScriptError);
  EXPECT_THROW(Decimal::from_double(std::numeric_limits<double>::infinity(), 2), ScriptError);
  EXPECT_THROW(Decimal::from_double(std::numeric_limits<double>::quiet_NaN(), 0), ScriptError);
}

// The conversion without a text must give what the text way gives, to the
// scale, wherever it answers, and answer for every short decimal: decimals
// of up to 15 digits and 8 places on both sides of 10^6, the sums a script
// makes of them and doubles of any bits.
TEST(Decimal, FromAShortDoubleIsWhatTheTextWayGives) {
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937_64 random(20261215);
  std::vector<double> doubles = {0.0,
                                 -0.0,
                                 1e6,
                                 -1e6,
                                 999999.99999999,
                                 1e-8,
                                 1.5e-9,
                                 1e14,
                                 99999999999999.0,
                                 0.1 + 0.2,
                                 1061 * 0.5,
                                 123456.78901234,
                                 1e300,
                                 std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
  // Values for which from_short_double() must answer. For the entries in doubles it may refuse,
  // but an answer has to agree with from_double().
  std::vector<Decimal> shorts;
  for (int k = 0; k < 20000; ++k) {
    const int places = static_cast<int>(random() % 9);
    const int digits = 1 + static_cast<int>(random() % 15);
    std::int64_t coefficient = static_cast<std::int64_t>(random() % 1'000'000'000'000'000);
    // Leaves at most `digits` digits: with digits 4, eleven divisions turn 123456789012345 into
    // 1234. Leading zeros in the draw can leave fewer, even zero.
    for (int cut = digits; cut < 15; ++cut) coefficient /= 10;
    if (random() % 2) coefficient = -coefficient;
    const Decimal short_one = Decimal::from_parts(coefficient, places);
    // An answer is promised only below 10^14, and 15 digits can exceed that: 500000000000000 with
    // no places is left out, with one place it is 5 * 10^13 and stays.
    if (short_one.abs() < Decimal(std::int64_t{100'000'000'000'000})) shorts.push_back(short_one);
    doubles.push_back(short_one.to_double());
    doubles.push_back(short_one.to_double() * 1.1 + 0.3);
    std::uint64_t bits = random();
    double any;
    // Copies the raw bit pattern, so NaN, infinities, subnormals and huge magnitudes can all turn
    // up.
    std::memcpy(&any, &bits, sizeof any);
    doubles.push_back(any);
  }
  int answered = 0;
  for (double v : doubles) {
    // The 7 is a marker: after a refusal it must still be there, which shows that `out` was not
    // touched.
    Decimal fast(7);
    if (!Decimal::from_short_double(v, fast)) {
      EXPECT_EQ(fast, Decimal(7)) << v;
      continue;
    }
    ++answered;
    // from_double() throws for NaN and out-of-range values, so a wrongly given answer for one of
    // those fails the test here as well.
    const Decimal slow = Decimal::from_double(v);
    EXPECT_EQ(fast, slow) << v;
    // Needed besides the comparison above, because == ignores scale and would accept 1.50 for 1.5.
    EXPECT_EQ(fast.scale(), slow.scale()) << v;
  }
  // Keeps the loop from passing emptily: a from_short_double() that refused everything would
  // satisfy every check inside it. The list holds 60015 doubles, three per round plus the fixed
  // ones.
  EXPECT_GT(answered, 20000);
  for (const Decimal& d : shorts) {
    Decimal fast;
    ASSERT_TRUE(Decimal::from_short_double(d.to_double(), fast)) << d;
    // Compares the value only, since a drawn decimal may carry trailing zeros: 1500 with 3 places
    // has scale 3, while the conversion gives 1.5 at the smallest scale.
    EXPECT_EQ(fast, d);
  }
}

// Truncation comes before the range check, so 32767.9 still fits 16 bits as 32767 and only 32768
// throws. A negative value for the unsigned type throws instead of wrapping round. The to_int64()
// row is a valid Decimal of 20 digits that is beyond 64 bits.
TEST(Decimal, TruncationAndRangeChecks) {
  EXPECT_EQ(d("530.5").to_long(), 530);
  EXPECT_EQ(d("-1.5").to_long(), -1);
  EXPECT_EQ(d("-0.9").to_integer(), 0);
  EXPECT_EQ(d("32767.9").to_integer(), 32767);
  EXPECT_THROW(d("32768").to_integer(), ScriptError);
  EXPECT_THROW(d("-2147483649").to_long(), ScriptError);
  EXPECT_THROW(d("-1").to_unsignedlong(), ScriptError);
  EXPECT_EQ(d("4294967295").to_unsignedlong(), 4294967295u);
  EXPECT_THROW(d("99999999999999999999").to_int64(), ScriptError);
  EXPECT_EQ(d("-7.99").trunc().to_string(), "-7");
}

TEST(Decimal, OrderingComparesValuesAcrossScales) {
  EXPECT_EQ(d("1.50"), d("1.5"));
  EXPECT_EQ(d("1.50").scale(), 2);
  EXPECT_LT(d("-2"), d("-1.999"));
  EXPECT_GT(d("0.0000000000000000000000000001"), Decimal());
  // Bringing these two to a common scale would take a coefficient of about 56 digits, far more
  // than 128 bits hold, so ordering must not depend on a plain 128-bit alignment.
  EXPECT_LT(d("-9999999999999999999999999999"), d("0.0000000000000000000000000001"));
  EXPECT_LT(d("99999999999999999999999999.8"), d("99999999999999999999999999.81"));
  EXPECT_EQ(Decimal::from_parts(12345, 2).to_string(), "123.45");
}

}  // namespace
}  // namespace fin::host
