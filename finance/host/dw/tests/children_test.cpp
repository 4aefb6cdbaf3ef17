// Drop-down children, shared data and DataStores.
#include <gtest/gtest.h>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/tests/test_db.h"
#include "finance/host/dw/value_bridge.h"

namespace fin::host::dw {
namespace {

using testing::TestDb;

// Covers how a DataWindow works with rows that are not its own: a drop-down's child list, rows
// shared with a second layout, and a DataStore that reads the same table. SetUp registers the
// layouts, fills t_fee with three fees and gives dw its layout, but leaves it unbound, because the
// tests check what settransobject changes. The parent layout has no SELECT, so its rows come from
// insertrow, while the child list is read from the database. Later tests register extra layouts of
// their own.
class ChildrenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutRegistry::add(LayoutBuilder("dddw_fee")
                            .select("SELECT c_fee_code, c_fee_name, c_amount, c_kind FROM t_fee "
                                    "ORDER BY c_fee_code")
                            .column(char_col("c_fee_code", 2))
                            .column(char_col("c_fee_name", 20))
                            .column(dec_col("c_amount", 4))
                            .column(char_col("c_kind", 1))
                            .build());
    // The cell stores c_fee_code and the list shows c_fee_name, so code 01 is displayed as 电费.
    ColumnDef fee = char_col("c_charge_no", 2);
    fee.edit = EditStyle::DropDownDw;
    fee.dddw_object = "dddw_fee";
    fee.dddw_display = "c_fee_name";
    fee.dddw_data = "c_fee_code";
    fee.tab_order = 1;
    fee.updatable = true;
    ColumnDef sum = dec_col("c_sub_sum", 4);
    sum.tab_order = 2;
    sum.updatable = true;
    LayoutRegistry::add(LayoutBuilder("d_charge_detail")
                            .column(fee)
                            .column(sum)
                            .compute("compute_sum", "sum(c_sub_sum for all)", ComputeBand::Summary)
                            .build());
    // Same result set, other objects: the print layout.
    LayoutRegistry::add(LayoutBuilder("d_charge_print")
                            .column(char_col("c_charge_no", 2))
                            .column(dec_col("c_sub_sum", 4))
                            .compute("c_total", "sum(c_sub_sum for all)", ComputeBand::Summary)
                            .text("t_title", "费用单")
                            .build());
    // Its two char columns do not match the char and decimal pair of d_charge_detail, which gives
    // sharedata something to refuse.
    LayoutRegistry::add(
        LayoutBuilder("d_other").column(char_col("c_a", 2)).column(char_col("c_b", 2)).build());
    db.exec(
        "CREATE TABLE t_fee (c_fee_code CHAR(2), c_fee_name CHAR(20), c_amount DECIMAL, "
        "c_kind CHAR(1))");
    // Doubled quotes are SQL escapes: the third name is stored as '引'号, so quotes inside data are
    // carried through reads and display.
    db.exec(
        "INSERT INTO t_fee VALUES ('01', '电费', 100, 'A'), ('02', '水费', 50, 'A'), "
        "('03', '''引''号', 7, 'B')");
    // A fatal failure here makes gtest skip the test body, so no test runs on a window without its
    // layout.
    ASSERT_EQ(dw.set_dataobject("d_charge_detail"), 1);
  }

  // Declared before dw so that it is destroyed after it: dw is handed a pointer to this database.
  TestDb db;
  DataWindow dw;
};

TEST_F(ChildrenTest, TheChildIsRetrievedOnceTheParentIsBound) {
  DataWindow* child = nullptr;
  // This column exists but has no drop-down; the next name is no column at all. Both are refused
  // alike.
  EXPECT_EQ(dw.getchild("c_sub_sum", child), -1);
  EXPECT_EQ(dw.getchild("c_nosuch", child), -1);
  ASSERT_EQ(dw.getchild("c_charge_no", child), 1);
  EXPECT_EQ(child->rowcount(), 0);  // no transaction yet
  dw.settransobject(&db);
  DataWindow* again = nullptr;
  ASSERT_EQ(dw.getchild("c_charge_no", again), 1);
  EXPECT_EQ(again, child);
  // Binding the parent filled the child with no retrieve call, and the pointer fetched before
  // binding still refers to it.
  EXPECT_EQ(child->rowcount(), 3);
  EXPECT_EQ(child->getrow(), 1);

  child->setfilter("c_kind = 'A'");
  child->filter();
  EXPECT_EQ(child->rowcount(), 2);
  EXPECT_EQ(child->find("c_fee_code = '02'", 1, child->rowcount()), 2);
  EXPECT_EQ(child->getitemstring(2, "c_fee_name").as_string(), "水费");
  db.exec("INSERT INTO t_fee VALUES ('04', '气费', 9, 'A')");
  // Four fees are stored now, but 03 is of kind B: the result counts the three rows that pass, and
  // the fourth goes to the filtered count.
  EXPECT_EQ(child->retrieve(), 3);  // re-read, with the filter in force
  EXPECT_EQ(child->filteredcount(), 1);
}

