// The stock-flow and daily-summary rules: supplier refusals, period
// bounds, header arithmetic and rate limits.
#include "finance/settlement/stock_flow/stock_flow_rules.h"

#include <gtest/gtest.h>

namespace fin::settlement {
namespace {

using host::dw::CellDateTime;
using host::dw::CellDecimal;

Amount d(const char* text) { return *CellDecimal::parse(text); }

std::string text(const Amount& a) { return a ? a->to_string() : "null"; }

CellDateTime at(const char* text) { return *CellDateTime::parse(text); }

TEST(StockFlowSupplier, RefusalsInTheirOrder) {
  using V = SupplierVerdict;
  const std::optional<std::string> none;
  struct Case {
    SupplierFacts facts;
    std::optional<std::string> login;
    V kldx;   // sale way "F"
    V daily;  // the earlier joint-operation bill
  } cases[] = {
      {{false, "0", "F", "01"}, "01", V::not_found, V::not_found},
      // Frozen comes before the sale way and the branch.
      {{true, "1", "C", "02"}, "01", V::frozen, V::frozen},
      {{true, "0", "C", "01"}, "01", V::wrong_sale_way, V::accepted},
      {{true, "0", "F", "02"}, "01", V::other_branch, V::accepted},
      // A null sale way, settling branch or login branch passes.
      {{true, none, none, none}, "01", V::accepted, V::accepted},
      {{true, "0", "F", "02"}, none, V::accepted, V::accepted},
      {{true, none, "F", "01"}, "01", V::accepted, V::accepted},
      // "" is a login branch of its own.
      {{true, "0", "F", "01"}, "", V::other_branch, V::accepted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_stock_flow_supplier(c.facts, "F", c.login), c.kldx);
    EXPECT_EQ(check_daily_summary_supplier(c.facts), c.daily);
  }
  EXPECT_EQ(check_stock_flow_supplier({true, "0", "F", "01"}, "C", std::string("01")),
            V::wrong_sale_way);
}

TEST(StockFlowPeriod, EndDayCountsWhole) {
  const StockFlowPeriod p = stock_flow_period(at("2026-11-10 13:00:00"), at("2026-12-31 08:00:00"));
  EXPECT_EQ(p.lower.to_string(), "2026-11-10 00:00:00");
  EXPECT_EQ(p.upper.to_string(), "2027-01-01 00:00:00");
  EXPECT_EQ(p.start_text, "2026-11-10");
  EXPECT_EQ(p.end_text, "2026-12-31");
  const DaySpan s = daily_summary_period(at("2009-09-01 10:00:00"), at("2009-09-01 00:00:00"));
  EXPECT_EQ(s.first, "2009-09-01");
  EXPECT_EQ(s.last, "2009-09-01");
}

TEST(StockFlowPeriod, InitialPeriodFromTheLastClose) {
  struct Case {
    std::optional<std::string> close;
    const char* fallback;
    const char* start;
    const char* end;
  } cases[] = {
      {std::string("2010-03-10"), "2002-01-01", "2010-02-08", "2010-03-09"},
      {std::nullopt, "2002-01-01", "2001-12-02", "2001-12-31"},
      {std::string("   "), "2006-01-01", "2005-12-02", "2005-12-31"},
  };
  for (const Case& c : cases) {
    const InitialPeriod p = initial_period(c.close, c.fallback);
    EXPECT_EQ(p.start, c.start);
    EXPECT_EQ(p.end, c.end);
  }
}

TEST(StockFlowLines, ShareByModeAndNulls) {
  EXPECT_EQ(text(line_share(d("2"), d("3"), d("50"), true)), "6");
  EXPECT_EQ(text(line_share(d("2"), d("3"), d("50"), false)), "100");
  EXPECT_EQ(text(line_share(std::nullopt, d("3"), d("50"), false)), "null");
  EXPECT_EQ(text(line_share(d("0.2"), std::nullopt, d("50"), true)), "null");
}

TEST(StockFlowHeader, GenerationRaisesTheShareToTheMinimum) {
  // Shares 80 against a minimum of 100.
  StockFlowHeader h = generated_header(d("400"), d("80"), d("17.4321"), d("100"));
  EXPECT_EQ(text(h.num1), "300");
  EXPECT_EQ(text(h.sub_sum), "282.5679");
  EXPECT_EQ(text(h.withtax_sum), "17.4321");  // not rounded
  EXPECT_EQ(text(h.noc_taxsum), "100");
  EXPECT_EQ(text(h.get_sum), "0");
  // No minimum: the share stands.
  h = generated_header(d("130"), d("22"), d("16"), d("0"));
  EXPECT_EQ(text(h.num1), "108");
  EXPECT_EQ(text(h.sub_sum), "92");
}

TEST(StockFlowHeader, Recomputation) {
  struct Case {
    Amount s, k, t;
    std::optional<double> num2;
    Amount percent, get_sum;
    const char* num1;
    const char* withtax;
    const char* sub_sum;
  } cases[] = {
      {d("130"), d("22"), d("17.4321"), 0.0, d("50"), d("0"), "108", "8.72", "99.28"},
      // Half a hundredth rounds away from zero.
      {d("10"), d("0"), d("0.125"), 0.0, d("100"), d("0"), "10", "0.13", "9.87"},
      // No lines and a minimum of 100.
      {d("0"), d("0"), d("0"), 100.0, d("100"), d("5"), "-100", "0", "-105"},
      // A null percentage or deduction leaves nulls.
      {d("130"), d("22"), d("16"), 0.0, std::nullopt, d("0"), "108", "null", "null"},
      {d("130"), d("22"), d("16"), 0.0, d("100"), std::nullopt, "108", "16", "null"},
      // A null minimum keeps the share.
      {d("130"), d("22"), d("16"), std::nullopt, d("100"), d("10"), "108", "16", "82"},
  };
  for (const Case& c : cases) {
    const StockFlowHeader h = recomputed_header(c.s, c.k, c.t, c.num2, c.percent, c.get_sum);
    EXPECT_EQ(text(h.num1), c.num1);
    EXPECT_EQ(text(h.withtax_sum), c.withtax);
    EXPECT_EQ(text(h.sub_sum), c.sub_sum);
  }
}

TEST(RateEdit, Limits) {
  struct Case {
    const char* text;
    RateVerdict verdict;
    const char* rate;
  } cases[] = {
      {"0", RateVerdict::accepted, "0"},          {"0.9999", RateVerdict::accepted, "0.9999"},
      {"1", RateVerdict::too_high, "1"},          {"1.5", RateVerdict::too_high, "1.5"},
      {"-0.01", RateVerdict::negative, "-0.01"},  {"", RateVerdict::accepted, "null"},
      {"abc", RateVerdict::not_a_number, "null"}, {"0.1x", RateVerdict::not_a_number, "null"},
  };
  for (const Case& c : cases) {
    const RateCheck r = check_rate(c.text);
    EXPECT_EQ(r.verdict, c.verdict) << c.text;
    EXPECT_EQ(text(r.rate), c.rate) << c.text;
  }
}

TEST(DailySummary, LineTaxAndHeader) {
  // A = 100, R = 0.3, B = 0.25: 100 × 0.2 × 0.7 = 14.
  EXPECT_EQ(text(daily_line_tax(d("100"), d("0.25"), d("0.3"))), "14");
  EXPECT_EQ(text(daily_line_tax(d("100"), d("0.25"), d("1"))), "0");
  EXPECT_EQ(text(daily_line_tax(d("100"), d("0.25"), d("0"))), "20");
  EXPECT_EQ(text(daily_line_tax(d("100"), std::nullopt, d("0.3"))), "0");
  EXPECT_EQ(text(daily_line_tax(d("100"), d("-1"), d("0.3"))), "0");
  const DailySummaryHeader h = daily_summary_header(d("100"), d("30"), d("14"));
  EXPECT_EQ(text(h.num1), "30");
  EXPECT_EQ(text(h.withtax_sum), "70");
  EXPECT_EQ(text(h.noc_taxsum), "56");
  EXPECT_EQ(text(h.sub_sum), "70");
}

// Line after line, the tax with what the supplier keeps kept for the rate
// last asked for is what each line's own working gives, digit and scale: a
// rate again, the same value at another scale, the same mantissa at another
// scale, a missing rate and a purchase tax of no share between.
TEST(DailySummary, ALineTaxWithTheRatesKeptPartIsWhatEachLineWorksOut) {
  const Amount none;
  struct Line {
    Amount amount, buy_tax, rate;
  } lines[] = {
      {d("100"), d("0.17"), d("0.2")},     {d("250.50"), d("0.17"), d("0.2")},
      {d("250.50"), d("0.17"), d("0.02")}, {d("250.50"), d("0.17"), d("0.020")},
      {d("-3.1"), d("0.13"), d("0.20")},   {d("40"), d("0.13"), none},
      {d("40"), d("0.13"), d("0.2")},      {none, d("0.13"), d("0.2")},
      {d("40"), d("-1"), d("0.2")},        {d("40"), none, d("1")},
      {d("7"), d("0.17"), d("0.333333")},  {d("7"), d("0.17"), d("0.3333330")},
  };
  DailyLineTax kept;
  TaxShareOfRate shares;
  for (const Line& l : lines) {
    SCOPED_TRACE(text(l.amount) + " " + text(l.buy_tax) + " " + text(l.rate));
    const Amount fresh = daily_line_tax(l.amount, tax_share(l.buy_tax), l.rate);
    const Amount got = kept.of(l.amount, shares.of(l.buy_tax), l.rate);
    ASSERT_EQ(got.has_value(), fresh.has_value());
    if (!got) continue;
    EXPECT_EQ(got->mantissa(), fresh->mantissa());
    EXPECT_EQ(got->scale(), fresh->scale());
  }
}

}  // namespace
}  // namespace fin::settlement
