// Aggregates over all rows are cached between reads and follow the edits of
// the cells they add up: every read must give what adding the rows from zero
// in their order gives, to the last place and the same scale, whatever
// happened to the rows since the last read.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/tests/test_db.h"
#include "finance/host/value/value.h"

namespace fin::host::dw {
namespace {

void register_sums_layout() {
  LayoutRegistry::add(
      LayoutBuilder("d_sums_test")
          .select("SELECT c_amt, c_paid, c_qty, c_code FROM t_sums ORDER BY c_line")
          .column(dec_col("c_amt", 2))
          .column(dec_col("c_paid", 4))
          .column(long_col("c_qty"))
          .column(char_col("c_code", 10))
          .compute("c_left", "c_amt - c_paid")
          .compute("c_share", "(c_amt * c_paid) / (1 + c_paid)")
          .compute("s_amt", "sum(c_amt for all)", ComputeBand::Summary)
          .compute("s_paid", "sum(c_paid for all)", ComputeBand::Summary)
          .compute("s_qty", "sum(c_qty for all)", ComputeBand::Summary)
          .compute("s_left", "sum(c_amt - c_paid for all)", ComputeBand::Summary)
          .compute("s_left_field", "sum(c_left for all)", ComputeBand::Summary)
          .compute("s_twice", "sum(c_amt for all) + sum(c_amt * 2 for all)", ComputeBand::Summary)
          .compute("s_share_field", "sum(c_share for all)", ComputeBand::Summary)
          .build());
}

const char* const kSums[] = {"s_amt",        "s_paid",  "s_qty",        "s_left",
                             "s_left_field", "s_twice", "s_share_field"};

// A value to compare: its kind, digits and scale ("1.50" is not "1.5").
std::string exact(const Item& v) {
  if (v.is_null()) return "null";
  if (v.is_decimal())
    return v.dec().to_fixed(v.dec().scale()) + "@" + std::to_string(v.dec().scale());
  return "not a decimal: " + v.as_text().value_or("?");
}

// The sum rule from zero, row by row, over what `per_row` gives each row.
template <typename PerRow>
Item add_up(const DataWindow& dw, PerRow per_row) {
  CellDecimal total;
  for (int64_t r = 1; r <= dw.rowcount(); ++r)
    if (auto d = per_row(r).as_decimal()) total = total + *d;
  return Item(total);
}

// What each summary field must read, worked out from the cells.
std::string expected(const DataWindow& dw, const std::string& name) {
  auto cell = [&dw](const char* c) { return [&dw, c](int64_t r) { return dw.item(r, c); }; };
  if (name == "s_amt") return exact(add_up(dw, cell("c_amt")));
  if (name == "s_paid") return exact(add_up(dw, cell("c_paid")));
  if (name == "s_qty") return exact(add_up(dw, cell("c_qty")));
  if (name == "s_left" || name == "s_left_field") return exact(add_up(dw, cell("c_left")));
  // Each row's share rounded by its division, then added in order.
  if (name == "s_share_field") return exact(add_up(dw, cell("c_share")));
  const Item once = add_up(dw, cell("c_amt"));
  const Item twice = add_up(dw, [&dw](int64_t r) {
    auto d = dw.item(r, "c_amt").as_decimal();
    return d ? Item(*d * CellDecimal::from_int(2)) : Item();
  });
  // Past 28 integer digits a sum of two is null.
  auto both = CellDecimal::checked_add(once.dec(), twice.dec());
  return exact(both ? Item(*both) : Item());
}

Item dec(const char* text) { return text ? Item(*CellDecimal::parse(text)) : Item(); }

// Amounts of every scale the columns keep, nulls, zeros with places, and
// amounts so large that a few of them make adding round.
const char* const kAmounts[] = {
    "0",      "1.5",   "1.50",       "-2.25", "0.0001", "100",    "-0",
    "0.0000", nullptr, "12345678.9", "-0.01", "7",      "3.1416", "99999999999999999999999999.99"};

void put_row(DataWindow& dw, int64_t r, unsigned k) {
  ASSERT_EQ(dw.set_item(r, "c_amt", dec(kAmounts[k % std::size(kAmounts)])), 1);
  ASSERT_EQ(dw.set_item(r, "c_paid", dec(kAmounts[(k / 3) % std::size(kAmounts)])), 1);
  ASSERT_EQ(dw.set_item(r, "c_qty", k % 5 == 0 ? Item() : Item(static_cast<int64_t>(k % 7) - 3)),
            1);
  ASSERT_EQ(dw.set_item(r, "c_code", Item(std::to_string(k % 4))), 1);
}

// Reads every summary of `dw` and compares it with the sum worked out anew
// (a DataWindow without rows shows no summary).
void check(const DataWindow& dw, const std::string& where) {
  for (const char* s : kSums)
    ASSERT_EQ(exact(dw.item(1, s)), dw.rowcount() > 0 ? expected(dw, s) : "null")
        << where << ": " << s;
}

// A running sum that takes terms back has the scale of the largest scale
// left among its terms, as adding those from zero gives, and says when its
// terms are too large for that to hold without rounding.
TEST(KeptAggregates, ARunningSumKeepsTheScaleOfTheTermsLeft) {
  const struct Case {
    const char* steps;  // "+t" adds t, "-t" takes t back
    const char* expected;
  } cases[] = {
      {"", "0@0"},
      {"+1.50 +2", "3.50@2"},
      {"+1.50 +2 -1.50", "2@0"},
      {"+0.0001 +1.5 -0.0001", "1.5@1"},
      {"+0.0000 +1", "1.0000@4"},
      {"+-0.75 +0.75", "0.00@2"},
      {"+5 -5", "0@0"},
      {"+0.1 +999999999999999999999999999", "999999999999999999999999999.1@1"},
      {"+0.01 +999999999999999999999999999", "beyond"},
      {"+9999999999999999999999999999 +1", "beyond"},
      {"+9999999999999999999999999999 +1 -1", "beyond"},  // once beyond, for good
  };
  for (const Case& c : cases) {
    DecimalSum sum;
    std::string steps = c.steps;
    for (size_t at = 0; at < steps.size();) {
      size_t end = steps.find(' ', at);
      if (end == std::string::npos) end = steps.size();
      const CellDecimal d = *CellDecimal::parse(steps.substr(at + 1, end - at - 1));
      steps[at] == '+' ? sum.add(d) : sum.remove(d);
      at = end + 1;
    }
    const std::optional<CellDecimal> v = sum.value();
    EXPECT_EQ(v ? exact(Item(*v)) : "beyond", c.expected) << c.steps;
  }
}

// Three lines as retrieved; each case reads the totals (so that they are
// cached), changes the rows one way and reads them again.
// Row `r`'s amount 10, paid 0.5 and quantity 3 as cells set by column
// number, as a generation sets the cells it made.
void fill_by_number(DataWindow& dw, int64_t r) {
  const auto column = [&dw](const char* name) { return dw.layout()->column_index(name) + 1; };
  ASSERT_EQ(dw.set_item(r, column("c_amt"), Item(*CellDecimal::parse("10"))), 1);
  ASSERT_EQ(dw.set_item(r, column("c_paid"), Item(*CellDecimal::parse("0.5"))), 1);
  ASSERT_EQ(dw.set_item(r, column("c_qty"), Item(*CellDecimal::parse("3"))), 1);
  ASSERT_EQ(dw.getrowstatus(r, Buffer::Primary), RowStatus::NewModified);
  ASSERT_EQ(dw.getitemstatus(r, "c_amt", Buffer::Primary), RowStatus::DataModified);
}

TEST(KeptAggregates, FollowEveryKindOfChangeToTheRows) {
  register_sums_layout();
  struct Case {
    const char* id;
    std::function<void(DataWindow&, DataWindow& shared, testing::TestDb&)> change;
    const char* amt;  // s_amt, s_paid, s_qty, s_left as "digits@scale"
    const char* paid;
    const char* qty;
    const char* left;
  };
  auto set = [](DataWindow& dw, int64_t r, const char* col, const char* v) {
    ASSERT_EQ(dw.set_item(r, col, dec(v)), 1);
  };
  // Amounts 1.50, 2, -0.75; paid 0.2500, null, 1.0001; quantities 2, null, 5.
  const Case cases[] = {
      {"nothing", [](DataWindow&, DataWindow&, testing::TestDb&) {}, "2.75@2", "1.2501@4", "7@0",
       "-0.5001@4"},
      {"an amount typed",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) { set(dw, 2, "c_amt", "3.25"); },
       "4.00@2", "1.2501@4", "7@0", "-0.5001@4"},
      {"the amounts with four places go: the total has none",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) {
         set(dw, 1, "c_paid", nullptr);
         set(dw, 3, "c_paid", "2");
       },
       "2.75@2", "2@0", "7@0", "-2.75@2"},
      {"another column of the expression",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) { set(dw, 1, "c_paid", "0.5"); },
       "2.75@2", "1.5001@4", "7@0", "-0.7501@4"},
      {"a column no total reads",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) {
         ASSERT_EQ(dw.set_item(1, "c_code", Item("z")), 1);
       },
       "2.75@2", "1.2501@4", "7@0", "-0.5001@4"},
      {"an edit put back",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) {
         const DataWindow::CellSnapshot before = dw.snapshot(1, "c_amt");
         set(dw, 1, "c_amt", "9");
         ASSERT_EQ(*dw.item(1, "s_amt").as_text(), "10.25");
         dw.restore(1, "c_amt", before);
       },
       "2.75@2", "1.2501@4", "7@0", "-0.5001@4"},
      {"a row inserted",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) {
         set(dw, dw.insertrow(2), "c_amt", "10");
       },
       "12.75@2", "1.2501@4", "7@0", "-0.5001@4"},
      // A script's values set into a row inserted after the totals were
      // read (as a generation's lines are): the totals hear of each.
      {"a row inserted, the totals read, then filled with a script's values",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) {
         const int64_t r = dw.insertrow(2);
         for (const char* s : kSums) ASSERT_FALSE(dw.item(1, s).is_null()) << s;
         ASSERT_EQ(dw.setitem(r, "c_amt", Value(*fin::host::Decimal::parse("10"))), 1);
         ASSERT_EQ(dw.setitem(r, "c_paid", Value(*fin::host::Decimal::parse("0.5"))), 1);
         ASSERT_EQ(dw.setitem(r, "c_qty", Value::from_long(3)), 1);
       },
       "12.75@2", "1.7501@4", "10@0", "8.9999@4"},
      // The same with cells of the columns' kinds set by column number,
      // before and after the totals were first read.
      {"a row inserted and filled with cells, then the totals read",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) {
         const int64_t r = dw.insertrow(2);
         fill_by_number(dw, r);
       },
       "12.75@2", "1.7501@4", "10@0", "8.9999@4"},
      {"a row inserted, the totals read, then filled with cells",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) {
         const int64_t r = dw.insertrow(2);
         for (const char* s : kSums) ASSERT_FALSE(dw.item(1, s).is_null()) << s;
         fill_by_number(dw, r);
       },
       "12.75@2", "1.7501@4", "10@0", "8.9999@4"},
      {"a row deleted",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) { ASSERT_EQ(dw.deleterow(1), 1); },
       "1.25@2", "1.0001@4", "5@0", "-1.7501@4"},
      {"rows discarded",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) {
         ASSERT_EQ(dw.rowsdiscard(2, 3, Buffer::Primary), 1);
       },
       "1.50@2", "0.2500@4", "2@0", "1.2500@4"},
      {"rows filtered out",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) {
         ASSERT_EQ(dw.setfilter("c_code = 'a'"), 1);
         ASSERT_EQ(dw.filter(), 1);
       },
       "0.75@2", "1.2501@4", "7@0", "-0.5001@4"},
      {"rows filtered out and back",
       [](DataWindow& dw, DataWindow&, testing::TestDb&) {
         ASSERT_EQ(dw.setfilter("c_code = 'a'"), 1);
         ASSERT_EQ(dw.filter(), 1);
         ASSERT_EQ(*dw.item(1, "s_amt").as_text(), "0.75");
         ASSERT_EQ(dw.setfilter(""), 1);
         ASSERT_EQ(dw.filter(), 1);
       },
       "2.75@2", "1.2501@4", "7@0", "-0.5001@4"},
      {"reset and a new row",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) {
         ASSERT_EQ(dw.reset(), 1);
         set(dw, dw.insertrow(0), "c_amt", "0.1");
       },
       "0.1@1", "0@0", "0@0", "0@0"},
      {"retrieved anew",
       [](DataWindow& dw, DataWindow&, testing::TestDb& db) {
         db.exec("UPDATE t_sums SET c_amt = '5', c_qty = 1 WHERE c_code = 'b'");
         ASSERT_EQ(dw.retrieve(), 3);
       },
       "5.75@2", "1.2501@4", "8@0", "-0.5001@4"},
      {"typed in the DataWindow that shares the rows",
       [&](DataWindow&, DataWindow& shared, testing::TestDb&) { set(shared, 3, "c_amt", "0.25"); },
       "3.75@2", "1.2501@4", "7@0", "0.4999@4"},
      // 28 significant digits: each step of the sum rounds, in row order.
      {"an amount too large to add exactly",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) {
         set(dw, 2, "c_amt", "99999999999999999999999999.99");
       },
       "100000000000000000000000000.8@1", "1.2501@4", "7@0", "-0.5001@4"},
      {"sorted, where the order changes the rounding",
       [&](DataWindow& dw, DataWindow&, testing::TestDb&) {
         set(dw, 2, "c_amt", "99999999999999999999999999.99");
         ASSERT_EQ(*dw.item(1, "s_amt").as_text(), "100000000000000000000000000.8");
         ASSERT_EQ(dw.setsort("c_amt A"), 1);
         ASSERT_EQ(dw.sort(), 1);
       },
       "100000000000000000000000000.7@1", "1.2501@4", "7@0", "-0.5001@4"},
  };
  for (const Case& c : cases) {
    testing::TestDb db;
    db.exec("CREATE TABLE t_sums (c_line INTEGER, c_amt, c_paid, c_qty, c_code)");
    db.exec(
        "INSERT INTO t_sums VALUES (1, '1.50', '0.2500', 2, 'a'), (2, '2', NULL, NULL, 'b'), "
        "(3, '-0.75', '1.0001', 5, 'a')");
    DataStore dw("d_sums_test");
    DataStore shared("d_sums_test");
    dw.settransobject(&db);
    ASSERT_EQ(dw.retrieve(), 3);
    ASSERT_EQ(dw.sharedata(shared), 1);
    for (const char* s : kSums) ASSERT_FALSE(dw.item(1, s).is_null()) << s;
    c.change(dw, shared, db);
    EXPECT_EQ(exact(dw.item(1, "s_amt")), c.amt) << c.id;
    EXPECT_EQ(exact(dw.item(1, "s_paid")), c.paid) << c.id;
    EXPECT_EQ(exact(dw.item(1, "s_qty")), c.qty) << c.id;
    EXPECT_EQ(exact(dw.item(1, "s_left")), c.left) << c.id;
    // The same sum through a computed field.
    EXPECT_EQ(exact(dw.item(1, "s_left_field")), c.left) << c.id;
  }
}