TEST_F(ChildrenTest, TheChildsCurrentRowFollowsThePickAndTheTypedCode) {
  dw.settransobject(&db);
  dw.insertrow(0);
  DataWindow* child = nullptr;
  ASSERT_EQ(dw.getchild("c_charge_no", child), 1);

  // A pick names the list row by number, while typed text below has to be matched against the
  // codes.
  EXPECT_EQ(dw.pick_child_row("c_charge_no", 3), 1);
  EXPECT_EQ(child->getrow(), 3);

  ASSERT_EQ(dw.setcolumn("c_charge_no"), 1);
  // The text is only pending until accepttext stores it; that step also moves the child to the
  // matching row.
  dw.settext("02");
  EXPECT_EQ(dw.accepttext(), 1);
  EXPECT_EQ(child->getrow(), 2);
  EXPECT_EQ(child->getitemdecimal(child->getrow(), "c_amount").as_decimal().to_string(), "50");

  // A code the list lacks is refused and changes nothing.
  dw.settext("99");
  EXPECT_EQ(dw.accepttext(), -1);
  EXPECT_EQ(dw.getitemstring(1, "c_charge_no").as_string(), "02");
  EXPECT_EQ(child->getrow(), 2);
  // Storing a code directly by row and column, without the edit, moves the child's row as well.
  EXPECT_EQ(dw.store_text(1, "c_charge_no", "01"), 1);
  EXPECT_EQ(child->getrow(), 1);
}

TEST_F(ChildrenTest, SharedDataWindowsSeeOneSetOfRowsUntilSharingEnds) {
  DataWindow print;
  ASSERT_EQ(print.set_dataobject("d_charge_print"), 1);
  dw.insertrow(0);
  dw.setitem(1, "c_sub_sum", Value(10));
  ASSERT_EQ(dw.sharedata(print), 1);
  EXPECT_EQ(print.rowcount(), 1);
  dw.insertrow(0);
  dw.setitem(2, "c_sub_sum", Value(5));
  // The print layout computes its own total over the shared rows: 10 set before sharing plus 5 set
  // after it.
  EXPECT_EQ(print.getitemdecimal(1, "c_total").as_decimal().to_string(), "15");
  print.setitem(1, "c_charge_no", Value("01"));
  EXPECT_EQ(dw.getitemstring(1, "c_charge_no").as_string(), "01");
  // Rows are counted, not items: row 1 had one item set from each side and still counts once.
  EXPECT_EQ(dw.modifiedcount(), 2);
  dw.check_invariants();
  print.check_invariants();

  DataWindow other;
  other.set_dataobject("d_other");
  EXPECT_EQ(dw.sharedata(other), -1);  // a different result set
  EXPECT_EQ(other.rowcount(), 0);

  // A dataobject change of either side ends sharing.
  ASSERT_EQ(print.set_dataobject("d_charge_print"), 1);
  EXPECT_EQ(print.rowcount(), 0);
  EXPECT_EQ(dw.rowcount(), 2);
  // Shared again so that sharedataoff has something to end; only the secondary side loses its
  // rows.
  ASSERT_EQ(dw.sharedata(print), 1);
  EXPECT_EQ(print.sharedataoff(), 1);
  EXPECT_EQ(print.rowcount(), 0);
  EXPECT_EQ(dw.rowcount(), 2);
}

TEST_F(ChildrenTest, ADataStoreRetrievesWithoutAWindowAndReReadsOnRetrieve) {
  DataStore ds("dddw_fee");
  ds.settransobject(&db);
  EXPECT_EQ(ds.retrieve(), 3);
  EXPECT_EQ(ds.getitemstring(3, "c_fee_name").as_string(), "'引'号");
  db.exec("DELETE FROM t_fee WHERE c_fee_code = '01'");
  EXPECT_EQ(ds.retrieve(), 2);
  // With 01 deleted, the first row is now 02, whose amount is 50.
  EXPECT_EQ(ds.getitemnumber(1, "c_amount").as_double(), 50.0);

  DataStore unknown;
  EXPECT_EQ(unknown.set_dataobject("d_nosuch"), -1);
  // With neither a layout nor a transaction, retrieve reports failure and leaves no rows.
  EXPECT_EQ(unknown.retrieve(), -1);
  EXPECT_EQ(unknown.rowcount(), 0);
}

