// The opening balance window's row check: the counterpart rule and the
// values a save stamps on new and on stored rows.
#include "finance/receivables/internal_init.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "finance/host/framework/globals.h"
#include "finance/receivables/internal_init_demo_rows.h"
#include "finance/receivables/receivables_record.h"
#include "finance/testing/window_session.h"

namespace fin::receivables {
namespace {

using test_support::WindowSession;

// Checks the opening balance window from its smallest rule up to its screen. The first test calls
// the counterpart rule directly; the others open the window on demo rows through one fixture and
// drive it by events, cell values and clicks. They cover the values stamped before a save, the
// stop at a row without a counterpart, the rebuilding of the tree, the limiting of a drop-down
// list and the printed columns. Messages pile up in the session until they are read, so tests read
// them once to clear them before checking what a step shows.
TEST(CounterpartTest, MissingWhenNullEmptyBlankOrLedByABlank) {
  struct Case {
    const char* id;
    std::optional<std::string> code;
    bool missing;
  } cases[] = {
      {"null", std::nullopt, true},
      {"empty", std::string(), true},
      {"blanks only", std::string("   "), true},
      {"one leading blank", std::string(" 01"), true},
      {"leading and trailing blanks", std::string("  01 "), true},
      {"a code", std::string("01"), false},
      {"trailing blanks", std::string("01   "), false},
      {"inner blank", std::string("0 1"), false},
      // Only the ASCII blank counts: the full-width one is a character.
      {"full-width blank",
       std::string("\xE3\x80\x80"
                   "01"),
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(counterpart_missing(c.code), c.missing) << c.id;
  }
}

// The base class gets the demo rows and the register function of this window, so each test can
// open it by its class name.
class InternalInitTest : public WindowSession {
 protected:
  InternalInitTest()
      : WindowSession("internal_init", &fill_internal_init_demo_rows,
                      &register_internal_init_window) {}

  w_base_internal_init& open_window() { return open<w_base_internal_init>("w_base_internal_init"); }
  // The row of a receipt number in the grid, 0 when none.
  static long row_of(w_base_internal_init& w, const std::string& receipt) {
    // Rows are looked up by receipt number because the tests should not depend on the grid's sort
    // order. The vector counts from 0 and the grid from 1, hence r + 1 below.
    const auto numbers = column(*w.dw_1, "c_receipt_no");
    for (std::size_t r = 0; r < numbers.size(); ++r) {
      if (numbers[r] == receipt) return static_cast<long>(r + 1);
    }
    return 0;
  }
};

// The login kind decides the direction of a new row only: head office gives 1, a branch gives -1
// and an unknown kind leaves null. Stored rows keep 1 and -1 under all three.
TEST_F(InternalInitTest, NewRowsTakeNumberAndDirectionStoredRowsKeepTheirs) {
  // A stored row of each direction, emptied of its fixed values, and a new
  // row, under each login kind.
  struct Case {
    const char* id;
    std::optional<bool> at_branch;
    const char* new_pay_type;
  } cases[] = {
      {"head office", false, "1"}, {"branch", true, "-1"}, {"unknown", std::nullopt, "null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Set before the window opens, so that opening and checking both see the same login kind.
    host::gvar.is_branch = c.at_branch;
    auto& w = open_window();
    const long head = row_of(w, "RC002601010001");
    const long branch = row_of(w, "RC022601010001");
    ASSERT_GT(head, 0);
    ASSERT_GT(branch, 0);
    // The demo rows may already hold the fixed values. Nulling them first proves that the values
    // found after the check were put there by it.
    for (long r : {head, branch}) {
      for (const char* col : {"c_convert_no", "c_currency_no", "c_other3"}) {
        w.dw_1->setitem(r, col, host::dw::Item());
      }
    }
    // A blank number on a stored row and on a new one separates the two rules: the first must
    // survive, the second must be replaced.
    w.dw_1->setitem(head, "c_receipt_no", host::dw::Item(" "));
    w.trigger_event("ue_insert");
    const long added = w.dw_1->getrow();
    // Without a counterpart the check would stop at this row and never stamp it.
    w.dw_1->setitem(added, "c_supplierclient_no", host::dw::Item("02"));
    w.dw_1->setitem(added, "c_receipt_no", host::dw::Item("  "));

    ASSERT_EQ(w.wf_check_data(), 1);
    EXPECT_EQ(cell(*w.dw_1, head, "c_pay_type"), "1");
    EXPECT_EQ(cell(*w.dw_1, branch, "c_pay_type"), "-1");
    EXPECT_EQ(cell(*w.dw_1, added, "c_pay_type"), c.new_pay_type);
    // A stored row's number is its own, even blank; a new one draws "RC".
    EXPECT_EQ(cell(*w.dw_1, head, "c_receipt_no"), " ");
    EXPECT_EQ(cell(*w.dw_1, added, "c_receipt_no").substr(0, 4), "RC01");
    for (long r : {head, branch, added}) {
      EXPECT_EQ(cell(*w.dw_1, r, "c_convert_no"), "RC");
      EXPECT_EQ(cell(*w.dw_1, r, "c_currency_no"), "RMB");
      EXPECT_EQ(cell(*w.dw_1, r, "c_other3"), "INIT");
    }
    // Closed inside the loop, so the next login kind starts from the stored rows again and not
    // from this pass's edits, which were never saved.
    m_rt->close(w);
    messages();
  }
}

// Of the codes 01, empty and 02 the second is refused. Row 1 has been stamped by then, while rows
// 2 and 3 stay untouched although row 3 is valid: the check works from the top and ends at the
// first bad row.
TEST_F(InternalInitTest, TheFirstRowWithoutCounterpartStopsTheCheck) {
  host::gvar.is_branch = false;
  auto& w = open_window();
  // Clears the grid without deleting anything in the database, so the rows added below are numbers
  // 1 to 3.
  w.dw_1->dw().reset();
  for (const char* code : {"01", "", "02"}) {
    w.trigger_event("ue_insert");
    // The empty code is not written at all, which leaves the cell of the second row as the insert
    // made it.
    if (*code) w.dw_1->setitem(w.dw_1->getrow(), "c_supplierclient_no", host::dw::Item(code));
  }
  messages();
  EXPECT_EQ(w.wf_save(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"帐款往来单位必须输入！"});
  EXPECT_EQ(w.ii_saveexit, -1);
  // Being stamped does not mean being saved: these values stand in the grid only, as the count at
  // the end shows.
  EXPECT_EQ(cell(*w.dw_1, 1, "c_other3"), "INIT");
  EXPECT_EQ(cell(*w.dw_1, 1, "c_pay_type"), "1");
  EXPECT_EQ(cell(*w.dw_1, 1, "c_receipt_no").substr(0, 4), "RC01");
  for (const char* col : {"c_other3", "c_pay_type", "c_receipt_no"}) {
    EXPECT_EQ(cell(*w.dw_1, 2, col), "null") << col;
    EXPECT_EQ(cell(*w.dw_1, 3, col), "null") << col;
  }
  // The table still has its six marked demo rows; a seventh would mean that row 1 was written
  // despite the refusal.
  EXPECT_EQ(query("select count(*) from t_finance_internal_seq where c_other3 = 'INIT'"), "6");
}

TEST_F(InternalInitTest, TheTreeIsBuiltAnewFromTheBranchListWithoutTouchingTheGrid) {
  auto& w = open_window();
  const std::vector<long> roots = w.tv_1->children_of(0);
  ASSERT_EQ(roots.size(), 1u);
  host::TreeViewItem root;
  ASSERT_EQ(w.tv_1->getitem(roots[0], root), 1);
  EXPECT_EQ(root.label, "帐款来往单位信息");
  EXPECT_EQ(host::as_string(root.data), "INTERNAL_INFO");
  EXPECT_TRUE(root.expanded);
  EXPECT_EQ(w.tv_1->children_of(roots[0]).size(), 6u);  // the host's demo branches
  EXPECT_EQ(w.uo_statusbar->text(2), "记录数：6");

  // Branches gone: the rebuilt root has no children; the grid keeps its
  // rows and the root still lists every row.
  sql("delete from t_base_branch_message");
  // Rebuilding reads the branch table again. The root is fetched anew afterwards, since the old
  // handle belongs to the tree before the rebuild.
  w.wf_refresh_tvdw();
  const std::vector<long> rebuilt = w.tv_1->children_of(0);
  ASSERT_EQ(rebuilt.size(), 1u);
  EXPECT_TRUE(w.tv_1->children_of(rebuilt[0]).empty());
  EXPECT_EQ(w.dw_1->dw().rowcount(), 6);
  // A click on the root lists every row, even with no branch left to hang them under, and leaves
  // the grid read-only.
  w.tv_1->click(rebuilt[0]);
  EXPECT_EQ(w.dw_1->dw().rowcount(), 6);
  EXPECT_EQ(w.dw_1->describe("datawindow.readonly"), "yes");
}

TEST_F(InternalInitTest, FilterTypeLimitsADropDownListToTheFlag) {
  auto& w = open_window();
  const std::string list = "c_supplierclient_no";
  host::dw::DataWindow* child = nullptr;
  ASSERT_EQ(w.dw_1->dw().getchild(list, child), 1);
  struct Case {
    const char* flag;
    int64_t rows;
  } cases[] = {{"01", 1}, {"0101", 1}, {"7", 0}, {"0' or '1'='1", 0}};
  // The last flag contains quotes. Read as part of the filter expression it would be true for
  // every row; finding 0 rows shows that it is compared as one plain value.
  for (const Case& c : cases) {
    EXPECT_EQ(w.wf_filter_type(c.flag, *w.dw_1, list, list), 1) << c.flag;
    EXPECT_EQ(child->rowcount(), c.rows) << c.flag;
  }
  // A column without a list.
  EXPECT_EQ(w.wf_filter_type("01", *w.dw_1, "c_receipt_no", list), -1);
}

TEST_F(InternalInitTest, TheGridShowsItsColumnsUnderTheirHeadingsAndTheDirectionAsItsText) {
  auto& w = open_window();
  const host::dw::DataWindow& grid = w.dw_1->dw();
  // The key and the stamps every row carries alike (the kind, the marker)
  // are held, not shown.
  const std::vector<std::string> shown = {"c_supplierclient_no", "c_receipt_no", "c_should_sum",
                                          "c_already_sum",       "c_pay_type",   "c_operation_date",
                                          "c_currency_no"};
  // The comparison covers the order as well as the names, so moving a column in the layout fails
  // here too.
  EXPECT_EQ(grid.printed_names(), shown);
  const std::vector<std::pair<const char*, const char*>> headings = {
      {"c_supplierclient_no", "往来单位"},
      {"c_receipt_no", "单据号"},
      {"c_should_sum", "期初金额"},
      {"c_already_sum", "已结金额"},
      {"c_pay_type", "方向"},
      {"c_operation_date", "日期"},
      {"c_currency_no", "币种"}};
  for (const auto& [column, heading] : headings) {
    EXPECT_EQ(host::layout_heading(grid, column), heading) << column;
  }
  struct Case {
    const char* receipt;
    const char* direction;
  } cases[] = {{"RC002601010001", "应收款"}, {"RC022601010001", "应付款"}};
  // The stored directions are 1 for the first receipt and -1 for the second. The grid shows their
  // texts, while the cell itself keeps the number.
  for (const Case& c : cases) {
    const long r = row_of(w, c.receipt);
    ASSERT_GT(r, 0) << c.receipt;
    EXPECT_EQ(grid.shown_text(r, "c_pay_type"), c.direction) << c.receipt;
    EXPECT_EQ(grid.shown_text(r, "c_currency_no"), "人民币") << c.receipt;
  }
}

}  // namespace
}  // namespace fin::receivables
