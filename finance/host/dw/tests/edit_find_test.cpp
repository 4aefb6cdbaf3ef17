// Items, editing, filter, sort and find of a DataWindow over a small detail
// table with an identity key, and how it reads column names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/tests/detail_table.h"

namespace fin::host::dw {
namespace {

using testing::DetailTest;
using testing::show;
using testing::V;

TEST_F(DetailTest, FilterHidesRowsFromCountsFindsAndSumsButNotFromUpdate) {
  seed();
  ASSERT_EQ(dw.setfilter("c_bill_sum<>0"), 1);
  ASSERT_EQ(dw.filter(), 1);
  EXPECT_EQ(dw.rowcount(), 2);  // zero and null rows hidden
  EXPECT_EQ(dw.filteredcount(), 2);
  EXPECT_EQ(show(dw.getitem(1, "c_total")), "15.5");
  EXPECT_EQ(dw.find("c_name = 'b'", 1, dw.rowcount()), 0);
  EXPECT_EQ(dw.find("c_name = 'd'", 1, dw.rowcount()), 2);
  dw.check_invariants();

  // An invalid filter is refused and the old one stays.
  EXPECT_EQ(dw.setfilter("c_nosuch = 1"), -1);
  dw.setitem(1, "c_bill_sum", V("0"));
  dw.filter();
  EXPECT_EQ(dw.rowcount(), 1);

  // Filtered rows are written.
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(table(), "1:B1:a:0 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ");

  // A retrieve applies the filter in force and counts what it shows.
  EXPECT_EQ(dw.retrieve({Value("B1")}), 1);
  EXPECT_EQ(dw.filteredcount(), 3);

  // Clearing the filter brings every row back in its original order.
  dw.setfilter("");
  dw.filter();
  std::string names;
  for (int64_t r = 1; r <= dw.rowcount(); ++r) names += show(dw.getitem(r, "c_name"));
  EXPECT_EQ(names, "abcd");
}

TEST(KeptDigits, TheDeclaredPrecisionAndFifteenSignificantDigitsBothLimit) {
  struct Case {
    int precision, scale, digits;
  } cases[] = {
      {0, 4, 11}, {18, 4, 11}, {18, 0, 15}, {18, 2, 13}, {10, 4, 6}, {5, 0, 5}, {18, 16, 0},
  };
  for (const Case& c : cases) {
    ColumnDef col = dec_col("c", c.scale);
    col.precision = c.precision;
    EXPECT_EQ(col.kept_integer_digits(), c.digits) << c.precision << "," << c.scale;
  }
}

TEST_F(DetailTest, ATypedNumberIsTakenOnlyWithinWhatItsColumnKeepsExactly) {
  seed();
  struct Case {
    const char* column;
    const char* text;
    bool beyond;         // refused before any script sees it
    const char* stored;  // nullptr: refused, the cell keeps its value
  } cases[] = {
      {"tax", "99999999999.9999", false, "99999999999.9999"},
      {"tax", "-99999999999.9999", false, "-99999999999.9999"},
      {"tax", "12345678901.2345", false, "12345678901.2345"},
      {"tax", "1.50000", false, "1.5"},
      {"tax", "1.2e3", false, "1200"},
      {"tax", "100000000000", true, nullptr},
      {"tax", "-100000000000", true, nullptr},
      {"tax", "99999999999.99995", true, nullptr},
      {"tax", "1.00005", true, nullptr},
      {"tax", "99999999999999.9999", true, nullptr},
      {"tax", "99999999999999999999", true, nullptr},
      {"tax", "1e300", true, nullptr},
      {"tax", "1e-300", true, nullptr},
      {"tax", "NaN", false, nullptr},
      {"tax", "inf", false, nullptr},
      {"tax", "abc", false, nullptr},
      {"c_seq_id", "999999999999999", false, "999999999999999"},
      {"c_seq_id", "1000000000000000", true, nullptr},
      {"c_name", "1e99", false, "1e99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text);
    const std::string before = dw.item_text(1, c.column);
    EXPECT_EQ(dw.beyond_range(c.column, c.text), c.beyond);
    EXPECT_EQ(dw.store_text(1, c.column, c.text), c.stored ? 1 : -1);
    EXPECT_EQ(dw.item_text(1, c.column), c.stored ? c.stored : before);
  }
}

TEST_F(DetailTest, SumsSkipNullsAndDivisionByZeroIsNull) {
  EXPECT_TRUE(dw.getitem(1, "c_total").is_null());  // empty DataWindow
  dw.insertrow(0);
  dw.insertrow(0);
  EXPECT_EQ(show(dw.getitem(1, "c_total")), "0");  // all null
  dw.setitem(1, "c_bill_sum", V("117"));
  dw.setitem(2, "c_bill_sum", V("10"));
  dw.setitem(2, "tax", V("-1"));
  EXPECT_EQ(show(dw.getitem(1, "c_taxsum")), "17");
  EXPECT_TRUE(dw.getitem(2, "c_taxsum").is_null());
  EXPECT_EQ(show(dw.getitem(2, "c_tax_total")), "17");  // aggregate of a computed field
  EXPECT_EQ(show(dw.getitemnumber(1, "c_total")), "127");
  EXPECT_EQ(dw.getitemnumber(1, "c_total").kind(), fin::host::Kind::Double);
}

TEST_F(DetailTest, SetitemConvertsOrRefuses) {
  dw.insertrow(0);
  struct Case {
    const char* column;
    Value value;
    int rc;
    const char* stored;
  } cases[] = {
      {"c_qty", V("12.9"), 1, "12"},
      {"c_bill_sum", V("1.00005"), 1, "1.0001"},
      {"c_bill_sum", Value("abc"), -1, "1.0001"},
      // A double is rounded once to the column's places, from its own value
      // (1000100000.49994993…), not from its 15 digits (1000100000.49995).
      {"c_bill_sum", Value(1000000000.4999 * 1.0001), 1, "1000100000.4999"},
      {"c_bill_sum", Value(0.1 + 0.2), 1, "0.3"},
      // The double nearest -2.00005 is -2.0000499999…, short of the tie.
      {"c_bill_sum", Value(-2.00005), 1, "-2"},
      {"c_qty", Value(12.9), 1, "12"},
      {"c_date", Value("2009-10-01"), 1, "2009-10-01 00:00:00"},
      {"c_date", Value("bad"), 1, "null"},
      {"c_name", Value("0123456789012345678"), 1, "0123456789012345678"},
      {"c_nosuch", Value("x"), -1, nullptr},
      {"cb_c_supplier_no", Value("x"), -1, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dw.setitem(1, c.column, c.value), c.rc) << c.column;
    if (c.stored) {
      EXPECT_EQ(show(dw.getitem(1, c.column)), c.stored) << c.column;
    }
  }
  EXPECT_EQ(dw.setitem(2, "c_name", Value("x")), -1);
  // A text object stands for its text.
  EXPECT_EQ(dw.setitem(1, "t_supname", Value("供应商")), 1);
  EXPECT_EQ(show(dw.getitemstring(1, "t_supname")), "供应商");
  EXPECT_EQ(dw.object_text("t_supname"), "供应商");
}

// A cell handed over (a generation's temporary) is stored as a copied one
// is: converted or refused alike, with the same statuses and the same
// original value, on an inserted row and on a retrieved one.
TEST_F(DetailTest, ACellHandedOverIsStoredAsACopiedOneIs) {
  const auto dec = [](const char* s) { return Item(*CellDecimal::parse(s)); };
  const struct Case {
    const char* column;
    Item value;
  } cases[] = {
      {"c_bill_sum", dec("2.5")},
      {"c_bill_sum", dec("1.00005")},
      {"c_bill_sum", Item(int64_t{7})},
      {"c_bill_sum", Item("3.25")},
      {"c_bill_sum", Item("abc")},
      {"c_bill_sum", Item()},
      {"c_qty", dec("12.9")},
      {"c_qty", Item(int64_t{4})},
      {"c_date", Item("2009-10-01")},
      {"c_date", Item(*CellDateTime::parse("2025-03-04 10:11:12"))},
      {"c_date", Item("bad")},
      {"c_name", Item("0123456789012345678901234")},
      {"c_name", dec("1.50")},
  };
  // Two rows alike, so that each holds what the other does before the change.
  db.exec(
      "INSERT INTO t_detail (c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty) VALUES "
      "('B1', 'a', 10, 0.17, '2020-01-02 00:00:00', 3), "
      "('B1', 'a', 10, 0.17, '2020-01-02 00:00:00', 3)");
  auto state = [&](int64_t r, const char* column) {
    return show(dw.item(r, column)) + " was " + show(dw.item(r, column, Buffer::Primary, true)) +
           " " + status_name(dw.getrowstatus(r)) + " " +
           status_name(dw.getitemstatus(r, column, Buffer::Primary));
  };
  for (const Case& c : cases) {
    ASSERT_EQ(dw.retrieve({Value("B1")}), 2);
    const int col = dw.layout()->column_index(c.column) + 1;
    ASSERT_GT(col, 0) << c.column;
    // Rows 1 and 2 retrieved, two rows inserted at the end.
    const int64_t copied_new = dw.insertrow(0), handed_new = dw.insertrow(0);
    for (const auto& [copied, handed] :
         {std::pair<int64_t, int64_t>{1, 2}, {copied_new, handed_new}}) {
      const int rc = dw.set_item(copied, col, c.value);
      Item temporary = c.value;
      EXPECT_EQ(dw.set_item(handed, col, std::move(temporary)), rc)
          << c.column << " " << show(c.value);
      EXPECT_EQ(state(handed, c.column), state(copied, c.column))
          << c.column << " " << show(c.value);
    }
  }
}

// Row `r`'s status, then each cell with its status.
std::string line_state(const DataWindow& dw, int64_t r) {
  std::string out = std::string(status_name(dw.getrowstatus(r))) + ":";
  for (int c = 1; c <= static_cast<int>(dw.layout()->columns.size()); ++c)
    out += " " + show(dw.item(r, c)) + "/" +
           status_name(dw.getitemstatus(r, dw.layout()->columns[c - 1].name, Buffer::Primary));
  return out;
}

// A line appended whole holds what insertrow(0) and a set_item() of each of
// its cells in turn give: the same values, originals and statuses, with
// conversions and refusals alike, a column named twice taking its last
// value, a column that does not exist ignored. So it does whether or not
// the store caches sums, and whether or not an initial value is a long
// text; and the rows save alike.
TEST_F(DetailTest, ALineAppendedWholeHoldsWhatItsInsertAndSetsGive) {
  const auto dec = [](const char* s) { return Item(*CellDecimal::parse(s)); };
  const int bill = 2, name = 3, sum = 4, tax = 5, date = 6, qty = 7;
  using Line = std::vector<DataWindow::LineCell>;
  const Line lines[] = {
      {},
      {{bill, Item("B1")}, {name, Item("ab")}, {sum, dec("2.5")}, {qty, Item(int64_t{3})}},
      {{bill, Item("B1-0000000001")}, {sum, dec("1.00005")}, {date, Item("2009-10-01")}},
      {{name, Item("abcd")}, {sum, Item("abc")}, {qty, dec("12.9")}, {tax, Item()}},
      {{sum, dec("1")}, {sum, dec("7.25")}, {name, Item("x")}, {name, Item("y")}},
      // Texts about the most a cell holds itself (8 bytes), one byte past it,
      // empty, and not ASCII.
      {{bill, Item("B1234567")}, {name, Item("")}},
      {{bill, Item("B12345678")}, {name, Item("一")}},
      // Nulls in columns of each kind: stored as they are, the cells set.
      {{bill, Item("B2")}, {name, Item()}, {date, Item()}, {qty, Item()}},
      {{0, Item("nowhere")},
       {99, dec("1")},
       {qty, dec("5")},
       {date, Item(*CellDateTime::parse("2025-03-04 10:11:12"))}},
  };
  auto state = [&](int64_t r) { return line_state(dw, r); };
  for (const char* setup : {"", "sums cached", "long initial"}) {
    ASSERT_EQ(dw.set_dataobject("d_detail"), 1);
    dw.settransobject(&db);
    db.exec("DELETE FROM t_detail");
    if (std::string(setup) == "long initial") {
      ASSERT_EQ(dw.modify("c_bill_no.Initial='B1-INITIAL'"), "");
    }
    for (const Line& line : lines) {
      if (std::string(setup) == "sums cached") show(dw.getitem(1, "c_total"));
      const int64_t by_sets = dw.insertrow(0);
      for (const auto& [column, value] : line) dw.set_item(by_sets, column, value);
      const int64_t whole = dw.append_row(line);
      ASSERT_EQ(whole, by_sets + 1) << setup;
      EXPECT_EQ(state(whole), state(by_sets)) << setup << ", line of " << line.size();
    }
    // Each line twice: 2 x (2.5 + 1.0001 + 7.25), an amount of five places
    // rounded to the column's four.
    EXPECT_EQ(show(dw.getitem(1, "c_total")), "21.5002") << setup;
    dw.check_invariants();
    ASSERT_EQ(dw.update(), 1) << setup;
    std::vector<std::vector<Item>> rows;
    db.select(
        "SELECT c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty FROM t_detail ORDER BY "
        "c_seq_id",
        {}, rows);
    // The empty line's two rows were never set: they are not stored.
    ASSERT_EQ(rows.size(), 2 * (std::size(lines) - 1)) << setup;
    for (size_t i = 0; i < rows.size(); i += 2)
      for (size_t c = 0; c < rows[i].size(); ++c)
        EXPECT_EQ(show(rows[i + 1][c]), show(rows[i][c])) << setup << ", row " << i / 2 + 1;
  }
}

// Many lines appended whole one after another, as a generation appends
// them, hold what the insert and sets of each give: lines giving the same
// columns, then others; values of every kind under each column (texts
// short and long, decimals narrow and wide, nulls, values to convert); a
// column every line so far held at one value given another; an initial
// value changed, a new row deleted, the rows reset, a saved row deleted
// and a sum cached between lines. Each line is compared as it is appended, with every figure the
// store keeps, and all of them at the end.
TEST_F(DetailTest, LinesAppendedWholeOneAfterAnotherHoldWhatTheirInsertsAndSetsGive) {
  const auto dec = [](const char* s) { return Item(*CellDecimal::parse(s)); };
  const int bill = 2, name = 3, sum = 4, date = 6, qty = 7;
  const Item bills[] = {Item("B1"), Item("B1-0000000001"), Item(), Item(int64_t{7}),
                        Item("B1-0000000002")};
  const Item sums[] = {dec("2.5"),     dec("123456789012345678901.5"),
                       Item(),         Item("3.25"),
                       dec("1.00005"), dec("-0.0001")};
  const Item dates[] = {Item(*CellDateTime::parse("2025-03-04 10:11:12")), Item("2009-10-01"),
                        Item()};
  const Item quantities[] = {Item(int64_t{3}), Item(), dec("5"), Item(int64_t{-4})};
  DataStore whole("d_detail"), by_sets("d_detail");
  constexpr int kLines = 400;
  for (int i = 0; i < kLines; ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    if (i == 150) {
      // Every line so far keeps the initial tax, which now changes.
      ASSERT_EQ(whole.modify("tax.Initial='0.2'"), "");
      ASSERT_EQ(by_sets.modify("tax.Initial='0.2'"), "");
    }
    if (i == 200) {
      ASSERT_EQ(whole.deleterow(2), 1);
      ASSERT_EQ(by_sets.deleterow(2), 1);
    }
    if (i == 250) {
      ASSERT_EQ(whole.reset(), 1);
      ASSERT_EQ(by_sets.reset(), 1);
    }
    if (i == 340) {
      // The lines as saved: one deleted goes to the delete buffer and leaves
      // its place, with no id given back, for the lines after it.
      ASSERT_EQ(whole.resetupdate(), 1);
      ASSERT_EQ(by_sets.resetupdate(), 1);
      ASSERT_EQ(whole.deleterow(3), 1);
      ASSERT_EQ(by_sets.deleterow(3), 1);
    }
    if (i == 350) show(whole.getitem(1, "c_total"));
    // The same name on every line until the 60th; the bill changes from the
    // second line on; the quantity left out of every third stretch of 20.
    std::vector<DataWindow::LineCell> line = {
        {bill, i < 30 ? bills[0] : bills[static_cast<size_t>(i) % std::size(bills)]},
        {name, Item(i < 60 ? "n" : "m")},
        {sum, sums[static_cast<size_t>(i / 3) % std::size(sums)]},
        {date, dates[static_cast<size_t>(i / 5) % std::size(dates)]}};
    if ((i / 20) % 3 != 2) line.push_back({qty, quantities[static_cast<size_t>(i / 7) % 4]});
    const int64_t r = by_sets.insertrow(0);
    for (const auto& [column, value] : line) by_sets.set_item(r, column, value);
    ASSERT_EQ(whole.append_row(line), r);
    ASSERT_EQ(line_state(whole, r), line_state(by_sets, r));
    ASSERT_NO_THROW(whole.check_invariants());
  }
  ASSERT_EQ(whole.rowcount(), by_sets.rowcount());
  for (int64_t r = 1; r <= whole.rowcount(); ++r)
    EXPECT_EQ(line_state(whole, r), line_state(by_sets, r)) << r;
  EXPECT_NO_THROW(whole.check_invariants());
  EXPECT_NO_THROW(by_sets.check_invariants());
}

// Each value a line gives, under each kind of column: stored as it is where
// it is of the column's kind (a decimal of at most the column's places, its
// mantissa within 64 bits or wider, a text, a long, a date-time, a null),
// converted or refused as a set_item() does where it is not. Appended
// whole, each line holds what its insert and sets give.
TEST_F(DetailTest, ALineAppendedWholeTakesEachKindOfValueUnderEachKindOfColumnAsASetDoes) {
  const auto dec = [](const char* s) { return Item(*CellDecimal::parse(s)); };
  const int bill = 2, sum = 4, date = 6, qty = 7;
  const Item values[] = {Item(),
                         Item("ab"),
                         Item("B123456789"),
                         Item("3.25"),
                         Item("2009-10-01 10:11:12"),
                         dec("2.5"),
                         dec("-0.0001"),
                         dec("1.00005"),
                         dec("123456789012345678901.5"),
                         dec("-9223372036854775808"),
                         Item(int64_t{7}),
                         Item(2.5),
                         Item(true),
                         Item(*CellDateTime::parse("2025-03-04 10:11:12"))};
  ASSERT_EQ(dw.set_dataobject("d_detail"), 1);
  for (const int column : {bill, sum, date, qty}) {
    for (const Item& v : values) {
      SCOPED_TRACE(dw.layout()->columns[static_cast<size_t>(column - 1)].name + " " + show(v));
      const std::vector<DataWindow::LineCell> line = {{column, v}};
      const int64_t by_sets = dw.insertrow(0);
      dw.set_item(by_sets, column, v);
      const int64_t whole = dw.append_row(line);
      ASSERT_EQ(whole, by_sets + 1);
      EXPECT_EQ(line_state(dw, whole), line_state(dw, by_sets));
    }
  }
  ASSERT_NO_THROW(dw.check_invariants());
}

// A date-time whose fields do not fit a cell's bits (no calendar date
// makes one) is refused by a line appended whole as by a set of the cell.
// The columns every appended line holds at one value (the initial tax, no
// date, no quantity) are kept once for the store. One line written there,
// and later every line, reads, sorts, filters, deletes and saves as any
// cell, and a saved line keeps its value as saved until the next save.
TEST_F(DetailTest, AColumnEveryLineSharesWrittenOnOneLineOrAllIsACellAsAnyOther) {
  const auto dec = [](const std::string& s) { return Item(*CellDecimal::parse(s)); };
  const int bill = 2, name = 3, sum = 4, tax = 5, qty = 7;
  constexpr int64_t kLines = 300;
  for (int64_t i = 1; i <= kLines; ++i) {
    const DataWindow::LineCell line[] = {
        {bill, Item("B9")}, {name, Item("n")}, {sum, dec(std::to_string(i))}};
    ASSERT_EQ(dw.append_row(line), i);
  }
  ASSERT_EQ(dw.set_item(150, tax, dec("0.2")), 1);
  dw.check_invariants();
  for (int64_t r : {1, 149, 151, 300}) EXPECT_EQ(show(dw.item(r, tax)), "0.17") << r;
  EXPECT_EQ(show(dw.item(150, tax)), "0.2");
  ASSERT_EQ(dw.setsort("tax D, c_bill_sum A"), 1);
  ASSERT_EQ(dw.sort(), 1);
  EXPECT_EQ(show(dw.item(1, sum)), "150");
  EXPECT_EQ(show(dw.item(2, sum)), "1");
  ASSERT_EQ(dw.setfilter("tax > 0.18"), 1);
  ASSERT_EQ(dw.filter(), 1);
  EXPECT_EQ(dw.rowcount(), 1);
  EXPECT_EQ(dw.filteredcount(), kLines - 1);
  ASSERT_EQ(dw.setfilter(""), 1);
  ASSERT_EQ(dw.filter(), 1);
  dw.check_invariants();
  const int64_t written = dw.find("c_bill_sum = 150", 1, dw.rowcount());
  ASSERT_GT(written, 0);
  ASSERT_EQ(dw.update(), 1);
  ASSERT_EQ(dw.deleterow(written), 1);
  EXPECT_EQ(show(dw.item(1, tax, Buffer::Delete)), "0.2");
  ASSERT_EQ(dw.update(), 1);

  // With the lines saved, every line's quantity is typed: each keeps no
  // quantity as its value as saved.
  std::vector<std::vector<Item>> rows;
  ASSERT_TRUE(
      db.select("SELECT count(*), round(sum(tax), 4), count(c_qty) FROM t_detail", {}, rows));
  EXPECT_EQ(show(rows[0][0]), "299");
  EXPECT_EQ(show(rows[0][1]), "50.83");
  EXPECT_EQ(show(rows[0][2]), "0");
  for (int64_t r = 1; r <= kLines - 1; ++r) ASSERT_EQ(dw.set_item(r, qty, Item(r)), 1);
  dw.check_invariants();
  for (int64_t r = 1; r <= kLines - 1; ++r) {
    ASSERT_EQ(dw.item(r, qty), Item(r)) << r;
    ASSERT_TRUE(dw.item(r, qty, Buffer::Primary, true).is_null()) << r;
    ASSERT_EQ(dw.getrowstatus(r), RowStatus::DataModified) << r;
  }
  ASSERT_EQ(dw.update(), 1);
  rows.clear();
  ASSERT_TRUE(db.select("SELECT count(c_qty), sum(c_qty) FROM t_detail", {}, rows));
  EXPECT_EQ(show(rows[0][0]), "299");
  EXPECT_EQ(show(rows[0][1]), "44850");
}

TEST_F(DetailTest, ALineAppendedWholeRefusesADateTimeACellCannotHoldAsASetDoes) {
  const int date = 6;
  CellDateTime month_past{2026, 16, 1, 0, 0, 0, 0}, micro_past{2026, 1, 1, 0, 0, 0, 0x100000};
  for (const CellDateTime& bad : {month_past, micro_past}) {
    const int64_t r = dw.insertrow(0);
    EXPECT_THROW(dw.set_item(r, date, Item(bad)), std::logic_error);
    const DataWindow::LineCell line[] = {{date, Item(bad)}};
    EXPECT_THROW(dw.append_row(line), std::logic_error);
  }
  const DataWindow::LineCell fits[] = {{date, Item(CellDateTime{2026, 12, 31, 23, 59, 59, 0})}};
  const int64_t r = dw.append_row(fits);
  EXPECT_EQ(show(dw.item(r, date)), show(Item(CellDateTime{2026, 12, 31, 23, 59, 59, 0})));
}

TEST_F(DetailTest, ReadingAnUnknownColumnIsAScriptError) {
  seed();
  EXPECT_THROW(dw.getitemstring(1, "c_nosuch"), ScriptError);
  EXPECT_THROW(dw.object_get("c_nosuch", 1), ScriptError);
  EXPECT_THROW(dw.object_set("c_nosuch", 1, Value("x")), ScriptError);
  EXPECT_TRUE(dw.getitemstring(9, "c_name").is_null());
  EXPECT_TRUE(dw.getitemstring(0, "c_name").is_null());
  EXPECT_EQ(show(dw.getitemstring(1, 3)), "a");  // by number
  EXPECT_EQ(show(dw.getitemdecimal(4, "c_bill_sum")), "5.5");
}

// A cell compared with a text where it lies answers as its item compared
// would: only a text cell of that very text, short (kept in the cell) or
// long (kept in the store's arena), as it holds it now.
TEST_F(DetailTest, ACellComparedWithATextIsEqualOnlyToThatText) {
  seed();
  const int bill = dw.layout()->column_index("c_bill_no") + 1;
  const int sum = dw.layout()->column_index("c_bill_sum") + 1;
  ASSERT_EQ(dw.set_item(2, bill, Item(std::string("CP012612140001"))), 1);
  ASSERT_EQ(dw.set_item(4, bill, Item(std::string("B2"))), 1);
  struct Case {
    int64_t row;
    int column;
    std::string text;
    bool is;
  };
  const Case cases[] = {
      {1, bill, "B1", true},
      {1, bill, "B10", false},
      {1, bill, "B", false},
      {1, bill, "", false},
      {2, bill, "CP012612140001", true},
      {2, bill, "CP012612140002", false},
      {2, bill, "B1", false},  // what it was read with
      {4, bill, "B2", true},
      {1, sum, "10", false},   // a number is no text
      {3, sum, "", false},     // nor is a null
      {5, bill, "B1", false},  // no such row
      {0, bill, "B1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dw.item_is_text(c.row, c.column, c.text), c.is)
        << "row " << c.row << " column " << c.column << " '" << c.text << "'";
  EXPECT_THROW(dw.item_is_text(1, 0, "B1"), ScriptError);
  EXPECT_THROW(dw.item_is_text(1, 99, "B1"), ScriptError);

  // A row filtered out is found in its own buffer.
  dw.setfilter("c_name <> 'b'");
  ASSERT_EQ(dw.filter(), 1);
  EXPECT_TRUE(dw.item_is_text(1, bill, "CP012612140001", Buffer::Filter));
  EXPECT_FALSE(dw.item_is_text(2, bill, "CP012612140001"));
}

TEST_F(DetailTest, ACellIsBlankOnlyWhereTrimmingLeavesNothing) {
  seed();
  const int bill = dw.layout()->column_index("c_bill_no") + 1;
  const int sum = dw.layout()->column_index("c_bill_sum") + 1;
  struct Case {
    std::optional<std::string> text;  // nullopt: a null cell
    bool blank;
  };
  const Case cases[] = {
      {std::nullopt, true},
      {"", true},
      {" ", true},
      {std::string(40, ' '), true},  // longer than a cell holds inline
      {" B1", false},
      {"B1  ", false},
      {std::string(39, ' ') + "x", false},
      {"\t", false},  // trimming takes blanks only
  };
  for (const Case& c : cases) {
    ASSERT_EQ(dw.set_item(2, bill, c.text ? Item(*c.text) : Item()), 1);
    EXPECT_EQ(dw.item_is_blank(2, bill), c.blank) << "'" << c.text.value_or("(null)") << "'";
  }
  EXPECT_FALSE(dw.item_is_blank(1, sum));  // a number is never blank
  EXPECT_TRUE(dw.item_is_blank(3, sum));   // a null is
  EXPECT_FALSE(dw.item_is_blank(99, bill));
  EXPECT_THROW(dw.item_is_blank(1, 0), ScriptError);
}

TEST_F(DetailTest, FindSearchesForwardBackwardAndRefusesBadText) {
  seed();
  struct Case {
    const char* expr;
    int64_t start, end, expected;
  } cases[] = {
      {"c_bill_sum > 1", 1, 4, 1}, {"c_bill_sum > 1", 2, 4, 4}, {"c_bill_sum > 1", 4, 1, 4},
      {"c_bill_sum > 1", 3, 1, 1}, {"c_bill_sum > 1", 1, 0, 0}, {"c_bill_sum > 100", 1, 4, 0},
      {"c_bill_sum >", 1, 4, -1},  {"c_name = 'c'", 1, 99, 3},  {"isnull(c_bill_sum)", 1, 4, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dw.find(c.expr, c.start, c.end), c.expected)
        << c.expr << " " << c.start << ".." << c.end;
}

// Enough rows that a search which finds nothing looks at all of them and
// the column's values are then looked up by value.
TEST_F(DetailTest, AFindByValueSeesIdentitiesReadBackAndCellsPutBack) {
  for (int i = 0; i < 200; ++i) {
    const int64_t r = dw.insertrow(0);
    dw.setitem(r, "c_bill_no", Value("B1"));
    dw.setitem(r, "c_name", Value("n"));
  }
  const int64_t n = dw.rowcount();
  EXPECT_EQ(dw.find("c_seq_id = 150", 1, n), 0);  // no identity yet
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(dw.find("c_seq_id = 150", 1, n), 150);

  EXPECT_EQ(dw.find("c_name = 'none'", 1, n), 0);
  const DataWindow::CellSnapshot before = dw.snapshot(7, "c_name");
  dw.setitem(7, "c_name", Value("zz"));
  EXPECT_EQ(dw.find("c_name = 'none'", 1, n), 0);
  EXPECT_EQ(dw.find("c_name = 'zz'", 1, n), 7);
  dw.restore(7, "c_name", before);
  EXPECT_EQ(dw.find("c_name = 'zz'", 1, n), 0);
  EXPECT_EQ(dw.find("c_name = 'n'", n, 1), n);
}

TEST_F(DetailTest, SortsOnTwoKeysWithNullsFirst) {
  seed();
  dw.setitem(1, "c_qty", Value(2));
  dw.setitem(2, "c_qty", Value(1));
  dw.setitem(3, "c_qty", Value(2));
  dw.setitem(4, "c_qty", Value(1));
  ASSERT_EQ(dw.setsort("c_qty A, c_bill_sum D"), 1);
  ASSERT_EQ(dw.sort(), 1);
  std::string names;
  for (int64_t r = 1; r <= 4; ++r) names += show(dw.getitem(r, "c_name"));
  EXPECT_EQ(names, "dbac");
  EXPECT_EQ(dw.setsort("c_nosuch A"), -1);
}

TEST_F(DetailTest, EditCycleValidatesConvertsAndKeepsTheTimeUnderADateMask) {
  seed();
  dw.setitem(1, "c_date", Value("2009-10-01 18:30:00"));
  ASSERT_EQ(dw.setcolumn("c_date"), 1);
  EXPECT_EQ(dw.setcolumn("c_seq_id"), -1);  // tab order 0
  EXPECT_EQ(dw.setcolumn("nosuch"), -1);
  EXPECT_EQ(dw.getcolumnname(), "c_date");
  dw.settext("2009-10-05");
  EXPECT_EQ(dw.gettext(), "2009-10-05");
  EXPECT_EQ(dw.accepttext(), 1);
  EXPECT_EQ(show(dw.getitem(1, "c_date")), "2009-10-05 18:30:00");
  dw.settext("2009-10-06 23:59");
  EXPECT_EQ(dw.accepttext(), 1);
  EXPECT_EQ(show(dw.getitem(1, "c_date")), "2009-10-06 23:59:00");

  dw.setcolumn("c_bill_sum");
  dw.settext("2000");
  std::string msg;
  EXPECT_FALSE(dw.validate_pending(&msg));
  EXPECT_EQ(msg, "too much");
  EXPECT_EQ(dw.accepttext(), -1);
  EXPECT_EQ(show(dw.getitem(1, "c_bill_sum")), "10");
  dw.settext("abc");  // no number
  EXPECT_EQ(dw.accepttext(), -1);
  dw.settext("");
  EXPECT_EQ(dw.accepttext(), 1);
  EXPECT_TRUE(dw.getitem(1, "c_bill_sum").is_null());
  EXPECT_EQ(dw.accepttext(), 1);  // nothing pending
}

// Scripts name columns through texts that live on and through texts whose
// memory is used again for another name; a column is always the one the
// text names at the moment, in the layout the DataWindow has then.
TEST_F(DetailTest, AColumnIsTheOneItsNameNamesNowWhateverTextItCameIn) {
  ASSERT_EQ(dw.insertrow(0), 1);
  std::string name = "c_name";
  EXPECT_EQ(dw.set_item(1, name, Item("ab")), 1);
  name.assign("c_date");  // the same buffer, another column
  EXPECT_EQ(dw.set_item(1, name, Item(*CellDateTime::parse("2025-03-04"))), 1);
  name.assign("C_NAME");  // case does not matter
  EXPECT_EQ(show(dw.item(1, name)), "ab");
  name.assign("c_nam_");  // no such column: nothing remembered answers for it
  EXPECT_EQ(dw.set_item(1, name, Item("x")), -1);
  EXPECT_EQ(show(dw.item(1, "c_name")), "ab");
  EXPECT_EQ(show(dw.item(1, "c_date")), "2025-03-04 00:00:00");
  EXPECT_EQ(show(dw.item(1, "c_total")), "0");  // a computed field, not a column

  // Another layout with the same names in another order.
  LayoutRegistry::add(LayoutBuilder("d_detail_reordered")
                          .column(datetime_col("c_date"))
                          .column(char_col("c_bill_no", 14))
                          .column(char_col("c_name", 4))
                          .build());
  ASSERT_EQ(dw.set_dataobject("d_detail_reordered"), 1);
  ASSERT_EQ(dw.insertrow(0), 1);
  name.assign("c_name");
  EXPECT_EQ(dw.set_item(1, name, Item("cd")), 1);
  EXPECT_EQ(show(dw.item(1, 3)), "cd");
  EXPECT_TRUE(dw.item(1, 1).is_null());
}

// Names of every length up to 26 bytes, each read once through one text and
// then, in the same text, with any one byte changed: no remembered answer
// takes the changed name for the column, at whichever byte it differs.
TEST(ColumnNames, ANameChangedInAnyByteOfTheSameTextNamesNoColumn) {
  LayoutBuilder b("d_name_lengths");
  std::vector<std::string> names;
  for (size_t n = 1; n <= 26; ++n) {
    std::string name(n, 'x');
    name[0] = static_cast<char>('a' + n - 1);
    names.push_back(name);
    b.column(char_col(name, 4));
  }
  LayoutRegistry::add(b.build());
  DataWindow dw;
  ASSERT_EQ(dw.set_dataobject("d_name_lengths"), 1);
  ASSERT_EQ(dw.insertrow(0), 1);
  for (size_t c = 0; c < names.size(); ++c) {
    std::string text = names[c];
    ASSERT_EQ(dw.set_item(1, text, Item("ok")), 1) << names[c];
    for (size_t at = 0; at < text.size(); ++at) {
      text = names[c];
      ASSERT_EQ(dw.set_item(1, text, Item("ok")), 1) << names[c];
      text[at] = '7';
      EXPECT_EQ(dw.set_item(1, text, Item("no")), -1) << text;
    }
    text = names[c];
    EXPECT_EQ(show(dw.item(1, text)), "ok") << text;
  }
}

// A layout registered again under its name with other columns, as a
// picker's list of another statement is: a DataWindow that loads it again
// reads by the new columns, though its cached answers for the same texts
// came from the old ones; one that loaded the old definition keeps reading
// by that.
TEST(ColumnNames, ALayoutRegisteredAgainWithOtherColumnsIsReadByItsNewColumns) {
  auto register_list = [](std::initializer_list<const char*> columns) {
    LayoutBuilder b("d_list_again");
    for (const char* c : columns) b.column(char_col(c, 10));
    LayoutRegistry::add(b.build());
  };
  auto fill = [](DataWindow& dw, std::initializer_list<std::vector<const char*>> rows) {
    for (const auto& cells : rows) {
      const int64_t row = dw.insertrow(0);
      for (size_t c = 0; c < cells.size(); ++c)
        ASSERT_EQ(dw.set_item(row, static_cast<int>(c) + 1, Item(cells[c])), 1);
    }
  };
  register_list({"code", "name"});
  DataStore old_list("d_list_again");
  DataStore list("d_list_again");
  fill(old_list, {{"a1", "alpha"}});
  fill(list, {{"a1", "alpha"}, {"b2", "beta"}});
  const std::string name = "name";
  const std::string find_beta = "name = 'beta'";
  EXPECT_EQ(list.find(find_beta, 1, 2), 2);
  EXPECT_EQ(list.find("name = 'alpha'", 1, 2), 1);
  EXPECT_EQ(show(list.item(2, name)), "beta");

  register_list({"name", "extra", "code"});
  ASSERT_EQ(list.set_dataobject("d_list_again"), 1);
  fill(list, {{"beta", "x", "c3"}, {"gamma", "beta", "b9"}});
  EXPECT_EQ(list.find(find_beta, 1, 2), 1);
  EXPECT_EQ(list.find("name = 'gamma'", 1, 2), 2);
  EXPECT_EQ(show(list.item(2, name)), "gamma");
  EXPECT_EQ(show(list.item(1, "code")), "c3");
  list.check_invariants();

  ASSERT_NE(old_list.layout(), list.layout());
  EXPECT_EQ(old_list.layout()->columns.size(), 2u);
  EXPECT_EQ(show(old_list.item(1, name)), "alpha");
  EXPECT_EQ(old_list.find(find_beta, 1, 1), 0);
}

}  // namespace
}  // namespace fin::host::dw
