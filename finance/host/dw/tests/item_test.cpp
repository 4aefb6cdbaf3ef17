// CellDecimal division against plain long division, one digit a step: the same
// mantissa and the same scale (not only the same value), for quotients that
// end early, that repeat, that round up, and for divisors of every length;
// sums across 64-bit mantissas; the checked sums and products against the
// plain ones; items copied and moved.
#include "finance/host/dw/item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fin::host::dw {
namespace {

__extension__ typedef unsigned __int128 U128;

int digits_of(U128 v) {
  int n = 1;
  for (U128 p = 10; n < 39 && v >= p; p *= 10) ++n;
  return n;
}

// Digit by digit: the quotient's digits until nothing is left over, 28
// significant digits or 28 places, then half away from zero.
std::optional<CellDecimal> long_division(const CellDecimal& a, const CellDecimal& b) {
  if (b.is_zero()) return std::nullopt;
  const Int128 ma = a.mantissa(), mb = b.mantissa();
  const bool neg = (ma < 0) != (mb < 0);
  const U128 n = static_cast<U128>(ma < 0 ? -ma : ma), d = static_cast<U128>(mb < 0 ? -mb : mb);
  U128 limit = 1;
  for (int i = 0; i < 28; ++i) limit *= 10;
  int scale = a.scale() - b.scale();
  U128 q = n / d, r = n % d;
  for (; scale < 0; ++scale) {
    if (q >= limit) return std::nullopt;
    r *= 10;
    q = q * 10 + r / d;
    r %= d;
  }
  if (q >= limit) return std::nullopt;
  while (r != 0 && scale < 28 && (q == 0 || digits_of(q) < 28)) {
    r *= 10;
    q = q * 10 + r / d;
    r %= d;
    ++scale;
  }
  if (r != 0 && r * 2 >= d) ++q;
  if (q >= limit && scale > 0) {
    // The rounding carried into a 29th digit.
    const bool up = q % 10 >= 5;
    q = q / 10 + (up ? 1 : 0);
    --scale;
  }
  const auto m = static_cast<Int128>(q);
  return CellDecimal::from_mantissa(neg ? -m : m, scale);
}

CellDecimal D(const char* s) { return *CellDecimal::parse(s); }

void expect_same(const CellDecimal& a, const CellDecimal& b) {
  const std::optional<CellDecimal> got = CellDecimal::divide(a, b);
  const std::optional<CellDecimal> want = long_division(a, b);
  const std::string what = a.to_string() + " / " + b.to_string();
  ASSERT_EQ(got.has_value(), want.has_value()) << what;
  if (!got) return;
  EXPECT_TRUE(got->mantissa() == want->mantissa())
      << what << " gives " << got->to_string() << ", not " << want->to_string();
  EXPECT_EQ(got->scale(), want->scale()) << what << " gives " << got->to_string();
}

TEST(DecimalDivision, GivesTheDigitsOfLongDivisionAtTheSameScale) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1", "8"},                                 // ends after three places
      {"10", "4"},                                // ends after one
      {"3", "0.5"},                               // whole
      {"2", "3"},                                 // repeats, rounds up
      {"1", "3"},                                 // repeats, rounds down
      {"-1", "8"},                                // sign
      {"1", "-7"},                                // sign, repeating
      {"0", "7"},                                 // nothing to divide
      {"1", "0.001"},                             // divisor of more places
      {"123.4567", "0.0003"},                     // more places, repeating
      {"9999999999999999999999999999", "0.001"},  // beyond 28 integer digits
      {"9999999999999999999999999999", "3"},      // 28 digits, no places
      {"2", "9999999999999999999999999999"},      // a divisor of 28 digits
      {"0.0000000000000000000000000001", "3"},    // runs out of places
      {"0.6666666666666666666666666666", "0.6666666666666666666666666667"},
      {"99999999999999999999999999.99", "99999999999999999999999999.98"},
      {"1254.6600", "1.1300"},                  // an amount's tax share
      {"0.12345678", "1.13"},                   // a product's places
      {"7", "1024"},                            // ends after ten places
      {"1", "1099511627776"},                   // 2^40: ends after forty, cut at 28
      {"5", "0.0000000000000000000000000002"},  // a tiny divisor
  };
  for (const auto& [a, b] : cases) expect_same(D(a), D(b));
}

