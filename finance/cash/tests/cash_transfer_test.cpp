// The transfer window's routines for the other bill kinds they serve: the
// approval's stock steps and what their failures undo, the special-price
// check, the purchase order that a receipt's approval marks, and the branch
// a new bill takes by its kind; and its print, the header alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "finance/cash/bills/w_finance_bill_az.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/cash/cash_record.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/testing/window_session.h"

namespace fin::cash {
namespace {

using test_support::WindowSession;

// The demo transfer that the cases approve. The fixture's routines find it by this number, and
// reopen makes it unapproved again.
constexpr const char* kBill = "AZ012612080001";

// The transfer window with stock steps that answer as a case says, each
// leaving an uncommitted change to the bill's memo.
class w_kind_test_az : public w_finance_bill_az {
 public:
  // What each step answers. A case sets these after reopen, since a new window starts with all
  // ones.
  int minus = 1, move = 1, diff = 1, add = 1;
  std::vector<std::string> calls;
  int inits = 0;

  int wf_batch_minus() override { return step("minus", minus); }
  int wf_batch_move() override { return step("move", move); }
  int wf_process_diff() override { return step("diff", diff); }
  int wf_batch_add() override { return step("add", add); }
  // Counts the reading and still does it, so the window works as usual while a reload can be seen.
  int wf_data_init() override {
    ++inits;
    return w_finance_bill_az::wf_data_init();
  }

 private:
  // Writes through sqlca, whose pending work the approval commits or rolls back, and does not
  // commit here. The memo read afterwards tells which of the two happened: 'stock' after a commit,
  // blank after a rollback.
  int step(const char* name, int result) {
    calls.push_back(name);
    host::sqlca().execute("update t_finance_cash_master set memo = 'stock' where c_bill_no = :no",
                          {host::sql::SqlValue::text(kBill)});
    return result;
  }
};

// The real window is registered before the test window that names it. The layout holds just the
// two prices that the special-price check compares, so a case can fill lines without a real price
// bill.
void install(host::Runtime& rt) {
  register_transfer_window(rt);
  rt.classes().add<w_kind_test_az>("w_kind_test_az", "w_finance_bill_az");
  host::dw::LayoutRegistry::add(host::dw::LayoutBuilder("dw_test_price_lines")
                                    .column(host::dw::dec_col("c_valid_price", 2))
                                    .column(host::dw::dec_col("c_new_price", 2))
                                    .build());
}

class TransferKindStepsTest : public WindowSession {
 protected:
  TransferKindStepsTest() : WindowSession("cash_transfer", &fill_cash_demo_rows, &install) {}

  // The unapproved transfer opened afresh, its kind code `code`.
  w_kind_test_az& reopen(const char* code) {
    // The old window is closed before the row is reset and the new one opened after it, so that it
    // reads the bill unapproved and with a blank memo.
    if (m_w != nullptr) m_rt->close(*m_w);
    sql(std::string("update t_finance_cash_master set c_approve_tag = null, memo = '' where "
                    "c_bill_no = '") +
        kBill + "'");
    m_w = &open<w_kind_test_az>("w_kind_test_az", kBill);
    // The kind is swapped only once the bill is loaded as the transfer it is; from then on the
    // code steers the approval. The count and messages left from opening are dropped, so a case
    // sees only what its approval does.
    m_w->is_sheetcode = code;
    m_w->inits = 0;
    messages();
    return *m_w;
  }
  // The answer is queued first because wf_approve_sheet asks its question before it returns. The
  // statement's own condition takes a null tag as not approved and passes over a bill that is
  // already approved.
  int approve(w_kind_test_az& w) {
    services().queue_answer("yes");
    const std::string statement =
        "update t_finance_cash_master set c_approve_tag = '1' where "
        "c_bill_no = '" +
        std::string(kBill) + "' and isnull(c_approve_tag, '') <> '1'";
    return w.wf_approve_sheet(statement);
  }
  std::string tag() {
    return query(
        std::string("select c_approve_tag from t_finance_cash_master where c_bill_no = '") + kBill +
        "'");
  }
  std::string memo() {
    return query(std::string("select memo from t_finance_cash_master where c_bill_no = '") + kBill +
                 "'");
  }

