// Group breaks, group aggregates, group band fields and the report text of a
// layout with groups, over the primary buffer in its current order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "finance/host/dw/datawindow.h"

namespace fin::host::dw {
namespace {

// Checks which neighbouring rows form a group and what the fields computed over a group give. The
// layout breaks on c_sup at level 1 and on trim(c_kind) at level 2, and places sums in the detail,
// trailer and summary bands. fill() appends rows and groups() prints the range and total of a
// level row by row, so a whole grouping compares as one string. Groups are runs in the buffer's
// current order, so a sort, a filter or an edited key changes them. The last test needs no
// DataWindow: it compiles expressions against a small resolver.
void register_group_layout() {
  ColumnDef amt = dec_col("c_amt", 2);
  // The format shows in render_text, as 10.00, but not in as_text, which groups() reads and which
  // gives 10.
  amt.format = "0.00";
  LayoutRegistry::add(LayoutBuilder("d_groups_test")
                          .column(char_col("c_sup", 10))
                          .column(char_col("c_kind", 4))
                          .column(char_col("c_bill", 10))
                          .column(amt)
                          .group({"c_sup"})
                          .group({"trim(c_kind)"})
                          .compute("c_row_group", "sum(c_amt for group 1)")
                          .group_compute("c_sup_first", "c_bill", 1, ComputeBand::GroupHeader)
                          .group_compute("c_sup_last", "c_bill", 1)
                          .group_compute("c_kind_total", "sum(c_amt for group 2)", 2,
                                         ComputeBand::GroupTrailer, "0.00")
                          .group_compute("c_sup_total", "sum(c_amt for group 1)", 1,
                                         ComputeBand::GroupTrailer, "0.00")
                          .compute("c_total", "sum(c_amt for all)", ComputeBand::Summary, "0.00")
                          .build());
}

// A row as text; nullptr is null.
struct R {
  const char* sup;
  const char* kind;
  const char* bill;
  const char* amt;
};

class GroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_group_layout();
    ASSERT_EQ(dw.set_dataobject("d_groups_test"), 1);
  }
  void fill(const std::vector<R>& rows) {
    for (const R& r : rows) {
      int64_t n = dw.insertrow(0);
      // A failing ASSERT in here leaves only the lambda, so the remaining cells are still set.
      auto put = [&](const char* col, const char* v) {
        // Stays null when v is nullptr. An empty string becomes a text item instead, which the
        // grouping must keep apart from null.
        Item item;
        if (v)
          item = std::string(col) == "c_amt" ? Item(*CellDecimal::parse(v)) : Item(std::string(v));
        ASSERT_EQ(dw.set_item(n, col, item), 1);
      };
      put("c_sup", r.sup);
      put("c_kind", r.kind);
      put("c_bill", r.bill);
      put("c_amt", r.amt);
    }
  }
  // Per row "first-last=total" of its level-`level` group.
  std::string groups(int level) {
    std::string out;
    for (int64_t r = 1; r <= dw.rowcount(); ++r) {
      // Both ends are row numbers counted from 1 and belong to the group. Rows of one group repeat
      // the same entry: amounts 10 and 5 under one key give "1-2=15 1-2=15".
      auto [first, last] = dw.group_rows(r, level);
      const char* field = level == 1 ? "c_sup_total" : "c_kind_total";
      Item total = dw.item(r, field);
      out += (r > 1 ? " " : "") + std::to_string(first) + "-" + std::to_string(last) + "=" +
             (total.is_null() ? "null" : *total.as_text());
    }
    return out;
  }

  DataWindow dw;
};