TEST(DecimalDivision, AgreesWithLongDivisionOnASweep) {
  std::mt19937_64 gen(20261215);
  auto random_decimal = [&gen]() {
    const int digits = static_cast<int>(gen() % 28) + 1;
    U128 m = 0;
    for (int i = 0; i < digits; ++i) m = m * 10 + gen() % 10;
    const int scale = static_cast<int>(gen() % 29);
    const auto sm = static_cast<Int128>(m);
    return CellDecimal::from_mantissa(gen() % 2 ? -sm : sm, std::min(scale, 28));
  };
  auto amount = [&gen]() {
    // Amounts and rates as bills hold them: a few digits, four places.
    return CellDecimal::from_mantissa(static_cast<Int128>(gen() % 100000000), 4);
  };
  for (int i = 0; i < 20000; ++i) {
    expect_same(random_decimal(), random_decimal());
    expect_same(amount(), amount());
    expect_same(random_decimal(), amount());
    if (HasFailure()) return;
  }
}

// Two 64-bit mantissas divide by their own path; the same two scaled up by a
// power of ten past 64 bits, which gives the same quotient at the same scale,
// divide by the general one. Both must give the digits of long division, a
// zero divisor nothing, and operands that leave 64 bits or put places
// before the point (a divisor of more places) the general path's result.
TEST(DecimalDivision, OfSixtyFourBitMantissasIsWhatTheGeneralPathGives) {
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  const auto m = [](Int128 mantissa, int scale) {
    return CellDecimal::from_mantissa(mantissa, scale);
  };
  const std::vector<std::pair<CellDecimal, CellDecimal>> cases = {
      {D("21.2500"), D("1.17")},                        // a line's tax share
      {D("-21.2500"), D("1.17")},                       // a return line
      {D("21.2500"), D("-1.17")},                       // a negative rate
      {D("-0.0001"), D("-3")},                          // both negative, below one
      {D("0"), D("1.17")},                              // nothing to divide
      {D("12.34"), D("0")},                             // zero divisor: nothing
      {D("-12.34"), D("0.0000")},                       // zero divisor with places
      {D("1"), D("1099511627776")},                     // runs out of places before 28 digits
      {D("5"), D("7")},                                 // repeats, rounds up
      {D("6"), D("7")},                                 // repeats, rounds down
      {D("7.5"), D("0.25")},                            // whole
      {D("1"), D("1024")},                              // ends after ten places
      {m(kMax, 0), m(3, 0)},                            // the largest dividend
      {m(kMin, 0), m(7, 0)},                            // the smallest, its magnitude beyond int64
      {m(kMin, 4), m(kMin, 2)},                         // the smallest by itself
      {m(kMax, 10), m(kMax - 1, 0)},                    // a divisor of 19 digits
      {m(1, 0), m(kMax, 0)},                            // a tiny quotient, its leading zeros
      {m(kMax, 28), m(3, 0)},                           // 28 places already
      {m(5, 28), m(10, 0)},                             // a half at the last place: away from zero
      {m(-15, 28), m(10, 0)},                           // the same below zero
      {m(4, 28), m(10, 0)},                             // below a half: down
      {D("1.17"), D("0.0003")},                         // a divisor of more places: general path
      {D("99999999999999999999999999.99"), D("1.17")},  // beyond 64 bits: general path
      {D("3"), D("12345678901234567890123.4567")},      // a divisor beyond 64 bits
  };
  const auto magnitude = [](Int128 v) { return static_cast<U128>(v < 0 ? -v : v); };
  for (const auto& [a, b] : cases) {
    expect_same(a, b);
    // As many places more as both keep within 28 places and 28 digits.
    const int up = std::min(
        28 - std::max(a.scale(), b.scale()),
        28 - std::max(digits_of(magnitude(a.mantissa())), digits_of(magnitude(b.mantissa()))));
    Int128 p = 1;
    for (int i = 0; i < up; ++i) p *= 10;
    const Int128 wa = a.mantissa() * p, wb = b.mantissa() * p;
    if (std::max(magnitude(wa), magnitude(wb)) <= static_cast<U128>(kMax)) continue;
    const std::optional<CellDecimal> narrow = CellDecimal::divide(a, b);
    const std::optional<CellDecimal> wide =
        CellDecimal::divide(m(wa, a.scale() + up), m(wb, b.scale() + up));
    const std::string what = a.to_string() + " / " + b.to_string();
    ASSERT_EQ(narrow.has_value(), wide.has_value()) << what;
    EXPECT_TRUE(narrow->mantissa() == wide->mantissa())
        << what << " gives " << narrow->to_string() << ", not " << wide->to_string();
    EXPECT_EQ(narrow->scale(), wide->scale()) << what;
  }
}

