// The consignment bills' rules: the cut-off date as one table of (terms,
// today) -> date and the contained tax.
#include "finance/settlement/consignment/dx_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/host/value/decimal.h"
#include "finance/host/value/value.h"

namespace fin::settlement {
namespace {

using host::dw::CellDecimal;

// Checks the consignment bills' rules as plain functions, with no window or database. Small
// helpers turn the tables' texts into dates and optional numbers, so that a null entry stands for
// a missing value. The cut-off date is compared with written-out results, while the kept tax share
// and the script amounts are compared with a second, independent way of getting the same value.
host::Date day(const char* text) {
  int y = 0, m = 0, d = 0;
  std::sscanf(text, "%d-%d-%d", &y, &m, &d);
  return *host::Date::from_ymd(y, m, d);
}

// Null becomes "no value", which the rules treat differently from 0: with tag 1, zero days gives
// today and no days leaves the date unchanged.
std::optional<std::int64_t> num(const char* s) {
  if (s == nullptr) return std::nullopt;
  return std::stoll(s);
}

TEST(CutoffDate, FollowsTheSupplierTerms) {
  struct Case {
    const char* id;
    const char* tag;  // nullptr: no tag
    const char* day_of_month;
    const char* days;
    // The day count used with tag 0, an unknown tag or no tag. Empty text and letters count as 0
    // days, while a missing setting clears the date.
    const char* external_acc;
    const char* today;
    const char* expected;  // a date, "unchanged" or "clear"
  };
  // With tag 0, 15 September plus 15 days is 30 September. With tag 2 the day must still lie
  // ahead: on 15 September day 20 stays in the month, but day 15 moves to 15 October. Day 28 is
  // accepted, while 0, 29 and 31 clear the date.
  const Case cases[] = {
      {"0: default days", "0", nullptr, nullptr, "15", "2009-09-15", "2009-09-30"},
      {"0: default empty", "0", nullptr, nullptr, "", "2009-09-15", "2009-09-15"},
      {"0: default letters", "0", nullptr, nullptr, "abc", "2009-09-15", "2009-09-15"},
      {"0: default negative", "0", nullptr, nullptr, "-3", "2009-09-15", "2009-09-12"},
      {"0: no setting", "0", nullptr, nullptr, nullptr, "2009-09-15", "clear"},
      {"other tag as 0", "7", nullptr, "5", "15", "2009-09-15", "2009-09-30"},
      {"no tag as 0", nullptr, "5", "5", "15", "2009-09-15", "2009-09-30"},
      {"1: days", "1", nullptr, "10", "15", "2009-12-25", "2010-01-04"},
      {"1: zero days", "1", nullptr, "0", "15", "2009-09-15", "2009-09-15"},
      {"1: no days", "1", nullptr, nullptr, "15", "2009-09-15", "unchanged"},
      {"1: negative days", "1", nullptr, "-1", "15", "2009-09-15", "unchanged"},
      {"2: later this month", "2", "20", nullptr, "15", "2009-09-15", "2009-09-20"},
      {"2: on the day", "2", "15", nullptr, "15", "2009-09-15", "2009-10-15"},
      {"2: earlier day", "2", "5", nullptr, "15", "2009-09-15", "2009-10-05"},
      {"2: December", "2", "10", nullptr, "15", "2009-12-20", "2010-01-10"},
      {"2: 29 January", "2", "5", nullptr, "15", "2009-01-29", "2009-02-05"},
      // The following calendar month, not the month 30 days later.
      {"2: 30 January", "2", "5", nullptr, "15", "2009-01-30", "2009-02-05"},
      {"2: 31 January, leap year", "2", "28", nullptr, "15", "2008-01-31", "2008-02-28"},
      {"2: day 0", "2", "0", nullptr, "15", "2009-09-15", "clear"},
      {"2: day 29", "2", "29", nullptr, "15", "2009-09-15", "clear"},
      {"2: day 31", "2", "31", nullptr, "15", "2009-09-15", "clear"},
      {"2: no day", "2", nullptr, nullptr, "15", "2009-09-15", "clear"},
      {"3: today", "3", "5", "5", "15", "2009-09-15", "2009-09-15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CheckOutTerms terms;
    // Without a tag the terms keep their default one.
    if (c.tag != nullptr) terms.tag = c.tag;
    terms.day_of_month = num(c.day_of_month);
    terms.days = num(c.days);
    // Null and empty text must stay apart here, because they lead to different results.
    const std::optional<std::string> acc =
        c.external_acc ? std::optional<std::string>(c.external_acc) : std::nullopt;
    const Cutoff got = cutoff_date(terms, day(c.today), acc);
    const std::string expected = c.expected;
    if (expected == "unchanged") {
      EXPECT_EQ(got.action, CutoffAction::unchanged);
    } else if (expected == "clear") {
      EXPECT_EQ(got.action, CutoffAction::clear);
    } else {
      // The date is compared only once the action is known to be set; a failure here ends the
      // whole test, not just this case.
      ASSERT_EQ(got.action, CutoffAction::set);
      EXPECT_EQ(got.date.to_string(), expected);
    }
  }
}

TEST(ContainedTax, TheTaxShareOfATaxInclusiveAmount) {
  const auto d = [](const char* s) { return CellDecimal::parse(s); };
  // 50 contains its tax: 50 × 0.25 / 1.25 = 10.
  EXPECT_EQ(contained_tax(d("50"), d("0.25")), d("10"));
  EXPECT_EQ(contained_tax(d("50"), std::nullopt), d("0"));
  // A rate of -1 has no tax share; no division by zero.
  EXPECT_EQ(contained_tax(d("50"), d("-1")), d("0"));
  // A missing amount gives no tax at all, whereas a missing rate gives 0.
  EXPECT_FALSE(contained_tax(std::nullopt, d("0.17")).has_value());
}

// The share kept for the rate asked last is the share of the rate asked
// now, whatever came before: the same rate, another, none, -1, the same
// value in more places.
TEST(ContainedTax, AKeptShareIsTheShareOfTheRateAsked) {
  const auto d = [](const char* s) { return CellDecimal::parse(s); };
  // The order matters: repeats test the kept share, changes test that it is replaced, and the late
  // 0.17 returns to a rate seen before. 0.25 and 0.2500 are equal in value but not in places.
  const std::optional<CellDecimal> rates[] = {d("0.17"), d("0.17"), std::nullopt, std::nullopt,
                                              d("-1"),   d("0.25"), d("0.2500"),  d("0"),
                                              d("0.17"), d("1e-30")};
  // One object serves the whole loop, so each rate meets what the previous one left behind.
  TaxShareOfRate kept;
  for (const auto& rate : rates) {
    const TaxShare fresh = tax_share(rate);
    const TaxShare& got = kept.of(rate);
    const std::string shown = rate ? rate->to_string() : "none";
    EXPECT_EQ(got.no_share, fresh.no_share) << shown;
    // Both must have a part or both lack one before either is dereferenced below.
    ASSERT_EQ(got.part.has_value(), fresh.part.has_value()) << shown;
    if (got.part) {
      EXPECT_EQ(*got.part, *fresh.part) << shown;
      // The texts are compared as well, since equal values may still differ in their decimal
      // places.
      EXPECT_EQ(got.part->to_string(), fresh.part->to_string()) << shown;
    }
    // Both forms of contained_tax must agree; for 117 at 0.17 that is 117 × 0.17 / 1.17 = 17.
    EXPECT_EQ(contained_tax(d("117"), got), contained_tax(d("117"), rate)) << shown;
  }
}

// A line's amount from a script number is its text read back, digit for
// digit and place for place: trailing zeros, signs, both ends of what a
// script decimal holds, doubles and integers.
TEST(ScriptAmount, IsTheNumbersTextReadBack) {
  std::vector<host::Value> values;
  for (const char* text :
       {"0", "0.000", "-0.50", "123.4500", "1", "-1", "0.17", "100", "1000000.10", "-12.3456789",
        "99999999999999999999.12345678", "0.0000000000000000000000000001",
        "1234567890123456789012345678", "-9999999999999999999999999999", "2.5e3"})
    values.emplace_back(*host::Decimal::parse(text));
  // Doubles have no decimal places of their own; the expected text is that of their to_decimal()
  // form.
  for (double d : {0.1, 123.456, -7.25, 1e-7, 3e15}) values.emplace_back(d);
  values.emplace_back(42);
  for (const host::Value& v : values) {
    SCOPED_TRACE(v.to_decimal().to_string());
    const std::optional<CellDecimal> read_back = CellDecimal::parse(v.to_decimal().to_string());
    const std::optional<CellDecimal> amount = script_amount(v);
    ASSERT_TRUE(read_back && amount);
    EXPECT_EQ(amount->to_string(), read_back->to_string());
    // The scale is checked apart from the text, so that 123.4500 has to keep its four places.
    EXPECT_EQ(amount->scale(), read_back->scale());
  }
  // A null number gives no amount, and neither does a text value, even one that reads as a number.
  EXPECT_FALSE(script_amount(host::Value::null(host::Kind::Decimal)));
  EXPECT_FALSE(script_amount(host::Value(std::string("12"))));
}

}  // namespace
}  // namespace fin::settlement