TEST_F(ChildrenTest, ADataObjectThatBringsOneRowGetsItOnAssignment) {
  ColumnDef a = char_col("c_code", 8);
  a.initial = "S";
  LayoutRegistry::add(LayoutBuilder("d_where").column(a).brings_one_row().build());
  DataWindow where;
  ASSERT_EQ(where.set_dataobject("d_where"), 1);
  EXPECT_EQ(where.rowcount(), 1);
  EXPECT_EQ(where.getrow(), 1);
  EXPECT_EQ(where.getitemstring(1, "c_code").as_string(), "S");
  // The initial value does not count as an edit, so the row is New rather than NewModified.
  EXPECT_EQ(where.getrowstatus(1), RowStatus::New);
}

// A grid that shows an account code, the same code once more as its name
// through a drop-down list of its own, and suppresses repeated values of two
// columns: each cell as the console and the print write it.
TEST_F(ChildrenTest, ASecondDisplayShowsTheListTextAndRepeatsShowOnTheirFirstRowOnly) {
  ColumnDef code = char_col("c_charge_no", 2);
  LayoutDef grid =
      LayoutBuilder("d_charge_grid")
          .column(char_col("c_kind", 1))
          .column(code)
          .column(dec_col("c_sub_sum", 4))
          .display({"c_charge_no_1", "c_charge_no", "dddw_fee", "c_fee_name", "c_fee_code"})
          .suppress_repeats({"c_kind", "c_sub_sum"})
          .build();
  LayoutRegistry::add(std::move(grid));
  DataWindow g;
  ASSERT_EQ(g.set_dataobject("d_charge_grid"), 1);
  // The rows are inserted by hand; the binding is needed for the list that turns codes into names.
  g.settransobject(&db);
  struct Row {
    const char* kind;
    const char* code;  // nullptr: null
    int sum;
  };
  // The kinds break at rows 3 and 4 but the sums only at row 4, so each column's runs are seen to
  // be independent. Code 09 is not in t_fee.
  const Row rows[] = {
      {"A", "01", 10}, {"A", "02", 10}, {"B", "09", 10}, {"A", nullptr, 5}, {"A", "03", 5}};
  for (const Row& r : rows) {
    const int64_t n = g.insertrow(0);
    g.set_item(n, "c_kind", Item(std::string(r.kind)));
    // The test for null comes first because a std::string must not be built from a null pointer.
    g.set_item(n, "c_charge_no", r.code ? Item(std::string(r.code)) : Item());
    g.set_item(n, "c_sub_sum", Item(CellDecimal::from_int(r.sum)));
  }
  // The second display stands right after the column it repeats, not at the end.
  EXPECT_EQ(g.shown_names(),
            (std::vector<std::string>{"c_kind", "c_charge_no", "c_charge_no_1", "c_sub_sum"}));
  struct Case {
    int64_t row;
    const char* kind;
    const char* name;
    const char* sum;
  };
  // A run ends where the value changes, whatever the other columns hold; a
  // code the list lacks shows as itself, a null as nothing.
  const Case cases[] = {{1, "A", "电费", "10"},
                        {2, "", "水费", ""},
                        {3, "B", "09", ""},
                        {4, "A", "", "5"},
                        {5, "", "'引'号", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(g.shown_text(c.row, "c_kind"), c.kind);
    EXPECT_EQ(g.shown_text(c.row, "c_charge_no_1"), c.name);
    EXPECT_EQ(g.shown_text(c.row, "c_sub_sum"), c.sum);
  }
  // The values themselves are untouched: the second display reads its column.
  EXPECT_EQ(g.item_text(2, "c_kind"), "A");
  EXPECT_EQ(g.item_text(2, "c_charge_no_1"), "02");
  // Runs follow the rows as shown: sorted by code, the kinds A, A, A, A, B.
  g.setsort("c_charge_no A");
  // The null code sorts first, then 01, 02, 03 and 09, so the only B row moves from third to last
  // and the four A rows form one run.
  g.sort();
  EXPECT_EQ(g.shown_text(1, "c_kind"), "A");
  EXPECT_EQ(g.shown_text(4, "c_kind"), "");
  EXPECT_EQ(g.shown_text(5, "c_kind"), "B");

  EXPECT_EQ(g.describe("datawindow.sparse"), "c_kind\tc_sub_sum");
  // Several properties asked at once are answered one per line. The second display reports id 2,
  // that of c_charge_no, and takes no number itself, so c_sub_sum stays 3.
  EXPECT_EQ(g.describe("c_charge_no_1.id c_charge_no_1.dddw.name c_charge_no_1.dddw.displaycolumn "
                       "c_charge_no_1.dddw.datacolumn c_charge_no_1.type c_sub_sum.id"),
            "2\ndddw_fee\nc_fee_name\nc_fee_code\ncolumn\n3");
  EXPECT_EQ(dw.describe("datawindow.sparse"), "?");
  // A non-empty answer is modify's refusal: the id cannot be set.
  EXPECT_NE(g.modify("c_charge_no_1.id = 3"), "");
}

}  // namespace
}  // namespace fin::host::dw