// The integer digits of values at and around every power of ten and of
// two within 28 digits, counted against the digits of their text.
TEST(DecimalDigits, IntegerDigitsAreThoseOfTheText) {
  U128 limit = 1;
  for (int i = 0; i < 28; ++i) limit *= 10;
  std::vector<U128> values = {0, limit - 1};
  for (U128 p = 1; p < limit; p *= 10)
    for (U128 v : {p - 1, p, p + 1}) values.push_back(v);
  for (U128 q = 1; q < limit; q *= 2)
    for (U128 v : {q - 1, q, q + 1}) values.push_back(v);
  for (U128 v : values) {
    if (v >= limit) continue;
    for (int scale : {0, 3}) {
      const CellDecimal d = CellDecimal::from_mantissa(static_cast<Int128>(v), scale);
      std::string text = d.to_string();
      text = text.substr(0, text.find('.'));
      const int want = text == "0" ? 0 : static_cast<int>(text.size());
      EXPECT_EQ(d.integer_digits(), want) << d.to_string();
    }
  }
}

// A term that would take a running sum past its bound is refused and leaves
// the sum as it was; one that keeps it within is taken, as add() takes it.
TEST(DecimalSumWithin, RefusesWhatWouldLeaveTheBoundAndKeepsTheSum) {
  const struct Case {
    std::vector<const char*> before;
    const char* term;
    bool taken;
    const char* after;  // the sum's mantissa and scale
  } cases[] = {
      {{"1.50"}, "2", true, "350@2"},
      {{"0.1"}, "999999999999999999999999999", true, "9999999999999999999999999991@1"},
      {{"0.01"}, "999999999999999999999999999", false, "1@2"},  // the scale cannot rise
      {{"9999999999999999999999999999"}, "1", false, "9999999999999999999999999999@0"},
      {{"9999999999999999999999999998"}, "1", true, "9999999999999999999999999999@0"},
      {{"5000000000000000000000000000"},
       "-5000000000000000000000000000",
       false,
       "5000000000000000000000000000@0"},  // magnitudes count, not the total
      {{}, "0.0000000000000000000000000001", true, "1@28"},
      // Terms at the sum's scale, up to the bound and past it.
      {{"0.5"}, "999999999999999999999999999.4", true, "9999999999999999999999999999@1"},
      {{"0.5"}, "999999999999999999999999999.5", false, "5@1"},
      {{"-0.5", "0.3"}, "-999999999999999999999999999.1", true, "-9999999999999999999999999993@1"},
  };
  auto text = [](const CellDecimal& d) {
    const Int128 m = d.mantissa();
    const bool neg = m < 0;
    U128 u = static_cast<U128>(neg ? -m : m);
    std::string digits;
    do {
      digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
      u /= 10;
    } while (u != 0);
    return (neg ? "-" : "") + digits + "@" + std::to_string(d.scale());
  };
  for (const Case& c : cases) {
    DecimalSum sum;
    for (const char* t : c.before) sum.add(D(t));
    EXPECT_EQ(sum.add_within(D(c.term)), c.taken) << c.term;
    ASSERT_TRUE(sum.value()) << c.term;
    EXPECT_EQ(text(*sum.value()), c.after) << c.term;
    // add() agrees: the same sum when taken, beyond the bound when not.
    DecimalSum plain;
    for (const char* t : c.before) plain.add(D(t));
    plain.add(D(c.term));
    EXPECT_EQ(plain.value().has_value(), c.taken) << c.term;
    if (c.taken) {
      EXPECT_EQ(text(*plain.value()), c.after) << c.term;
    }
  }
}

// Whether a column of `integer_digits` and `places` holds a value, read off
// its text: the digits before the point (a lone 0 counts none) and the places
// after it, trailing zeros aside.
bool fits_by_text(const CellDecimal& d, int integer_digits, int places) {
  std::string t = d.to_string();
  if (!t.empty() && t[0] == '-') t.erase(0, 1);
  const size_t point = t.find('.');
  std::string whole = t.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return static_cast<int>(whole.size()) <= integer_digits &&
         static_cast<int>(fraction.size()) <= places;
}

