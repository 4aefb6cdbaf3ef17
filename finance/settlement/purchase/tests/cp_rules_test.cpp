// The purchase bill's window-free rules: rebate tiers, the line checks and
// the ledger branch pattern, each as a table of cases.
#include "finance/settlement/purchase/cp_rules.h"

#include <gtest/gtest.h>

namespace fin::settlement {
namespace {

// Turns literal text into an Amount for the tables below; the parse result is dereferenced without
// a check, so the text must be a well-formed number.
Amount A(const char* text) { return *Amount::parse(text); }

// Ratios stand in tier order and the answer is one-based. The smallest ratio wins; a tie among the
// first four goes to the later tier, but tier 5 must be strictly smaller than the best of them. So
// five zeros give 4, and {2, 2, 2, 5, 5} gives 3.
TEST(ContractRebate, TierChoiceFollowsTheSmallestRatio) {
  struct Case {
    const char* id;
    std::array<std::int64_t, 5> ratios;
    int tier;
  };
  const Case cases[] = {
      {"tie of 4 and 5 stays with 4", {12, 6, 2, 1, 1}, 4},
      {"5 strictly smaller wins", {24, 12, 5, 2, 1}, 5},
      {"unreached tiers count 10000", {3, 2, 1, 10000, 10000}, 3},
      {"nothing set settles on tier 4", {0, 0, 0, 0, 0}, 4},
      {"ties below 5 go to the higher tier", {2, 2, 2, 5, 5}, 3},
      {"negative ratios decide", {-3, -1, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_tier(c.ratios), c.tier) << c.id;
}

TEST(ContractRebate, RatioIsRoundedAndMissingThresholdIsUnreached) {
  EXPECT_EQ(tier_ratio(A("3000"), A("5000")), 1);  // 0.6 rounds up
  // 0.3 rounds to a plain 0. The 3000 case of AmountByTermsKind also has such tiers and still
  // expects tier 3, so there a rounded 0 must not win as the smallest ratio.
  EXPECT_EQ(tier_ratio(A("3000"), A("10000")), 0);
  EXPECT_EQ(tier_ratio(A("1200"), A("500")), 2);
  EXPECT_EQ(tier_ratio(A("1250"), A("500")), 3);  // 2.5 half away from zero
  EXPECT_EQ(tier_ratio(A("100"), std::nullopt), kTierNotReached);
  EXPECT_EQ(tier_ratio(A("100"), A("0")), kTierNotReached);
}

// Builds tiered terms for rebate_for; a null pointer leaves that threshold or kind unset.
RebateTerms tiers(std::array<const char*, 5> sums, std::array<const char*, 5> kinds) {
  RebateTerms t;
  t.in_type = "1";
  for (int k = 0; k < 5; ++k) {
    if (sums[k] != nullptr) t.threshold[k] = A(sums[k]);
    if (kinds[k] != nullptr) t.kind[k] = std::string(kinds[k]);
    // Rate and money both grow with the tier, 1% to 5% and 100 to 500, so the expected rebate
    // shows which tier was chosen.
    t.rate[k] = A("0.01") * Amount::from_int(k + 1);
    t.money[k] = Amount::from_int(100 * (k + 1));
  }
  return t;
}

TEST(ContractRebate, AmountByTermsKind) {
  struct Case {
    const char* id;
    RebateTerms terms;
    const char* total;
    // nullopt means that no amount comes back at all, which is a different result from a rebate of
    // zero.
    std::optional<const char*> rebate;
  };
  RebateTerms flat;
  flat.fd_type = "1";
  flat.in_type = "1";  // the flat rate wins over tiers
  flat.month_rate = A("0.05");
  RebateTerms none;
  // For 3000 the ratios of the first three tiers are 3, 2 and 1, so tier 3 is taken, and kind "0"
  // pays 3000 * 0.03 = 90.
  const auto rising = tiers({"1000", "2000", "5000", "10000", "20000"}, {"0", "0", "0", "0", "0"});
  const auto fixed = tiers({"1000", "2000", "5000", "10000", "20000"}, {"1", "1", "1", "1", "1"});
  // With no threshold all tiers tie and tier 4 is taken. Only that tier has kind "1", so the
  // result 400 is its money, whatever the total.
  const auto unset =
      tiers({nullptr, nullptr, nullptr, nullptr, nullptr}, {"0", "0", "0", "1", "0"});
  // The odd kind sits on tier 3, the very tier that 3000 selects; on another tier it would not
  // affect the result.
  const auto odd_kind =
      tiers({"1000", "2000", "5000", "10000", "20000"}, {"0", "0", "2", "0", "0"});
  const Case cases[] = {
      {"flat rate", flat, "400", "20"},
      {"no contract", none, "400", std::nullopt},
      {"3000 takes the 5000 tier by rate", rising, "3000", "90"},
      {"fixed amount of tier 3", fixed, "3000", "300"},
      {"no thresholds: tier 4 pays its money", unset, "700", "400"},
      {"unknown kind writes nothing", odd_kind, "3000", std::nullopt},
  };
  for (const Case& c : cases) {
    const MaybeAmount got = rebate_for(c.terms, A(c.total));
    if (!c.rebate) {
      EXPECT_FALSE(got.has_value()) << c.id;
    } else {
      ASSERT_TRUE(got.has_value()) << c.id;
      EXPECT_EQ(*got, A(*c.rebate)) << c.id;
    }
  }
}

// The typed amount times the rate gives the native amount. A present allowance is cut to what
// remains unpaid, not below 0, and then the two together are compared with the unpaid sum. With
// 500 unpaid, 300 typed and 250 allowed, 200 remains, so the allowance becomes 200 and no warning
// is due.
TEST(LineEditing, AmountPaidNowAgainstUnpaid) {
  struct Case {
    const char* id;
    std::optional<const char*> not_paid;
    const char* data;
    const char* rate;
    // Null and "0" differ here: 300 paid of 500 warns with an allowance of 0, but not with a
    // missing one.
    std::optional<const char*> allowance;
    const char* native;
    std::optional<const char*> allowance_after;
    PaidWarning warning;
  };
  using W = PaidWarning;
  const Case cases[] = {
      {"less", "500", "300", "1", "0", "300", "0", W::less},
      {"more", "500", "600", "1", "0", "600", "0", W::more},
      {"equal", "500", "500", "1", "0", "500", "0", W::none},
      {"allowance makes it whole", "500", "300", "1", "200", "300", "200", W::none},
      {"allowance cut to what is left", "500", "300", "1", "250", "300", "200", W::none},
      {"overpaid clears the allowance", "500", "600", "1", "200", "600", "0", W::more},
      {"negative line paid in full", "-100", "-100", "1", "0", "-100", "0", W::none},
      {"negative line paid in part", "-100", "-50", "1", "0", "-50", "0", W::more},
      {"no allowance: no cap, no warning", "500", "300", "1", std::nullopt, "300", std::nullopt,
       W::none},
      {"native uses the pay-way rate", "500", "100", "6.83", "0", "683", "0", W::more},
      {"text that is no number counts 0", "500", "x", "1", "0", "0", "0", W::less},
      {"missing unpaid counts 0", std::nullopt, "0", "1", "0", "0", "0", W::none},
  };
  for (const Case& c : cases) {
    const MaybeAmount not_paid = c.not_paid ? MaybeAmount(A(*c.not_paid)) : std::nullopt;
    const MaybeAmount allowance = c.allowance ? MaybeAmount(A(*c.allowance)) : std::nullopt;
    const PaidCheck got = check_paid(not_paid, c.data, A(c.rate), allowance);
    EXPECT_EQ(got.native, A(c.native)) << c.id;
    if (c.allowance_after) {
      // Stops the test before an empty allowance is dereferenced on the next line.
      ASSERT_TRUE(got.allowance.has_value()) << c.id;
      EXPECT_EQ(*got.allowance, A(*c.allowance_after)) << c.id;
    } else {
      EXPECT_FALSE(got.allowance.has_value()) << c.id;
    }
    EXPECT_EQ(got.warning, c.warning) << c.id;
  }
}

// Outer blanks are trimmed, then "ALL" or nothing becomes a bare "%". In other codes "_" and "%"
// get a backslash, leaving the appended "%" as the one wildcard, so "01" also matches longer codes
// that begin with it. A null branch stays null.
TEST(LedgerListing, BranchPatternIsALiteralPrefix) {
  struct Case {
    std::optional<std::string> branch;
    std::optional<std::string> pattern;
  };
  const Case cases[] = {
      {"ALL", "%"},
      {" ALL ", "%"},
      {"01", "01%"},
      {"   ", "%"},
      {"0_1", "0\\_1%"},
      {"0%", "0\\%%"},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(branch_pattern(c.branch), c.pattern) << c.branch.value_or("null");
}

}  // namespace
}  // namespace fin::settlement
