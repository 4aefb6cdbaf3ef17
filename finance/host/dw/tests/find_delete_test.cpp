// Finds and deletes over many rows: a plain equality looked up by value must
// give the row the expression gives row by row, and deletes in any order and
// mixed with other changes must leave the rows and their numbers as one
// delete at a time would.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "finance/host/dw/datawindow.h"

namespace fin::host::dw {
namespace {

void register_find_layout() {
  LayoutRegistry::add(LayoutBuilder("d_find_rows")
                          .column(char_col("c_code", 10))
                          .column(dec_col("c_sum", 4))
                          .column(long_col("c_qty"))
                          .build());
}

// Cell values to put in, as the expression language reads their literals.
Item code_value(unsigned k) {
  static const char* const codes[] = {"1", "01", "x", "A001", "2", "A002"};
  if (k % 9 == 0) return Item();
  return Item(codes[k % 6]);
}
Item sum_value(unsigned k) {
  static const char* const sums[] = {"0", "1.5", "1.50", "2", "0.0000", "-3"};
  if (k % 11 == 0) return Item();
  return Item(*Decimal::parse(sums[k % 6]));
}
Item qty_value(unsigned k) {
  if (k % 13 == 0) return Item();
  return Item(static_cast<int64_t>(k % 4));
}

// The literals searched for: texts and numbers against every column, so that
// the comparisons by conversion ("1" = 1, 1.5 = 1.50, '2' = 2) are tried too.
const char* const kLiterals[] = {"'1'", "1",   "'x'", "'A001'", "0",   "1.5",
                                 "'2'", "2.0", "3",   "-3",     "'y'", "'1.50'"};
const char* const kColumns[] = {"c_code", "c_sum", "c_qty"};

void put(DataWindow& dw, int64_t row, int column, unsigned k) {
  const Item v = column == 1 ? code_value(k) : column == 2 ? sum_value(k) : qty_value(k);
  ASSERT_EQ(dw.set_item(row, column, v), 1);
}

std::string cells(const DataWindow& dw) {
  std::string out;
  for (int64_t r = 1; r <= dw.rowcount(); ++r) {
    for (int c = 1; c <= 3; ++c) {
      auto t = dw.item(r, c).as_text();
      out += t ? *t : "~";
      out += c < 3 ? "," : ";";
    }
  }
  return out;
}

// Texts of the one shape "name = literal" are looked up without compiling;
// every other text goes the compiled way. Both must read the same.
TEST(FindAndDelete, ATextIsReadTheSameWhicheverWayItGoes) {
  register_find_layout();
  DataStore dw("d_find_rows");
  const struct {
    const char* code;
    const char* sum;
    int64_t qty;
  } rows[] = {{"01", "1.50", 2}, {"1", "0", 1}, {"x~y", nullptr, 3}, {"A001", "-3", 2}};
  for (const auto& r : rows) {
    const int64_t row = dw.insertrow(0);
    dw.set_item(row, 1, Item(r.code));
    dw.set_item(row, 2, r.sum ? Item(*Decimal::parse(r.sum)) : Item());
    dw.set_item(row, 3, Item(r.qty));
  }
  const struct Case {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"c_code = '1'", 2},      {"  c_code   =   1  ", 1},  // "01" is the number 1
      {"1 = c_code", 1},        {"C_Code = 'A001'", 4},
      {"c_code = \"A001\"", 4}, {"c_code = 'x~~y'", 3},  // an escape: compiled
      {"c_sum = 1.5", 1},       {"c_sum = '1.5'", 1},
      {"c_sum = .0", 2},        {"c_sum = -3", 4},  // a sign: compiled
      {"c_qty=3", 3},           {"c_qty = 2 and c_sum = -3", 4},
      {"c_sum == 1", -1},       {"c_sum = 1.2.3", -1},
      {"c_code = 'open", -1},   {"c_code = 'A001' x", -1},
      {"nosuch = 1", -1},       {"not = 1", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(dw.find(c.text, 1, dw.rowcount()), c.expected) << c.text;
}

// A search by a script is mostly the last one with another key: a text
// that starts as the last plain equality did, up to its key's opening
// quote, must read as any text does, whatever follows the quote, in either
// layout the DataWindow has had.
TEST(FindAndDelete, ATextShapedAsTheLastSearchReadsAsAnyText) {
  register_find_layout();
  LayoutRegistry::add(LayoutBuilder("d_find_rows_moved")
                          .column(long_col("c_qty"))
                          .column(char_col("c_code", 10))
                          .build());
  DataStore dw("d_find_rows");
  for (const char* code : {"01", "1", "x~y", "A001"}) dw.set_item(dw.insertrow(0), 1, Item(code));
  const struct Case {
    const char* text;
    int64_t expected;
    int64_t backward;  // searching rows 4 down to 1
  } cases[] = {
      {"c_code = 'A001'", 4, 4},
      {"c_code = '1'", 2, 2},  // texts compare as texts: "01" is not "1"
      {"c_code = ''", 0, 0},
      {"c_code = 'A001'  ", 4, 4},
      {"c_code = 'A001'\t\r\n", 4, 4},
      {"c_code='A001'", 4, 4},
      {"C_CODE = 'A001'", 4, 4},
      {"c_code = \"A001\"", 4, 4},
      {"c_code = 'x~~y'", 3, 3},  // an escape: compiled
      {"c_code = 'A001' and c_code <> '1'", 4, 4},
      {"c_code = 'A001' or c_code = '1'", 2, 4},
      {"c_code = 'A001' x", -1, -1},
      {"c_code = 'open", -1, -1},
      {"nosuch = 'A001'", -1, -1},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const size_t open = text.find_first_of("'\"");
    const std::string prefix = text.substr(0, open + 1);
    // Cold, after a search of another shape; then after a search of its own
    // shape with another key; then that again once more.
    EXPECT_EQ(dw.find("c_code = 1", 1, dw.rowcount()), 1);
    EXPECT_EQ(dw.find(text, 1, dw.rowcount()), c.expected) << text << " (cold)";
    const int64_t none = text.starts_with("nosuch") ? -1 : 0;  // no such column: an error
    EXPECT_EQ(dw.find(prefix + "zz" + text[open], 1, dw.rowcount()), none) << prefix;
    EXPECT_EQ(dw.find(text, 1, dw.rowcount()), c.expected) << text << " (after " << prefix << ")";
    EXPECT_EQ(dw.find(text, 4, 1), c.backward) << text << " (backward)";
  }
  // Another layout puts the column elsewhere: the same shape reads it there.
  EXPECT_EQ(dw.find("c_code = 'A001'", 1, dw.rowcount()), 4);
  EXPECT_EQ(dw.find("c_qty = 5", 1, dw.rowcount()), 0);
  dw.set_dataobject("d_find_rows_moved");
  for (const char* code : {"A001", "x"}) dw.set_item(dw.insertrow(0), 2, Item(code));
  // So does the text searched last, word for word.
  dw.set_item(2, 1, Item(static_cast<int64_t>(5)));
  EXPECT_EQ(dw.find("c_qty = 5", 1, dw.rowcount()), 2);
  EXPECT_EQ(dw.find("c_code = 'x'", 1, dw.rowcount()), 2);
  EXPECT_EQ(dw.find("c_code = 'A001'", 1, dw.rowcount()), 1);
}

// Thousands of different texts in one column, some on several rows, as an
// account list is: every one is found where the row-by-row evaluation finds
// it, from the top and from the bottom, and texts that are on no row are
// not found.
TEST(FindAndDelete, ManyDifferentTextsAreEachFoundWhereTheyAre) {
  register_find_layout();
  DataStore dw("d_find_rows");
  constexpr int kRows = 6000;
  auto code = [](int k) { return "A" + std::to_string(k % 4500); };  // the first 1500 twice
  for (int k = 0; k < kRows; ++k) dw.set_item(dw.insertrow(0), 1, Item(code(k)));
  const int64_t n = dw.rowcount();
  for (int k = 0; k < 4600; k += 7) {
    const std::string key = "'" + code(k) + (k >= 4500 ? "x" : "") + "'";
    const std::string text = "c_code = " + key;
    const std::string slow = "not (c_code <> " + key + ")";
    ASSERT_EQ(dw.find(text, 1, n), dw.find(slow, 1, n)) << text;
    ASSERT_EQ(dw.find(text, n, 1), dw.find(slow, n, 1)) << text;
    ASSERT_EQ(dw.find(text, 2000, n), dw.find(slow, 2000, n)) << text;
  }
  EXPECT_EQ(dw.find("c_code = 'A4499'", 1, n), 4500);
  EXPECT_EQ(dw.find("c_code = 'A7'", 1, n), 8);
  EXPECT_EQ(dw.find("c_code = 'A7'", n, 1), 4508);
  EXPECT_EQ(dw.find("c_code = 'A4500'", 1, n), 0);
}

// The same changes go to `dw` and to `model`; `model` is read whole after
// each change (its deletes are closed at once, its finds never use an index)
// and searched with "not (column <> literal)", which means the same and is
// evaluated row by row.
// Once the searches have built the column's index, a search over part of
// the rows finds a row at either end of the part and none a row outside
// it, forward and backward, with no row deleted and with one deleted.
TEST(FindAndDelete, APartOfTheRowsFindsUpToItsEndsAndNoFurther) {
  register_find_layout();
  DataStore dw("d_find_rows");
  // "A3" on rows 4, 14, 24, …, 94.
  for (int k = 0; k < 100; ++k) dw.set_item(dw.insertrow(0), 1, Item("A" + std::to_string(k % 10)));
  const struct Case {
    int64_t start, end;
    int64_t expected;  // with no row deleted
  } cases[] = {
      {1, 4, 4},    {1, 3, 0},     {4, 4, 4},   {5, 13, 0}, {5, 14, 14},   {14, 24, 14},
      {95, 100, 0}, {94, 100, 94}, {14, 5, 14}, {13, 5, 0}, {100, 94, 94}, {93, 1, 84},
  };
  for (const bool deleted : {false, true}) {
    if (deleted) {
      ASSERT_EQ(dw.deleterow(10), 1);  // far from the end: its place is marked
    }
    // A search of every row for a code on none builds the index.
    ASSERT_EQ(dw.find("c_code = 'none'", 1, dw.rowcount()), 0);
    for (const Case& c : cases) {
      const int64_t by_rows = dw.find("not (c_code <> 'A3')", c.start, c.end);
      if (!deleted) {
        EXPECT_EQ(by_rows, c.expected) << c.start << ".." << c.end;
      }
      EXPECT_EQ(dw.find("c_code = 'A3'", c.start, c.end), by_rows)
          << c.start << ".." << c.end << (deleted ? " (a row deleted)" : "");
    }
  }
}

TEST(FindAndDelete, AgreeWithRowByRowEvaluationThroughRandomChanges) {
  register_find_layout();
  DataStore dw("d_find_rows");
  DataStore model("d_find_rows");
  constexpr unsigned kRows = 3000;
  for (unsigned k = 0; k < kRows; ++k) {
    for (DataWindow* d : {static_cast<DataWindow*>(&dw), static_cast<DataWindow*>(&model)}) {
      const int64_t r = d->insertrow(0);
      for (int c = 1; c <= 3; ++c) put(*d, r, c, k * 7 + static_cast<unsigned>(c));
    }
  }
  // As retrieved: a deleted row waits in the delete buffer with its values.
  dw.resetupdate();
  model.resetupdate();
  std::mt19937 rng(20261215);
  auto pick = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  int64_t last_found = 0;
  for (int step = 0; step < 4000; ++step) {
    const int64_t n = model.rowcount();
    // Per thousand: 450 finds over the whole buffer (a third of them
    // backward), 250 over a part, 250
    // deletes, 20 changed cells, 15 inserts, 8 sorts, 7 filters.
    const int op = static_cast<int>(pick(0, 999));
    std::string what;
    if (op < 700) {
      const char* col = kColumns[pick(0, 2)];
      const char* lit = kLiterals[pick(0, static_cast<int64_t>(std::size(kLiterals)) - 1)];
      // Mostly the whole buffer, forward or backward, as scripts search;
      // sometimes a part, or past the end.
      int64_t start = 1, end = n;
      if (op < 150) {
        start = n;
        end = 1;
      } else if (op >= 450) {
        start = pick(0, n + 2);
        end = pick(0, n + 2);
      }
      const std::string eq = std::string(col) + " = " + lit;
      const std::string ne = std::string("not (") + col + " <> " + lit + ")";
      what = eq + " " + std::to_string(start) + ".." + std::to_string(end);
      last_found = dw.find(eq, start, end);
      ASSERT_EQ(last_found, model.find(ne, start, end)) << "step " << step << ": " << what;
    } else if (op < 950 && n > 0) {
      // The row just found (the approval's loop), or any row.
      const int64_t r = last_found > 0 && last_found <= n && op < 900 ? last_found : pick(0, n);
      what = "deleterow " + std::to_string(r);
      ASSERT_EQ(dw.deleterow(r), model.deleterow(r)) << "step " << step << ": " << what;
      last_found = 0;
    } else if (op < 970 && n > 0) {
      const int64_t r = pick(1, n);
      const int c = static_cast<int>(pick(1, 3));
      const auto k = static_cast<unsigned>(pick(0, 1000));
      what = "set_item " + std::to_string(r) + "," + std::to_string(c);
      // A search that finds nothing looks at every row, so the column's
      // index is there when the cell changes; the new value must be found.
      const std::string col = kColumns[c - 1];
      ASSERT_EQ(dw.find(col + " = 'nothing'", 1, n), 0);
      put(dw, r, c, k);
      put(model, r, c, k);
      const Item v = model.item(r, c);
      if (!v.is_null()) {
        const std::string lit = v.is_string() ? "'" + std::string(v.str()) + "'" : *v.as_text();
        ASSERT_EQ(dw.find(col + " = " + lit, 1, n),
                  model.find("not (" + col + " <> " + lit + ")", 1, n))
            << "step " << step << ": " << what;
        ASSERT_EQ(dw.find(col + " = " + lit, n, 1),
                  model.find("not (" + col + " <> " + lit + ")", n, 1))
            << "step " << step << ": " << what;
      }
    } else if (op < 985) {
      const int64_t before = pick(0, n);
      what = "insertrow " + std::to_string(before);
      ASSERT_EQ(dw.insertrow(before), model.insertrow(before));
      const int64_t r = before == 0 ? n + 1 : before;
      for (int c = 1; c <= 3; ++c) {
        const auto k = static_cast<unsigned>(pick(0, 1000));
        put(dw, r, c, k);
        put(model, r, c, k);
      }
    } else if (op < 993) {
      what = "sort";
      const char* keys = pick(0, 1) ? "c_code A, c_qty D" : "c_sum D";
      for (DataWindow* d : {static_cast<DataWindow*>(&dw), static_cast<DataWindow*>(&model)}) {
        ASSERT_EQ(d->setsort(keys), 1);
        ASSERT_EQ(d->sort(), 1);
      }
    } else {
      what = "filter and unfilter";
      for (DataWindow* d : {static_cast<DataWindow*>(&dw), static_cast<DataWindow*>(&model)}) {
        ASSERT_EQ(d->setfilter("c_qty <> 2"), 1);
        ASSERT_EQ(d->filter(), 1);
        ASSERT_EQ(d->setfilter(""), 1);
        ASSERT_EQ(d->filter(), 1);
      }
    }
    model.check_invariants();
    // Read-only: the dead places, indexes and skips stay for the next step.
    ASSERT_NO_THROW(dw.check_invariants()) << "step " << step << ": " << what;
    ASSERT_EQ(dw.rowcount(), model.rowcount()) << "step " << step << ": " << what;
    ASSERT_EQ(dw.getrow(), model.getrow()) << "step " << step << ": " << what;
    if (step % 50 == 0) {
      ASSERT_EQ(cells(dw), cells(model)) << "step " << step << ": " << what;
    } else if (n > 0) {
      // One row read without closing the deleted places.
      const int64_t r = pick(1, model.rowcount() > 0 ? model.rowcount() : 1);
      for (int c = 1; c <= 3; ++c)
        ASSERT_EQ(dw.item(r, c), model.item(r, c)) << "step " << step << ": " << what;
    }
  }
  EXPECT_EQ(cells(dw), cells(model));
  EXPECT_EQ(dw.deletedcount(), model.deletedcount());
  dw.check_invariants();
}

// A filter or a find that compares one column with a literal is run cell by
// cell; the same test wrapped in "not (not …)" is evaluated row by row. Both
// must keep the same rows in the same order, whatever the buffer's order
// before (as put in, sorted, or with rows filtered out already), and find
// the same rows forward and backward.
TEST(FindAndDelete, AFilterOfOneCellKeepsWhatTheEvaluatedFilterKeeps) {
  register_find_layout();
  const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
  const char* const befores[] = {"as put in", "sorted", "filtered"};
  for (const char* before : befores) {
    for (const char* col : kColumns) {
      for (const char* op : ops) {
        for (const char* lit : kLiterals) {
          DataStore fast("d_find_rows");
          DataStore slow("d_find_rows");
          for (DataWindow* d : {static_cast<DataWindow*>(&fast), static_cast<DataWindow*>(&slow)}) {
            for (unsigned k = 0; k < 60; ++k) {
              const int64_t r = d->insertrow(0);
              for (int c = 1; c <= 3; ++c) put(*d, r, c, k * 5 + static_cast<unsigned>(c));
            }
            if (std::string(before) == "sorted") {
              ASSERT_EQ(d->setsort("c_qty D, c_code A"), 1);
              ASSERT_EQ(d->sort(), 1);
            } else if (std::string(before) == "filtered") {
              ASSERT_EQ(d->setfilter("c_qty = 1"), 1);
              ASSERT_EQ(d->filter(), 1);
            }
          }
          const std::string test = std::string(col) + " " + op + " " + lit;
          const std::string literal_first = std::string(lit) + " " + op + " " + col;
          for (const std::string& text : {test, literal_first}) {
            const std::string slow_text = "not (not (" + text + "))";
            const int64_t n = fast.rowcount();
            for (const auto& [from, to] : {std::pair<int64_t, int64_t>{1, n},
                                           {n, 1},
                                           {7, 40},
                                           {40, 7},
                                           {1, 1},
                                           {2, 1},
                                           {5, 1},
                                           {n, n}})
              ASSERT_EQ(fast.find(text, from, to), slow.find(slow_text, from, to))
                  << before << ": " << text << " " << from << ".." << to;
            ASSERT_EQ(fast.setfilter(text), 1);
            ASSERT_EQ(slow.setfilter("not (not (" + text + "))"), 1);
            ASSERT_EQ(fast.filter(), 1);
            ASSERT_EQ(slow.filter(), 1);
            ASSERT_EQ(cells(fast), cells(slow)) << before << ": " << text;
            ASSERT_EQ(fast.filteredcount(), slow.filteredcount()) << before << ": " << text;
          }
          fast.check_invariants();
        }
      }
    }
  }
}

// The approval's loop: search "c_sum = 0" from the first row and delete what
// it finds until none is left. Rows of sums 0, 0.0000 and null: the zeros go,
// in order, and nothing else.
TEST(FindAndDelete, TheLoopOfFindFromTheTopAndDeleteRemovesExactlyTheMatches) {
  register_find_layout();
  DataStore dw("d_find_rows");
  std::string expected;
  for (unsigned k = 0; k < 3000; ++k) {
    const int64_t r = dw.insertrow(0);
    put(dw, r, 1, k);
    put(dw, r, 2, k);
    ASSERT_EQ(dw.set_item(r, 3, Item(static_cast<int64_t>(k))), 1);
    const Item s = sum_value(k);
    if (s.is_null() || !s.dec().is_zero()) expected += std::to_string(k) + ";";
  }
  dw.resetupdate();  // as retrieved: deleted rows keep their values
  int deleted = 0;
  for (int64_t r = dw.find("c_sum = 0", 1, dw.rowcount()); r > 0;
       r = dw.find("c_sum = 0", 1, dw.rowcount())) {
    ASSERT_TRUE(dw.item(r, 2).is_decimal() && dw.item(r, 2).dec().is_zero()) << "row " << r;
    ASSERT_EQ(dw.deleterow(r), 1);
    ++deleted;
  }
  std::string left;
  for (int64_t r = 1; r <= dw.rowcount(); ++r) left += *dw.item(r, 3).as_text() + ";";
  EXPECT_EQ(left, expected);
  EXPECT_EQ(deleted, 3000 - dw.rowcount());
  EXPECT_EQ(dw.deletedcount(), deleted);
  dw.check_invariants();
}

}  // namespace
}  // namespace fin::host::dw