// The one-comparison test of a 64-bit mantissa and the full 128-bit test
// answer alike around every power of ten, at the edges of 64 bits, with
// trailing zeros past the places, and for negative values.
TEST(DecimalFits, AnswersAsTheDigitsOfTheTextDo) {
  std::vector<CellDecimal> values;
  for (int k = 0; k <= 38; ++k) {
    U128 p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    for (U128 m : {p - 1, p, p + 1}) {
      if (m > (static_cast<U128>(1) << 126)) continue;
      for (int scale : {0, 2, 4, 7}) {
        values.push_back(CellDecimal::from_mantissa(static_cast<Int128>(m), scale));
        values.push_back(CellDecimal::from_mantissa(-static_cast<Int128>(m), scale));
      }
    }
  }
  for (U128 m : {static_cast<U128>(INT64_MAX), static_cast<U128>(INT64_MAX) + 1,
                 static_cast<U128>(UINT64_MAX), static_cast<U128>(UINT64_MAX) + 1}) {
    for (int scale : {0, 4}) {
      values.push_back(CellDecimal::from_mantissa(static_cast<Int128>(m), scale));
      values.push_back(CellDecimal::from_mantissa(-static_cast<Int128>(m), scale));
    }
  }
  values.push_back(CellDecimal::from_mantissa(123000, 5));  // 1.23000
  values.push_back(CellDecimal::from_mantissa(-5, 1));
  values.push_back(CellDecimal());
  for (const CellDecimal& d : values)
    for (int integer_digits = 0; integer_digits <= 30; ++integer_digits)
      for (int places = 0; places <= 8; ++places)
        ASSERT_EQ(d.fits(integer_digits, places), fits_by_text(d, integer_digits, places))
            << d.to_string() << " in " << integer_digits << " digits and " << places << " places";
}

// The checked operations are the plain ones (operator+, operator*) with no
// result past 28 integer digits, and a product refused up front when its
// operands' integer digits together exceed 29.
std::optional<CellDecimal> sum_by_rule(const CellDecimal& a, const CellDecimal& b) {
  const CellDecimal r = a + b;
  if (r.integer_digits() > 28) return std::nullopt;
  return r;
}
std::optional<CellDecimal> product_by_rule(const CellDecimal& a, const CellDecimal& b) {
  if (a.integer_digits() + b.integer_digits() > 29) return std::nullopt;
  const CellDecimal r = a * b;
  if (r.integer_digits() > 28) return std::nullopt;
  return r;
}

void expect_identical(const std::optional<CellDecimal>& got, const std::optional<CellDecimal>& want,
                      const std::string& what) {
  ASSERT_EQ(got.has_value(), want.has_value()) << what;
  if (!got) return;
  EXPECT_TRUE(got->mantissa() == want->mantissa() && got->scale() == want->scale())
      << what << " gives " << got->to_string() << " at scale " << got->scale() << ", not "
      << want->to_string() << " at scale " << want->scale();
}

void expect_checked_by_rule(const CellDecimal& a, const CellDecimal& b) {
  const std::string pair = a.to_string() + " (scale " + std::to_string(a.scale()) + ") and " +
                           b.to_string() + " (scale " + std::to_string(b.scale()) + ")";
  expect_identical(CellDecimal::checked_add(a, b), sum_by_rule(a, b), "the sum of " + pair);
  expect_identical(CellDecimal::checked_sub(a, b), sum_by_rule(a, -b), "the difference of " + pair);
  expect_identical(CellDecimal::checked_mul(a, b), product_by_rule(a, b), "the product of " + pair);
}