// A filter testing an amount against zero keeps exactly the rows whose
// cells pass, in their original order, whatever changed since the totals
// were last read (the counts cached beside a column's sum may answer it
// without reading the cells).
TEST(KeptAggregates, LeaveAZeroTestFilterTheRowsItsCellsPass) {
  register_sums_layout();
  struct Case {
    const char* id;
    std::function<void(DataWindow&, DataWindow& shared)> change;
    const char* nonzero;  // the codes of the rows "c_paid <> 0" keeps, in order
    const char* zero;     // and those of "c_paid = 0"
  };
  auto set = [](DataWindow& dw, int64_t r, const char* v) {
    ASSERT_EQ(dw.set_item(r, "c_paid", dec(v)), 1);
  };
  auto read_totals = [](DataWindow& dw) {
    for (const char* s : kSums) ASSERT_FALSE(dw.item(1, s).is_null()) << s;
  };
  // Paid 0.2500, 1, 1.0001 on rows a, b, c; the totals read before each change.
  const Case cases[] = {
      {"nothing", [](DataWindow&, DataWindow&) {}, "abc", ""},
      {"a zero typed", [&](DataWindow& dw, DataWindow&) { set(dw, 2, "0"); }, "ac", "b"},
      {"a zero with places", [&](DataWindow& dw, DataWindow&) { set(dw, 1, "0.0000"); }, "bc", "a"},
      {"an amount cleared", [&](DataWindow& dw, DataWindow&) { set(dw, 3, nullptr); }, "ab", ""},
      {"every amount zero",
       [&](DataWindow& dw, DataWindow&) {
         set(dw, 1, "0");
         set(dw, 2, "-0");
         set(dw, 3, "0.00");
       },
       "", "abc"},
      {"a zero paid again",
       [&](DataWindow& dw, DataWindow&) {
         set(dw, 2, "0");
         set(dw, 2, "2");
       },
       "abc", ""},
      {"a zero put back",
       [&](DataWindow& dw, DataWindow&) {
         const DataWindow::CellSnapshot before = dw.snapshot(2, "c_paid");
         set(dw, 2, "0");
         read_totals(dw);
         dw.restore(2, "c_paid", before);
       },
       "abc", ""},
      {"a zero typed in the DataWindow that shares the rows",
       [&](DataWindow&, DataWindow& shared) { set(shared, 1, "0"); }, "bc", "a"},
      {"a row inserted and paid",
       [&](DataWindow& dw, DataWindow&) {
         const int64_t r = dw.insertrow(0);
         read_totals(dw);
         ASSERT_EQ(dw.set_item(r, "c_code", Item("d")), 1);
         set(dw, r, "3");
       },
       "abcd", ""},
      {"a row inserted, nothing paid",
       [&](DataWindow& dw, DataWindow&) {
         const int64_t r = dw.insertrow(0);
         read_totals(dw);
         ASSERT_EQ(dw.set_item(r, "c_code", Item("d")), 1);
       },
       "abc", ""},
      {"a row deleted",
       [&](DataWindow& dw, DataWindow&) {
         ASSERT_EQ(dw.deleterow(2), 1);
         read_totals(dw);
       },
       "ac", ""},
      {"sorted: every row passes, in its original order",
       [&](DataWindow& dw, DataWindow&) {
         ASSERT_EQ(dw.setsort("c_amt D"), 1);
         ASSERT_EQ(dw.sort(), 1);
         read_totals(dw);
       },
       "abc", ""},
      {"a row inserted at the top, through the sharing DataWindow, after a filter",
       [&](DataWindow& dw, DataWindow& shared) {
         ASSERT_EQ(dw.setfilter("c_paid <> 0"), 1);
         ASSERT_EQ(dw.filter(), 1);
         ASSERT_EQ(shared.insertrow(1), 1);
         ASSERT_EQ(shared.set_item(1, "c_code", Item("d")), 1);
         set(shared, 1, "3");
         read_totals(dw);
       },
       "abcd", ""},
      {"a row filtered out before",
       [&](DataWindow& dw, DataWindow&) {
         ASSERT_EQ(dw.setfilter("c_code <> 'b'"), 1);
         ASSERT_EQ(dw.filter(), 1);
         read_totals(dw);
       },
       "abc", ""},
  };
  auto codes = [](const DataWindow& dw) {
    std::string out;
    for (int64_t r = 1; r <= dw.rowcount(); ++r) out += dw.item(r, "c_code").str();
    return out;
  };
  for (const Case& c : cases) {
    testing::TestDb db;
    db.exec("CREATE TABLE t_sums (c_line INTEGER, c_amt, c_paid, c_qty, c_code)");
    db.exec(
        "INSERT INTO t_sums VALUES (1, '1.50', '0.2500', 2, 'a'), (2, '2', '1', NULL, 'b'), "
        "(3, '-0.75', '1.0001', 5, 'c')");
    DataStore dw("d_sums_test");
    DataStore shared("d_sums_test");
    dw.settransobject(&db);
    ASSERT_EQ(dw.retrieve(), 3);
    ASSERT_EQ(dw.sharedata(shared), 1);
    read_totals(dw);
    c.change(dw, shared);
    for (const auto& [test, want] : {std::pair{"c_paid <> 0", c.nonzero}, {"c_paid = 0", c.zero}}) {
      ASSERT_EQ(dw.setfilter(test), 1);
      ASSERT_EQ(dw.filter(), 1);
      EXPECT_EQ(codes(dw), want) << c.id << ": " << test;
      ASSERT_EQ(dw.setfilter(""), 1);
      ASSERT_EQ(dw.filter(), 1);
      read_totals(dw);
    }
    dw.check_invariants();
  }
}

