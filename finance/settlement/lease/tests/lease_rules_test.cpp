// The counter-lease bill's rules: commission grade, rent and readiness.
#include "finance/settlement/lease/lease_rules.h"

#include <gtest/gtest.h>

namespace fin::settlement {
namespace {

using host::dw::CellDateTime;
using host::dw::CellDecimal;

CellDecimal d(const char* text) { return *CellDecimal::parse(text); }

TEST(CommissionRate, HighestPassedGradeRatesTheWholeSales) {
  struct Case {
    const char* thresholds[4];
    const char* rates[4];
    LeaseAmount sales;
    const char* rate;
  } cases[] = {
      // Strictly above: the threshold itself stays in the grade below.
      {{"1000", "5000", "0", "0"}, {"0.02", "0.03", "0", "0"}, d("5000"), "0.02"},
      {{"1000", "5000", "0", "0"}, {"0.02", "0.03", "0", "0"}, d("5000.01"), "0.03"},
      {{"1000", "5000", "0", "0"}, {"0.02", "0.03", "0", "0"}, d("800"), "0"},
      {{"1000", "5000", "0", "0"}, {"0.02", "0.03", "0", "0"}, d("1000"), "0"},
      // A threshold of 0 is no grade, even below a used one.
      {{"0", "5000", "0", "0"}, {"0.5", "0.03", "0", "0"}, d("800"), "0"},
      {{"0", "0", "0", "0"}, {"0.1", "0.2", "0.3", "0.4"}, d("1000000"), "0"},
      // Grades are tried from the fourth down, whatever their order.
      {{"100", "200", "300", "50"}, {"0.01", "0.02", "0.03", "0.09"}, d("1000"), "0.09"},
      {{"100", "200", "300", "400"}, {"0.01", "0.02", "0.03", "0.04"}, d("350"), "0.03"},
      // Negative sales pass no positive grade; no sales pass none.
      {{"1000", "0", "0", "0"}, {"0.02", "0", "0", "0"}, d("-5"), "0"},
      {{"-10", "0", "0", "0"}, {"0.02", "0", "0", "0"}, std::nullopt, "0"},
  };
  for (const Case& c : cases) {
    CommissionGrades g;
    for (size_t i = 0; i < 4; ++i) {
      g.thresholds[i] = d(c.thresholds[i]);
      g.rates[i] = d(c.rates[i]);
    }
    EXPECT_EQ(commission_rate(g, c.sales), d(c.rate))
        << (c.sales ? c.sales->to_string() : "null") << " over " << c.thresholds[0] << "/"
        << c.thresholds[1];
  }
}

RentTerms terms(double fixed_rent, double sales, double rate) {
  RentTerms t;
  t.fixed_charges = {0.0, 0.0, 0.0, 0.0};
  t.sale_amount = sales;
  t.sale_rate = rate;
  t.card_amount = 0.0;
  t.card_rate = 0.0;
  t.apport_amounts = {0.0, 0.0};
  t.apport_rates = {0.0, 0.0};
  t.fixed_rent = fixed_rent;
  return t;
}

TEST(RentDue, FixedRentTakesTheCommissionsPlaceWhereTheCommissionFallsShortOfIt) {
  struct Case {
    double fixed_rent, sales, rate, rent;
  } cases[] = {
      {1000, 1200, 0.5, 1000},     // commission 600 below: the fixed rent alone, not 1600
      {1000, 1999.98, 0.5, 1000},  // commission 999.99 just below: still 1000, not 1999.99
      {1000, 2400, 0.5, 1200},     // commission 1200 above: the commission alone
      {1000, 2000, 0.5, 1000},     // commission equal: either
      {0, 2000, 0.5, 1000},        // no fixed rent
      {1000, 0, 0.5, 1000},        // no sales: the fixed rent alone
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(*rent_due(terms(c.fixed_rent, c.sales, c.rate)), c.rent)
        << c.fixed_rent << " against " << c.sales * c.rate;
  }
}

TEST(RentDue, MoreSalesNeverBillLessRent) {
  // Sales from 0 to 4000 in steps of 0.5 at rate 0.5 under a fixed rent of
  // 1000: the commission crosses the fixed rent at sales 2000.
  double before = 0;
  for (int half = 0; half <= 8000; ++half) {
    const double sales = half * 0.5;
    const double rent = *rent_due(terms(1000, sales, 0.5));
    EXPECT_GE(rent, before) << "sales " << sales;
    before = rent;
  }
  EXPECT_DOUBLE_EQ(before, 2000);
}

TEST(RentDue, EveryTermAddsAndAMissingOneLeavesNoRent) {
  RentTerms t = terms(50, 5000, 0.02);
  t.fixed_charges = {100.0, 50.0, 0.0, 0.0};
  t.card_amount = 300.0;
  t.card_rate = 0.01;
  t.apport_amounts = {300.0, 100.0};
  t.apport_rates = {0.1, 0.2};
  // 150 charges + 100 commission + 3 card + 30 + 20 apportioned.
  EXPECT_DOUBLE_EQ(*rent_due(t), 303);
  RentTerms missing = t;
  missing.apport_amounts[1] = std::nullopt;
  EXPECT_FALSE(rent_due(missing));
  missing = t;
  missing.sale_rate = std::nullopt;
  EXPECT_FALSE(rent_due(missing));
  // The fixed rent is no term of the sum: without it the commission stands.
  missing = t;
  missing.fixed_rent = std::nullopt;
  EXPECT_DOUBLE_EQ(*rent_due(missing), 303);
  // A fixed rent above the commission stands in its place:
  // 150 + 150 + 3 + 30 + 20 = 353.
  RentTerms floor = t;
  floor.fixed_rent = 150;
  EXPECT_DOUBLE_EQ(*rent_due(floor), 353);
  // A fixed rent above the commission cannot give a sum a term left without value.
  missing = t;
  missing.fixed_rent = 5000;
  missing.card_amount = std::nullopt;
  EXPECT_FALSE(rent_due(missing));
}

TEST(LeaseReadiness, FirstMissingPieceRefusesWithItsColumn) {
  const auto at = [](const char* text) { return CellDateTime::parse(text); };
  struct Case {
    std::optional<std::string> renter, counter;
    std::optional<CellDateTime> start, end;
    const char* message;  // nullptr: ready
    const char* column;
  } cases[] = {
      {std::nullopt, "Z101", at("2009-03-01"), at("2009-03-02"), "请选择要结算的柜台!",
       "c_supplier_no"},
      {"  ", "Z101", at("2009-03-01"), at("2009-03-02"), "请选择要结算的柜台!", "c_supplier_no"},
      // A missing counter also puts the renter column first.
      {"R101", " ", at("2009-03-01"), at("2009-03-02"), "请选择要结算的柜台!", "c_supplier_no"},
      {"R101", "Z101", std::nullopt, std::nullopt, "请输入有效的结算开始日期,格式:2000-01-01",
       "c_start_date"},
      {"R101", "Z101", at("2009-03-01"), std::nullopt, "请输入有效的结算结束日期,格式:2000-01-01",
       "c_end_date"},
      {"R101", "Z101", at("2009-03-02"), at("2009-03-01"),
       "结算开始日期不能大于结算结束日期,请重新输入!", "c_start_date"},
      // Days alone are compared.
      {"R101", "Z101", at("2009-03-01 10:00"), at("2009-03-01 08:00"), nullptr, ""},
      {"R101", "Z101", at("2009-03-01"), at("2009-03-01"), nullptr, ""},
  };
  for (const Case& c : cases) {
    const auto r = lease_readiness({c.renter, c.counter, c.start, c.end});
    if (c.message == nullptr) {
      EXPECT_FALSE(r) << r->message;
      continue;
    }
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->message, c.message);
    EXPECT_EQ(r->column, c.column);
  }
}

}  // namespace
}  // namespace fin::settlement