// Mantissas at and around 10^18 (where the short cases end), scales nine
// and ten apart, products around 10^28 and past 28 places, trailing zeros
// kept, signs; then a sweep of amounts, rates and long values.
TEST(DecimalChecked, SumsAndProductsAreThePlainOnesWithinTheBound) {
  const Int128 e18 = 1'000'000'000'000'000'000;
  const std::vector<std::pair<CellDecimal, CellDecimal>> cases = {
      {D("37.5"), D("0.17")},
      {D("1"), D("0.17")},
      {D("1254.6600"), D("1.1300")},  // trailing zeros stay
      {D("-12.5"), D("3.25")},
      {D("0"), D("-0.0001")},
      {CellDecimal::from_mantissa(e18 - 1, 0), CellDecimal::from_mantissa(e18 - 1, 9)},
      {CellDecimal::from_mantissa(e18 - 1, 0), CellDecimal::from_mantissa(e18 - 1, 10)},
      {CellDecimal::from_mantissa(e18, 0), CellDecimal::from_mantissa(1, 0)},
      {CellDecimal::from_mantissa(-(e18 - 1), 3), CellDecimal::from_mantissa(-(e18 - 1), 12)},
      {CellDecimal::from_mantissa(-e18, 3), CellDecimal::from_mantissa(5, 3)},
      {CellDecimal::from_mantissa(e18 - 1, 0), CellDecimal::from_mantissa(10'000'000'000, 0)},
      {CellDecimal::from_mantissa(e18 - 1, 0), CellDecimal::from_mantissa(9'999'999'999, 0)},
      {CellDecimal::from_mantissa(99'999'999'999'999, 0),
       CellDecimal::from_mantissa(100'000'000'000'000, 0)},
      {CellDecimal::from_mantissa(e18 - 1, 14),
       CellDecimal::from_mantissa(e18 - 1, 14)},                               // 28 places
      {CellDecimal::from_mantissa(7, 14), CellDecimal::from_mantissa(3, 15)},  // 29 places
      {CellDecimal::from_mantissa(123, 28), CellDecimal::from_mantissa(-45, 1)},
      {D("9999999999999999999999999999"), D("1")},
      {D("9999999999999999999999999999"), D("0.5")},
      {D("0.6666666666666666666666666667"), D("3")},
      {D("99999999999999.99999999999999"), D("10000000000000.5")},
  };
  for (const auto& [a, b] : cases) {
    expect_checked_by_rule(a, b);
    expect_checked_by_rule(b, a);
  }
  std::mt19937_64 gen(20261216);
  auto value = [&gen]() {
    const int digits = static_cast<int>(gen() % 20) + 1;
    Int128 m = 0;
    for (int i = 0; i < digits; ++i) m = m * 10 + static_cast<Int128>(gen() % 10);
    const int scale = static_cast<int>(gen() % 12);
    return CellDecimal::from_mantissa(gen() % 2 ? -m : m, scale);
  };
  for (int i = 0; i < 20000 && !HasFailure(); ++i) expect_checked_by_rule(value(), value());
}

// A sum at the larger scale is the two mantissas scaled up and added, with
// no digit lost, whether it stays in 64 bits or crosses them: at the
// edges of 64 bits, where scaling up overflows them, and scales 18 and 19
// apart.
TEST(DecimalSum, IsTheMantissasAddedAtTheLargerScaleAcrossSixtyFourBits) {
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Term {
    Int128 m;
    int scale;
  };
  const std::vector<std::pair<Term, Term>> cases = {
      {{12345, 2}, {-7, 4}},
      {{kMax, 0}, {1, 0}},
      {{kMin, 0}, {-1, 0}},
      {{kMax, 4}, {kMin, 4}},
      {{kMax / 10 + 1, 0}, {0, 1}},
      {{kMax / 10, 0}, {7, 1}},
      {{1, 0}, {1, 18}},
      {{1, 0}, {1, 19}},
      {{-1, 0}, {1, 28}},
      {{Int128(kMax) + 1, 0}, {-1, 0}},
      {{0, 0}, {0, 4}},
  };
  for (const auto& [x, y] : cases) {
    const int scale = std::max(x.scale, y.scale);
    auto up = [scale](const Term& t) {
      Int128 m = t.m;
      for (int k = t.scale; k < scale; ++k) m *= 10;
      return m;
    };
    const Int128 want = up(x) + up(y);
    for (const auto& [a, b] : {std::pair{x, y}, std::pair{y, x}}) {
      const CellDecimal sum =
          CellDecimal::from_mantissa(a.m, a.scale) + CellDecimal::from_mantissa(b.m, b.scale);
      EXPECT_TRUE(sum.mantissa() == want && sum.scale() == scale)
          << static_cast<int64_t>(a.m) << "@" << a.scale << " + " << static_cast<int64_t>(b.m)
          << "@" << b.scale << " gives " << sum.to_string() << "@" << sum.scale();
    }
  }
}

// A product of more than 37 digits in all gives up places of its operands
// to fit 128 bits, from whichever has places, and stays within a few units
// of its last digit of the true product; a longer integer times a fraction
// once stopped dropping and wrapped around.
// 28 whole digits beside 28 places would be 56 digits at one scale: the finer
// value is rounded first, and a sum keeps its 28 digits, an order its exact one.
// A running sum of quotients of 28 digits each: the exact sum at the larger
// scale, rounded half away from zero to 28 significant digits (places only),
// as its mantissa and scale; the sums here need at most 37 digits exact.
TEST(DecimalSum, OfTwentyEightDigitTermsIsTheExactSumRoundedToTwentyEightDigits) {
  const auto rounded_sum = [](const CellDecimal& a, const CellDecimal& b) {
    const int s = std::max(a.scale(), b.scale());
    U128 pa = 1, pb = 1;
    for (int i = a.scale(); i < s; ++i) pa *= 10;
    for (int i = b.scale(); i < s; ++i) pb *= 10;
    const Int128 m =
        a.mantissa() * static_cast<Int128>(pa) + b.mantissa() * static_cast<Int128>(pb);
    U128 u = static_cast<U128>(m < 0 ? -m : m);
    const int drop = std::min(std::max(0, digits_of(u) - 28), s);
    U128 p = 1;
    for (int i = 0; i < drop; ++i) p *= 10;
    const U128 rest = u % p;
    u = u / p + (rest * 2 >= p && p > 1 ? 1 : 0);
    const auto r = static_cast<Int128>(u);
    return CellDecimal::from_mantissa(m < 0 ? -r : r, s - drop);
  };
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1234567.123456789012345678901", "18.16239316239316239316239316"},
      {"1234567.123456789012345678901", "-18.16239316239316239316239316"},
      {"-1234567.123456789012345678901", "18.16239316239316239316239316"},
      {"12.34567890123456789012345678", "-12.34567890123456789012345677"},  // nearly nothing left
      {"9999999.999999999999999999999", "0.0000000000000000000005"},  // carries into a 29th digit
      {"1000000.000000000000000000000", "0.0000000000000000000005"},  // a half: away from zero
      {"-1000000.000000000000000000000", "-0.0000000000000000000005"},
      {"1000000.000000000000000000000", "0.0000000000000000000004999"},  // below a half
      {"123456789012345678901234567", "0.5"},                            // no places to give
      {"99999999999999999999", "0.12345678901234567"},                   // 28 digits exactly
  };
  for (const auto& [x, y] : cases) {
    const CellDecimal a = D(x), b = D(y);
    for (const auto& [l, r] : {std::pair{a, b}, std::pair{b, a}}) {
      // The sum's own step and the running sum's inline one alike.
      const CellDecimal want = rounded_sum(l, r);
      for (const CellDecimal& got : {l + r, CellDecimal::running_sum(l, r)})
        EXPECT_TRUE(got.mantissa() == want.mantissa() && got.scale() == want.scale())
            << x << " + " << y << " gives " << got.to_string() << "@" << got.scale() << ", not "
            << want.to_string() << "@" << want.scale();
    }
  }
  // A running sum of 28 digits and terms of either sign at a few places
  // fewer to nine more, of 1 to 28 digits: carries, halves and all.
  std::mt19937_64 random(434);
  const auto digits = [&](int n, bool lead) {
    U128 m = lead ? 1 + random() % 9 : random() % 10;
    for (int i = 1; i < n; ++i) m = m * 10 + (random() % 4 == 0 ? 9 : random() % 10);
    return static_cast<Int128>(m) * (random() % 2 == 0 ? 1 : -1);
  };
  for (int i = 0; i < 50000; ++i) {
    const int s = static_cast<int>(random() % 29);
    const int t = std::clamp(s - 3 + static_cast<int>(random() % 13), 0, 28);
    const CellDecimal sum = CellDecimal::from_mantissa(digits(28, true), s);
    const CellDecimal term =
        CellDecimal::from_mantissa(digits(1 + static_cast<int>(random() % 28), false), t);
    for (const auto& [l, r] : {std::pair{sum, term}, std::pair{term, sum}}) {
      const CellDecimal want = rounded_sum(l, r);
      for (const CellDecimal& got : {l + r, CellDecimal::running_sum(l, r)})
        ASSERT_TRUE(got.mantissa() == want.mantissa() && got.scale() == want.scale())
            << l.to_string() << " + " << r.to_string() << " gives " << got.to_string() << "@"
            << got.scale() << ", not " << want.to_string() << "@" << want.scale();
    }
  }
}

TEST(DecimalSum, OfTwentyEightWholeDigitsAndTwentyEightPlacesStaysWithinItsDigits) {
  const CellDecimal whole = D("1234567890123456789012345678");
  const CellDecimal fraction = D("0.6234567890123456789012345678");
  struct Case {
    CellDecimal a, b;
    const char* sum;
  };
  for (const Case& c : {Case{whole, fraction, "1234567890123456789012345679"},
                        Case{fraction, whole, "1234567890123456789012345679"},
                        Case{-whole, fraction, "-1234567890123456789012345677"},
                        Case{whole, -fraction, "1234567890123456789012345677"},
                        Case{D("12345678901234567890.12345678"),
                             D("0.0000000000000000000000000001"), "12345678901234567890.12345678"}})
    EXPECT_EQ(c.a + c.b, D(c.sum)) << c.a.to_string() << " + " << c.b.to_string();
  EXPECT_GT(whole, fraction);
  EXPECT_LT(-whole, fraction);
  EXPECT_LT(D("0.0000000001"), D("1000000000000000000000000000"));
  EXPECT_GT(D("-0.0000000001"), D("-1000000000000000000000000000"));
}

TEST(DecimalProduct, OfManyDigitsGivesUpPlacesAndStaysNearTheTrueProduct) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"0.5445346243965531163", "87000000000000000001"},
      {"87000000000000000001", "0.5445346243965531163"},
      {"-1.234567890123456789", "12345678901234567890"},
      {"0.1234567890123456789", "1234567890123456789.5"},
      {"12345678901234.56789", "98765432109876.54321"},
  };
  for (const auto& [x, y] : cases) {
    const CellDecimal a = D(x), b = D(y);
    const double want = a.to_double() * b.to_double();
    const double got = (a * b).to_double();
    EXPECT_NEAR(got / want, 1.0, 1e-12) << x << " * " << y << " gives " << (a * b).to_string();
  }
}