// A sum over a field of arithmetic reads the window's cells a block of rows
// at a time, in the order the filter and the sort leave them: it gives what
// evaluating the field row by row and adding the values from zero gives,
// over decimals of every width, whole numbers, nulls, zero divisors and a
// text the arithmetic cannot take, on either side of a block's end.
TEST(KeptAggregates, ASumOverAFieldReadsTheWindowsCellsAsItsRowsGiveThem) {
  LayoutRegistry::add(LayoutBuilder("d_field_sum_test")
                          .select("SELECT c_amt, c_rate, c_qty, c_code FROM t_field_sum")
                          .column(dec_col("c_amt", 2))
                          .column(dec_col("c_rate", 4))
                          .column(long_col("c_qty"))
                          .column(char_col("c_code", 10))
                          .compute("c_tax", "(c_amt * c_rate) / (1 + c_rate)")
                          .compute("c_by_qty", "c_qty * c_amt / (c_rate - c_rate + c_qty)")
                          .compute("c_coded", "c_amt * c_rate + c_code")
                          .compute("s_tax", "sum(c_tax for all)", ComputeBand::Summary)
                          .compute("s_by_qty", "sum(c_by_qty for all)", ComputeBand::Summary)
                          .compute("s_coded", "sum(c_coded for all)", ComputeBand::Summary)
                          .build());
  DataStore dw("d_field_sum_test");
  std::mt19937 rng(20261218);
  const char* const rates[] = {"0.17", "0.13", "0.1700", "-1", "0", nullptr, "0.0001"};
  const char* const codes[] = {"1", "x", nullptr};
  for (int k = 0; k < 333; ++k) {
    const int64_t r = dw.insertrow(0);
    ASSERT_EQ(dw.set_item(r, "c_amt", dec(kAmounts[rng() % std::size(kAmounts)])), 1);
    ASSERT_EQ(dw.set_item(r, "c_rate", dec(rates[rng() % std::size(rates)])), 1);
    const auto qty = static_cast<int64_t>(rng() % 7) - 2;
    ASSERT_EQ(dw.set_item(r, "c_qty", rng() % 9 == 0 ? Item() : Item(qty)), 1);
    const char* code = codes[rng() % std::size(codes)];
    ASSERT_EQ(dw.set_item(r, "c_code", code ? Item(code) : Item()), 1);
  }
  for (const char* filter : {"", "c_qty <> 1", "c_amt <> 0"}) {
    for (const char* sort : {"", "c_amt D, c_qty A"}) {
      ASSERT_EQ(dw.setfilter(filter), 1);
      ASSERT_EQ(dw.filter(), 1);
      if (*sort != 0) {
        ASSERT_EQ(dw.setsort(sort), 1);
        ASSERT_EQ(dw.sort(), 1);
      }
      ASSERT_GT(dw.rowcount(), 2 * 64);
      for (const char* field : {"c_tax", "c_by_qty", "c_coded"}) {
        const Item want = add_up(dw, [&dw, field](int64_t r) { return dw.item(r, field); });
        const std::string sum = std::string("s") + (field + 1);
        EXPECT_EQ(exact(dw.item(1, sum)), exact(want)) << sum << " filtered by " << filter;
      }
    }
  }
}