  w_kind_test_az* m_w = nullptr;
};

// MO runs minus, IO runs move, and MI runs diff and then add. From minus or move, -2 fails as -1
// does and also reads the bill again. In MI with diff -2 and add -1, the -2 does not stop the run:
// add is called, its -1 fails the approval, and no reload follows.
TEST_F(TransferKindStepsTest, StockStepsRunByKindAndTheirFailuresUndoEverything) {
  struct Case {
    const char* id;
    const char* code;
    int minus, move, diff, add;
    int result;
    const char* calls;
    int inits;  // bill read again after the failure
  } cases[] = {
      {"transfer: no step", "AZ", 1, 1, 1, 1, 1, "", 0},
      {"MO fails", "MO", -1, 1, 1, 1, -1, "minus", 0},
      {"MO fails, bill read again", "MO", -2, 1, 1, 1, -1, "minus", 1},
      {"IO fails, bill read again", "IO", 1, -2, 1, 1, -1, "move", 1},
      {"IO passes", "IO", 1, 0, 1, 1, 1, "move", 0},
      {"MI: the difference fails, nothing added", "MI", 1, 1, -1, 1, -1, "diff", 0},
      {"MI: adding fails; -2 is no reload there", "MI", 1, 1, -2, -1, -1, "diff add", 0},
      {"MI passes", "MI", 1, 1, 1, 1, 1, "diff add", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    w_kind_test_az& w = reopen(c.code);
    w.minus = c.minus;
    w.move = c.move;
    w.diff = c.diff;
    w.add = c.add;
    EXPECT_EQ(approve(w), c.result);
    std::string calls;
    for (const std::string& step : w.calls) calls += (calls.empty() ? "" : " ") + step;
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(w.inits, c.inits);
    const bool approved = c.result == 1;
    EXPECT_EQ(tag(), approved ? "1" : "null");
    // The stock work is committed with the approval and rolled back with it.
    EXPECT_EQ(memo(), approved && !w.calls.empty() ? "stock" : "");
    const std::vector<std::string> shown = messages();
    // A failing step brings no message from the approval, so the question stands alone.
    std::vector<std::string> expected{"确认审核生效吗？"};
    if (approved) expected.push_back("审核成功！");
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(TransferKindStepsTest, SpecialPriceEqualToTheOldOneStopsBeforeTheStatement) {
  for (const char* code : {"PS", "PY", "PN"}) {
    SCOPED_TRACE(code);
    w_kind_test_az& w = reopen(code);
    w.dw_2->set_dataobject("dw_test_price_lines");
    host::dw::DataWindow& l = w.dw_2->dw();
    const int prices[][2] = {{8, 10}, {9, 12}, {7, 7}, {5, 5}};
    for (const auto& p : prices) {
      const int64_t r = l.insertrow(0);
      l.set_item(r, "c_valid_price", host::dw::Item(host::dw::CellDecimal::from_int(p[0])));
      l.set_item(r, "c_new_price", host::dw::Item(host::dw::CellDecimal::from_int(p[1])));
    }
    // Puts the current row back to 1, so that finding it at 3 shows the check moved it to the
    // wrong line.
    l.scrolltorow(1);
    EXPECT_EQ(approve(w), -1);
    EXPECT_EQ(w.dw_2->getrow(), 3);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"确认审核生效吗？",
                                        "第 3 行价格错误，特价不能等于原价格，请修改。"}));
    EXPECT_EQ(tag(), "null");
  }
  // Another kind leaves the prices alone.
  w_kind_test_az& w = reopen("PX");
  w.dw_2->set_dataobject("dw_test_price_lines");
  w.dw_2->dw().insertrow(0);
  EXPECT_EQ(approve(w), 1);
}

TEST_F(TransferKindStepsTest, ReceiptApprovalMarksItsPurchaseOrderInTheSameCommit) {
  // One order for each outcome: the approved PO and YX can be marked, PO0002 is not approved, and
  // PX0001 is of a kind left alone.
  sql("insert into t_price_bill_master (c_bill_no, c_convert_no, c_approve_tag, c_order_mood) "
      "values ('PO0001', 'PO', '1', '0'), ('YX0001', 'YX', '1', '0'), "
      "('PO0002', 'PO', '0', '0'), ('PX0001', 'PX', '1', '0')");
  // A mark takes the order's mood from 0 to 2. It needs a PI bill, the setting at 1 and a receipt
  // number that is not blank. The cases that mark nothing read an order that should have kept its
  // 0.
  struct Case {
    const char* id;
    const char* code;
    const char* setting;
    const char* receipt;
    const char* order;  // whose mood is read afterwards
    const char* mood;
  } cases[] = {
      {"an approved purchase order", "PI", "1", "PO0001", "PO0001", "2"},
      {"an approved special order", "PI", "1", "YX0001", "YX0001", "2"},
      {"an unapproved order stays", "PI", "1", "PO0002", "PO0002", "0"},
      {"another kind of order stays", "PI", "1", "PX0001", "PX0001", "0"},
      {"the setting off", "PI", "0", "PO0001", "PO0001", "0"},
      {"a blank receipt marks nothing", "PI", "1", "   ", "PO0001", "0"},
      {"another bill kind", "AZ", "1", "PO0001", "PO0001", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // An earlier case may have left a 2, which would pass for a mark.
    sql("update t_price_bill_master set c_order_mood = '0'");
    sql(std::string("update t_finance_cash_master set c_receipt_no = '") + c.receipt +
        "' where c_bill_no = '" + kBill + "'");
    setting("PO_stock_one-off", c.setting);
    w_kind_test_az& w = reopen(c.code);
    // The approval succeeds whether or not an order is marked.
    EXPECT_EQ(approve(w), 1);
    EXPECT_EQ(tag(), "1");
    EXPECT_EQ(
        query(std::string("select c_order_mood from t_price_bill_master where c_bill_no = '") +
              c.order + "'"),
        c.mood);
  }

  // A marking that fails takes the approval with it.
  sql("update t_price_bill_master set c_order_mood = '0'");
  // The trigger fails every update of an order, so the moods have to be reset before it exists.
  // The approval's own update is on another table and is not stopped by it.
  sql("create trigger keep_orders before update on t_price_bill_master "
      "begin select raise(abort, 'orders are kept'); end");
  sql(std::string("update t_finance_cash_master set c_receipt_no = 'PO0001' where c_bill_no = '") +
      kBill + "'");
  setting("PO_stock_one-off", "1");
  w_kind_test_az& w = reopen("PI");
  EXPECT_EQ(approve(w), -1);
  const std::vector<std::string> shown = messages();
  ASSERT_EQ(shown.size(), 2u);
  // After the question comes the database's error: its code, a line break, then the text that the
  // trigger raised.
  EXPECT_THAT(shown[1], ::testing::MatchesRegex("-?[0-9]+\n.*orders are kept.*"));
  EXPECT_EQ(tag(), "null");
  // The window's copy of the tag must be null too, or the screen would show an approval the
  // database does not hold.
  EXPECT_EQ(w.dw_1->dw().getitemstring(1, "c_approve_tag").is_null(), true);
}

TEST_F(TransferKindStepsTest, NewBillTakesItsBranchByKind) {
  host::gvar.g_branch_no = "01";
  host::gvar.g_stock_no = "S1";
  // The branch comes from g_branch_no (01), from g_stock_no (S1, for MI and QQ at a branch), or is
  // fixed by the kind. NG gives 00 at a branch and null at head office. ZP gives an empty text at
  // a branch, which is not the same as null.
  struct Case {
    const char* code;
    bool at_branch;
    const char* branch;
  } cases[] = {
      {"AZ", false, "01"}, {"AI", true, "01"},    {"PX", true, "ALL"}, {"EP", false, "ALL"},
      {"PF", false, "01"}, {"JK", true, "01"},    {"DX", true, "01"},  {"FG", false, "null"},
      {"NG", true, "00"},  {"NG", false, "null"}, {"ZP", true, ""},    {"ZP", false, "null"},
      {"MI", true, "S1"},  {"QQ", true, "S1"},
  };
  auto& w = open<w_finance_bill_az>("w_finance_bill_az");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.at_branch ? " at a branch" : " at head office"));
    host::gvar.is_branch = c.at_branch;
    w.is_sheetcode = c.code;
    w.is_optype = "ADD";
    EXPECT_EQ(w.wf_data_init(), 1);
    // The same window starts a bill for each case, so a single row shows that the new bill
    // replaces the last one.
    EXPECT_EQ(w.dw_1->dw().rowcount(), 1);
    EXPECT_EQ(cell(*w.dw_1, 1, "c_branch_no"), c.branch);
    EXPECT_EQ(cell(*w.dw_1, 1, "c_operation_id"), "0012");
  }
}