// The shorter ways to a product and a sum give what operator* and operator+
// give, mantissa and scale: 28-digit tax shares times amounts and times one
// less a rate, and running totals of such products, over a table of the
// edges (a product needing 37 digits and one needing 38, which takes the
// general way, places past 28, a half at the place dropped, both signs) and
// a sweep of random rates and amounts of 1 to 19 digits.
TEST(DecimalProduct, ShortProductsAndSumsAreWhatTheGeneralOperatorsGive) {
  const auto m = [](Int128 mantissa, int scale) {
    return CellDecimal::from_mantissa(mantissa, scale);
  };
  const auto share = [](const char* rate) {
    return *CellDecimal::divide(D(rate), CellDecimal::from_int(1) + D(rate));
  };
  const auto expect_same = [](const CellDecimal& got, const CellDecimal& want,
                              const std::string& what) {
    EXPECT_TRUE(got.mantissa() == want.mantissa())
        << what << " gives " << got.to_string() << ", not " << want.to_string();
    EXPECT_EQ(got.scale(), want.scale()) << what << " gives " << got.to_string();
  };
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  const std::vector<std::pair<CellDecimal, CellDecimal>> products = {
      {share("0.13"), D("1234.56")},                           // a line's tax share
      {share("0.17"), D("-1234.56")},                          // a return line
      {share("0.06"), D("0.01")},                              // a share of 27 digits, a cent
      {share("0.13"), D("123456789.12")},                      // 28 + 11 digits: the general way
      {share("0.13"), D("123456789")},                         // 28 + 9 digits: the last short one
      {share("-0.5"), D("3")},                                 // a negative share
      {share("0.25"), D("1234.56")},                           // a share that ends: both narrow
      {m(kMax, 0), m(kMin, 0)},                                // both narrow, beyond 64 bits
      {D("0.8700"), share("0.13") * D("1234.56")},             // one less the rate, times the share
      {m(1, 28), D("0.0000000000000000000000000001")},         // places past 28 and no digits left
      {m(5, 28), D("0.1")},                                    // a half at the place dropped: away
      {m(-5, 28), D("0.1")},                                   // the same below zero
      {m(4999999999999999999, 28), D("1e-9")},                 // below a half
      {D("9999999999999999999999999999"), D("0.5")},           // 28 digits, no places: kept whole
      {D("9999999999999999999999999999"), D("10")},            // 29 whole digits: kept as they are
      {D("0.9999999999999999999999999999"), D("9999999999")},  // rounds up to 29 digits
      {D("12345678901234567890.12345678"), m(kMin, 0)},        // beyond 37 digits: general way
      {share("0.13"), D("0")},                                 // nothing
  };
  for (const auto& [a, b] : products) {
    const std::string what = a.to_string() + " * " + b.to_string();
    expect_same(CellDecimal::short_product(a, b), a * b, what);
    expect_same(CellDecimal::short_product(b, a), b * a, what + " turned");
  }
  const std::vector<std::pair<CellDecimal, CellDecimal>> sums = {
      {share("0.13") * D("1234.56"), share("0.17") * D("98.7")},  // two line taxes
      {D("0.1"), share("0.13") * D("-1234.56")},                  // scales 1 and 25: general way
      {D("9999999999999999999.999999999"), D("0.0000000001")},    // 28 digits and 29: dropped
      {D("-9999999999999999999.999999999"), D("-0.0000000005")},  // a half dropped, below zero
      {D("9999999999999999999999999999"), D("1")},                // past 28 whole digits
      {D("0.5"), D("-0.5000000000000000000000000000")},           // nothing left
      {m(kMax, 3), m(kMax, 3)},                                   // narrow, beyond 64 bits
  };
  for (const auto& [a, b] : sums) {
    const std::string what = a.to_string() + " + " + b.to_string();
    expect_same(CellDecimal::short_sum(a, b), a + b, what);
    expect_same(CellDecimal::short_sum(b, a), b + a, what + " turned");
  }
  // Lines of random rates and amounts, their taxes totalled as a generation
  // totals them.
  std::mt19937_64 random(72);
  CellDecimal total, short_total;
  for (int i = 0; i < 20000; ++i) {
    const CellDecimal rate = m(static_cast<int64_t>(random() % 100), 2);
    const int digits = 1 + static_cast<int>(random() % 19);
    int64_t limit = 1;
    for (int d = 0; d < digits && limit <= kMax / 10; ++d) limit *= 10;
    const auto amount_mantissa = static_cast<int64_t>(random() % static_cast<uint64_t>(limit));
    const CellDecimal amount =
        m(i % 7 == 0 ? -amount_mantissa : amount_mantissa, static_cast<int>(random() % 5));
    const CellDecimal part = *CellDecimal::divide(rate, CellDecimal::from_int(1) + rate);
    const CellDecimal kept = CellDecimal::from_int(1) - m(static_cast<int64_t>(random() % 100), 2);
    const std::string what = part.to_string() + " * " + amount.to_string();
    const CellDecimal tax = part * amount * kept;
    expect_same(CellDecimal::short_product(CellDecimal::short_product(part, amount), kept), tax,
                what);
    const std::string sum = total.to_string() + " + " + tax.to_string();
    total = total + tax;
    short_total = CellDecimal::short_sum(short_total, tax);
    expect_same(short_total, total, sum);
    if (::testing::Test::HasFailure()) break;
  }
}

