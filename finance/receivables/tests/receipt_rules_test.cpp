// The receipt bills' rules: which looked-up tag takes a counterpart, the two
// over-payment warnings (they differ at 0 and for credit items) and the
// spreading of a header total.
#include "finance/receivables/receipt_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fin::receivables {
namespace {

// Checks the receipt rules as plain functions, with no window and no database. Amounts are written
// as texts and turned into exact decimals by the helper, which needs a text that parses because it
// does not test the result. The cases fix which counterpart tag is accepted, when an amount counts
// as overpaid, how a native amount is rounded and how a header total runs through the lines.
Amount a(const char* text) { return *Amount::parse(text); }

TEST(ReceiptRules, CounterpartTag) {
  struct Case {
    std::optional<std::string> looked_up;  // "" is what a lookup without a row leaves
    const char* wanted;
    bool accepted;
  };
  // A null tag is accepted for either kind, but an empty one, left when no row was found, is not.
  // Code that turns null into an empty string would therefore refuse counterparts that must pass.
  const Case cases[] = {
      {"C", "C", true}, {std::nullopt, "C", true}, {"S", "C", false}, {"", "C", false},
      {"2", "2", true}, {std::nullopt, "2", true}, {"1", "2", false}, {"", "2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.looked_up.value_or("<null>") + " for " + c.wanted);
    EXPECT_EQ(counterpart_accepted(c.looked_up, c.wanted), c.accepted);
  }
}

TEST(ReceiptRules, OverpaymentWarnings) {
  struct Case {
    const char* native;
    const char* unpaid;
    bool on_entry;
    bool on_rate_change;
  };
  // For credit items the two rules go opposite ways. Against -20, an entry of -30 warns and -10
  // does not, while after a rate change -10 warns and -30 does not.
  const Case cases[] = {
      {"100", "80", true, true},   {"80", "80", false, false},  {"0", "120", false, false},
      {"0", "-80", true, false},  // 0 exceeds a credit item
      {"-30", "-20", true, false}, {"-10", "-20", false, true}, {"-700", "-200", true, false},
      {"6300", "800", true, true}, {"150", "120", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.native) + " against " + c.unpaid);
    EXPECT_EQ(overpaid_on_entry(a(c.native), a(c.unpaid)), c.on_entry);
    EXPECT_EQ(overpaid_on_rate_change(a(c.native), a(c.unpaid)), c.on_rate_change);
  }
}

// The exact product rounded once to four places, half away from zero.
TEST(ReceiptRules, NativeAmount) {
  // In the third case rounding first to five places would give .49995 and then .5000; rounding the
  // exact product once gives .4999.
  struct Case {
    const char* amount;
    const char* rate;
    const char* native;
  } cases[] = {
      {"10", "7", "70"},
      {"0.1", "3", "0.3"},
      {"1000000000.4999", "1.0001", "1000100000.4999"},  // 1000100000.49994999
      {"100.0001", "0.5", "50.0001"},                    // 50.00005
      {"-100.0001", "0.5", "-50.0001"},
      {"0.0001", "0.4999", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " at " + c.rate);
    EXPECT_EQ(native_amount(a(c.amount), a(c.rate)), a(c.native));
  }
  // A missing amount counts as zero and not as null.
  EXPECT_EQ(native_amount(std::nullopt, a("7")), Amount());
}

TEST(ReceiptRules, SpreadingAHeaderTotal) {
  auto line = [](std::optional<long> direction, const char* unpaid) {
    return SpreadLine{direction, a(unpaid), std::nullopt};
  };
  struct Case {
    const char* name;
    std::optional<Amount> total;
    std::vector<SpreadLine> lines;
    std::vector<const char*> amounts;  // of the visited lines
  };
  // A total of 100 gives 60 to the first line and the remaining 40 to the second, and the third is
  // not visited. When the lines run out, the last one takes 90 although only 70 is unpaid. With
  // -50 only the negative lines take part: -30, then -20.
  const std::vector<Case> cases = {
      {"stops once the total is used",
       a("100"),
       {line(1, "60"), line(1, "70"), line(1, "80")},
       {"60", "40"}},
      {"the last line takes the remainder", a("150"), {line(1, "60"), line(1, "70")}, {"60", "90"}},
      {"only lines of the total's direction",
       a("-50"),
       {line(1, "60"), line(-1, "-30"), line(1, "10"), line(-1, "-40")},
       {"0", "-30", "0", "-20"}},
      {"a total of 0 leaves every line at 0", a("0"), {line(1, "60"), line(-1, "-30")}, {"0", "0"}},
      {"a null total counts as 0", std::nullopt, {line(1, "60")}, {"0"}},
      {"a null direction never takes part",
       a("50"),
       {line(std::nullopt, "60"), line(1, "70")},
       {"0", "50"}},
      {"both unpaid amounts count",
       a("100"),
       {SpreadLine{1, a("30"), a("20")}, line(1, "500")},
       {"50", "50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Spread s = spread_total(c.total, c.lines);
    // The counts must agree before the loop, since it reads one amount for each visited line.
    ASSERT_EQ(s.visited, c.amounts.size());
    for (std::size_t i = 0; i < c.amounts.size(); ++i) EXPECT_EQ(s.amounts[i], a(c.amounts[i]));
  }
}

}  // namespace
}  // namespace fin::receivables