// The transfer shows no lines: its print is the header, which carries the
// amount, with each account's name right after its code.
TEST_F(TransferKindStepsTest, PrintIsTheHeaderAlone) {
  auto& w = open<w_finance_bill_az>("w_finance_bill_az", "AZ012612060001");
  w.trigger_event("ue_print");
  // back() on an empty list is undefined, so the test has to stop here if nothing was printed.
  ASSERT_FALSE(services().print_requests().empty());
  const host::svc::PrintRequest& p = services().print_requests().back();
  EXPECT_EQ(p.layout, "dw_finance_az_master");
  EXPECT_TRUE(p.parts.empty());
  const auto to = std::find(p.columns.begin(), p.columns.end(), "c_d_account_no");
  ASSERT_NE(to, p.columns.end());
  // The next column is read below, so the code's column must not be the last.
  ASSERT_NE(to + 1, p.columns.end());
  EXPECT_EQ(*(to + 1), "t_d_account_no_t");
  const auto sum = std::find(p.columns.begin(), p.columns.end(), "c_bill_sum");
  ASSERT_NE(sum, p.columns.end());
  // A row's values stand in the order of the columns, so the column's position finds its value.
  EXPECT_EQ(p.rows.at(0).at(static_cast<std::size_t>(sum - p.columns.begin())), "50.00");
}

}  // namespace
}  // namespace fin::cash