// What an item holds, by its kind's accessor: a copy or a move that kept
// some other bytes, or the wrong kind, reads differently.
std::string held(const Item& v) {
  return v.visit([](const auto& x) -> std::string {
    using T = std::decay_t<decltype(x)>;
    if constexpr (std::is_same_v<T, std::monostate>) {
      return "null";
    } else if constexpr (std::is_same_v<T, CellText>) {
      return "text " + std::string(x.view());
    } else if constexpr (std::is_same_v<T, CellDecimal>) {
      return "decimal " + x.to_string() + " at scale " + std::to_string(x.scale());
    } else if constexpr (std::is_same_v<T, int64_t>) {
      return "long " + std::to_string(x);
    } else if constexpr (std::is_same_v<T, double>) {
      return "double " + std::to_string(x);
    } else if constexpr (std::is_same_v<T, CellDateTime>) {
      return "datetime " + x.to_string() + "." + std::to_string(x.micro);
    } else {
      return std::string("boolean ") + (x ? "true" : "false");
    }
  });
}

// Every kind of value copied and moved into an item of every kind (texts
// both inside the item and on the heap), and onto itself: each ends holding
// what its source held, the source of a copy keeps it, and items compare as
// their values do. Run under the address sanitizer, it also catches a text
// released twice or never.
TEST(ItemValue, CopiesAndMovesHoldWhatTheirSourceHeldWhateverTheTargetHeld) {
  const std::string heap_text(40, 'h');
  CellDateTime when = *CellDateTime::parse("2025-03-04 05:06:07");
  when.micro = 890;
  const std::vector<Item> values = {Item(),
                                    Item(""),
                                    Item("short"),
                                    Item(heap_text + "已审核"),
                                    Item(CellDecimal::from_mantissa(-12345, 3)),
                                    Item(CellDecimal::from_mantissa(Int128{1} << 100, 28)),
                                    Item(static_cast<int64_t>(INT64_MIN)),
                                    Item(2.5),
                                    Item(when),
                                    Item(true),
                                    Item(false)};
  for (const Item& source : values) {
    const std::string want = held(source);
    Item copy(source);
    EXPECT_EQ(held(copy), want);
    EXPECT_TRUE(copy == source) << want;
    Item moved(std::move(copy));
    EXPECT_EQ(held(moved), want);
    for (const Item& before : values) {
      Item assigned(before);
      assigned = source;
      EXPECT_EQ(held(assigned), want) << "over " << held(before);
      EXPECT_EQ(held(source), want);
      Item from(source);
      Item target(before);
      target = std::move(from);
      EXPECT_EQ(held(target), want) << "moved over " << held(before);
      from = before;  // a moved-from item takes a value again
      EXPECT_EQ(held(from), held(before));
      EXPECT_EQ(target == before, held(before) == want);
    }
    Item self(source);
    self = *&self;
    EXPECT_EQ(held(self), want);
    self = std::move(*&self);
    EXPECT_EQ(held(self), want);
  }
  // Decimals compare by value, whatever their scale.
  EXPECT_TRUE(Item(CellDecimal::from_mantissa(150, 2)) == Item(CellDecimal::from_mantissa(15, 1)));
  EXPECT_FALSE(Item(static_cast<int64_t>(1)) == Item(CellDecimal::from_int(1)));
  EXPECT_THROW(Item("1").dec(), std::bad_variant_access);
}

}  // namespace
}  // namespace fin::host::dw