// The same summaries over a shared buffer, read after each of a long run of
// random changes made through either DataWindow: edits of every column,
// snapshots put back, inserts, deletes, discards, filters (one against a
// zero amount), sorts, modifies and resets. After each step every cached
// figure of the rows must be what recomputing it gives.
TEST(KeptAggregates, AgreeWithAddingTheRowsAnewThroughRandomChanges) {
  register_sums_layout();
  DataStore dw("d_sums_test");
  DataStore other("d_sums_test");
  ASSERT_EQ(dw.sharedata(other), 1);
  std::mt19937 rng(20261215);
  auto pick = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  auto fill = [&](int rows) {
    for (int k = 0; k < rows; ++k)
      put_row(dw, dw.insertrow(0), static_cast<unsigned>(pick(0, 999)));
  };
  fill(300);
  for (int step = 0; step < 3000; ++step) {
    DataWindow& by = pick(0, 3) == 0 ? static_cast<DataWindow&>(other) : dw;
    const int64_t n = dw.rowcount();
    const int op = static_cast<int>(pick(0, 999));
    std::string what;
    if (op < 600 && n > 0) {
      // Mostly the amounts, as a user pays lines; a huge one now and then.
      const int64_t r = pick(1, n);
      const char* col = op < 300 ? "c_amt" : op < 450 ? "c_paid" : op < 550 ? "c_qty" : "c_code";
      const auto k = static_cast<size_t>(pick(0, std::size(kAmounts) - 2 + (op % 10 == 0)));
      what = std::string("set ") + col + " of row " + std::to_string(r);
      Item v = std::string(col) == "c_qty"    ? Item(static_cast<int64_t>(k) - 5)
               : std::string(col) == "c_code" ? Item(std::to_string(k))
                                              : dec(kAmounts[k]);
      ASSERT_EQ(by.set_item(r, col, v), 1) << what;
    } else if (op < 650 && n > 0) {
      const int64_t r = pick(1, n);
      what = "an edit put back at row " + std::to_string(r);
      const DataWindow::CellSnapshot before = by.snapshot(r, "c_amt");
      ASSERT_EQ(by.set_item(r, "c_amt", dec("55.55")), 1);
      check(dw, "step " + std::to_string(step) + ": the edit before it is put back");
      by.restore(r, "c_amt", before);
    } else if (op < 750) {
      what = "insertrow";
      const int64_t r = by.insertrow(pick(0, n));
      if (op < 730) put_row(by, r, static_cast<unsigned>(pick(0, 999)));
    } else if (op < 880 && n > 0) {
      what = "deleterow";
      ASSERT_EQ(by.deleterow(pick(1, n)), 1);
    } else if (op < 900 && n > 1) {
      what = "rowsdiscard";
      const int64_t first = pick(1, n - 1);
      ASSERT_EQ(by.rowsdiscard(first, std::min(n, first + pick(0, 3)), Buffer::Primary), 1);
    } else if (op < 940) {
      // A test of an amount against zero may be answered by the column's
      // cached counts without reading the rows.
      const int64_t f = pick(0, 3);
      what = "filter";
      ASSERT_EQ(by.setfilter(f == 0 ? "" : f == 1 ? "c_code <> '1'" : "c_amt <> 0"), 1);
      ASSERT_EQ(by.filter(), 1);
    } else if (op < 980) {
      what = "sort";
      ASSERT_EQ(by.setsort(pick(0, 1) ? "c_amt D, c_code A" : "c_qty A"), 1);
      ASSERT_EQ(by.sort(), 1);
    } else if (op < 995) {
      what = "modify";
      EXPECT_EQ(by.modify("c_amt.protect='0' s_amt.format='0.00'"), "");
    } else {
      what = "reset";
      ASSERT_EQ(by.reset(), 1);
      fill(static_cast<int>(pick(0, 200)));
    }
    // The figures the change left, before reading fills any anew.
    ASSERT_NO_THROW(dw.check_invariants()) << "step " << step << ": " << what;
    ASSERT_NO_THROW(other.check_invariants()) << "step " << step << ": " << what;
    check(dw, "step " + std::to_string(step) + ": " + what);
    if (step % 7 == 0) check(other, "step " + std::to_string(step) + ": " + what + ", shared");
  }
}

}  // namespace
}  // namespace fin::host::dw