TEST_F(GroupsTest, BreaksFollowTheCurrentOrderFilterAndNulls) {
  struct Case {
    const char* what;
    std::vector<R> rows;
    const char* filter;
    const char* sort;
    const char* level1;
    const char* level2;
  };
  const Case cases[] = {
      {"a key met again after another starts a new group",
       {{"A", "x", "1", "10"}, {"A", "x", "2", "5"}, {"B", "x", "3", "7"}, {"A", "x", "4", "1"}},
       "",
       "",
       "1-2=15 1-2=15 3-3=7 4-4=1",
       "1-2=15 1-2=15 3-3=7 4-4=1"},
      {"sorting brings the key's rows together",
       {{"A", "x", "1", "10"}, {"B", "x", "2", "7"}, {"A", "x", "3", "1"}},
       "",
       "c_sup A, c_bill A",
       "1-2=11 1-2=11 3-3=7",
       "1-2=11 1-2=11 3-3=7"},
      {"a filtered row leaves its group and its total",
       {{"A", "x", "1", "10"}, {"A", "x", "2", "5"}, {"B", "x", "3", "7"}},
       "c_bill <> '2'",
       "",
       "1-1=10 2-2=7",
       "1-1=10 2-2=7"},
      {"filtering out the row between two runs joins them",
       {{"A", "x", "1", "10"}, {"B", "x", "2", "5"}, {"A", "x", "3", "7"}},
       "c_sup = 'A'",
       "",
       "1-2=17 1-2=17",
       "1-2=17 1-2=17"},
      {"null keys group together and apart from any text",
       {{nullptr, "x", "1", "1"}, {nullptr, "x", "2", "2"}, {"", "x", "3", "4"}},
       "",
       "",
       "1-2=3 1-2=3 3-3=4",
       "1-2=3 1-2=3 3-3=4"},
      {"null amounts are skipped; a group of nulls sums to 0",
       {{"A", "x", "1", nullptr}, {"A", "x", "2", "2.5"}, {"B", "x", "3", nullptr}},
       "",
       "",
       "1-2=2.5 1-2=2.5 3-3=0",
       "1-2=2.5 1-2=2.5 3-3=0"},
      {"an inner level breaks where the outer one does, even on an equal key",
       {{"A", "x", "1", "1"}, {"A", "y", "2", "2"}, {"A", "y", "3", "4"}, {"B", "y", "4", "8"}},
       "",
       "",
       "1-3=7 1-3=7 1-3=7 4-4=8",
       "1-1=1 2-3=6 2-3=6 4-4=8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share dw, and a case with an empty filter or sort skips those calls below. The
    // previous case's rows, filter and sort must therefore be gone before the new rows are put in.
    ASSERT_EQ(dw.reset(), 1);
    ASSERT_EQ(dw.setfilter(""), 1);
    ASSERT_EQ(dw.filter(), 1);
    ASSERT_EQ(dw.setsort(""), 1);
    fill(c.rows);
    if (*c.filter) {
      ASSERT_EQ(dw.setfilter(c.filter), 1);
      ASSERT_EQ(dw.filter(), 1);
    }
    if (*c.sort) {
      ASSERT_EQ(dw.setsort(c.sort), 1);
      ASSERT_EQ(dw.sort(), 1);
    }
    EXPECT_EQ(dw.groupcalc(), 1);
    EXPECT_EQ(groups(1), c.level1);
    // In the last case the kinds are x, y, y, y and the suppliers A, A, A, B. Level 2 breaks at
    // row 2 because the kind changes, and at row 4 only because level 1 breaks there, which gives
    // 1-1, 2-3 and 4-4.
    EXPECT_EQ(groups(2), c.level2);
    dw.check_invariants();
  }
}

TEST_F(GroupsTest, BandFieldsEvaluateForTheGroupOfTheRowAsked) {
  fill({{"A", "x", "a1", "10"}, {"A", "x", "a2", "5"}, {"B", "x", "b1", "7"}});
  // Header: the group's first row; trailer: its last; detail: the row itself.
  const struct {
    int64_t row;
    const char* first;
    const char* last;
    const char* row_group;
  } cases[] = {{1, "a1", "a2", "15"}, {2, "a1", "a2", "15"}, {3, "b1", "b1", "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Both fields have the expression c_bill and differ only in their band, so asking for row 1 or
    // row 2 gives "a1" for the first and "a2" for the last.
    EXPECT_EQ(*dw.item(c.row, "c_sup_first").as_text(), c.first);
    EXPECT_EQ(*dw.item(c.row, "c_sup_last").as_text(), c.last);
    EXPECT_EQ(dw.item(c.row, "c_row_group"), Item(*CellDecimal::parse(c.row_group)));
  }
  // An edit of a key moves the row to another group at once.
  ASSERT_EQ(dw.set_item(2, "c_sup", Item(std::string("B"))), 1);
  // Row 2 with its 5 has left A and joined B: A falls from 15 to 10 and B rises from 7 to 12, with
  // no groupcalc in between.
  EXPECT_EQ(dw.item(1, "c_row_group"), Item(*CellDecimal::parse("10")));
  EXPECT_EQ(dw.item(3, "c_row_group"), Item(*CellDecimal::parse("12")));
  EXPECT_EQ(dw.describe("c_sup_first.band c_kind_total.band c_total.band"),
            "header.1\ntrailer.2\nsummary");
}

TEST_F(GroupsTest, EmptyDataWindowHasNoGroups) {
  EXPECT_EQ(dw.group_count(), 2);
  // The pair 0, 0 means no group, which real row numbers cannot be mistaken for.
  EXPECT_EQ(dw.group_rows(1, 1), (std::pair<int64_t, int64_t>{0, 0}));
  // Without rows the total is null, unlike a group whose amounts are all null, which sums to 0.
  EXPECT_TRUE(dw.item(1, "c_sup_total").is_null());
  EXPECT_EQ(dw.groupcalc(), 1);
  // The heading and the summary line are printed even without rows, but no group trailer is.
  EXPECT_EQ(dw.render_text(), "c_sup  c_kind  c_bill  c_amt  c_row_group\nc_total: \n");
  fill({{"A", "x", "1", "3"}});
  // The row exists, but the layout declares only two levels.
  EXPECT_EQ(dw.group_rows(1, 3), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_EQ(dw.group_rows(1, 2), (std::pair<int64_t, int64_t>{1, 1}));
}

TEST_F(GroupsTest, ReportShowsTrailersAfterEachGroupInnermostFirst) {
  fill({{"A", "x", "1", "10"}, {"A", "y", "2", "5"}, {"B", "y", "3", "7"}});
  // Hidden so that the report holds just the plain columns and the totals.
  ASSERT_EQ(dw.modify("c_row_group.visible=0 c_sup_last.visible=0"), "");
  // After row 1 only the inner group ends. After row 2 both end, and the inner 5.00 comes before
  // the outer 15.00. Row 3 has the same kind as row 2 but another supplier, so it gets an inner
  // total of its own. The summary adds 10, 5 and 7.
  EXPECT_EQ(dw.render_text(),
            "c_sup  c_kind  c_bill  c_amt\n"
            "A      x       1       10.00\n"
            "c_kind_total: 10.00\n"
            "A      y       2       5.00\n"
            "c_kind_total: 5.00\n"
            "c_sup_total: 15.00\n"
            "B      y       3       7.00\n"
            "c_kind_total: 7.00\n"
            "c_sup_total: 7.00\n"
            "c_total: 22.00\n");
}

class Names : public NameResolver {
 public:
  std::optional<NameRef> resolve(std::string_view name) const override {
    if (name == "c_amt") return NameRef{NameRef::Kind::Column, 0};
    return std::nullopt;
  }
  // The highest level an expression may name, so "group 3" is turned down while compiling.
  int group_count() const override { return 2; }
};

TEST(GroupExpression, AcceptsForGroupOfADeclaredLevelOnly) {
  // Columns in the messages count from 1 and point at the word that does not fit: in "sum(c_amt
  // for group 0)" the 0 is character 21, and in "for groups 1" the word "groups" starts at 15.
  const struct {
    const char* text;
    const char* error;  // "" compiles
  } cases[] = {
      {"sum(c_amt for group 1)", ""},
      {"sum(c_amt * 2 for GROUP 2) + sum(c_amt for all)", ""},
      {"sum(c_amt for group 3)", "no group 3"},
      {"sum(c_amt for group 0)", "expected a group level at column 21"},
      {"sum(c_amt for group 1.5)", "expected a group level at column 21"},
      {"sum(c_amt for group)", "expected a group level at column 20"},
      {"sum(c_amt for groups 1)", "expected 'for all' or 'for group N' at column 15"},
  };
  Names names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto e = Expression::compile(c.text, names, &error);
    // An empty expected error means that the text must compile, and the message must then stay
    // empty too.
    EXPECT_EQ(e.has_value(), *c.error == 0);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace fin::host::dw
