// The receipt bill windows on the demo database: which open items become
// lines, which branches are franchise branches, the discount check, the
// list filters and their quoting, the approval statement, and a failed read
// of the open items.
#include "finance/receivables/receipt_bill.h"

#include <gtest/gtest.h>

#include <memory>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/tests/layout_shape.h"
#include "finance/host/ui/class_registry.h"
#include "finance/receivables/receipt_demo_rows.h"
#include "finance/receivables/receivables_record.h"
#include "finance/testing/window_session.h"

namespace fin::receivables {
namespace {

using Strings = std::vector<std::string>;

// Runs both receipt bills on the demo database and checks what a user would see. The tests open a
// window by class name, type into the header or a line, and compare messages, cells and the lines
// read for the chosen counterpart. Typing a counterpart is the step that starts the reading of
// open items, so rows a test needs are inserted before it. Opening a bill also clears the messages
// shown so far, which lets each test compare exactly those its own edits cause. The approval test
// puts a capturing subclass in place of the registered windows to see the statement on its way.
class ReceiptBillTest : public test_support::WindowSession {
 protected:
  ReceiptBillTest() : WindowSession("receipts", fill_receipt_demo_rows, register_receipt_windows) {}
  w_finance_bill_receipt& open_bill(const std::string& cls, const std::string& parm = "") {
    w_finance_bill_receipt& w = open<w_finance_bill_receipt>(cls, parm);
    messages();
    return w;
  }
};

// A failed read of the open items leaves no lines, whatever was read first.
TEST_F(ReceiptBillTest, FailedReadLeavesNoLines) {
  // Both bills go through the same failure, each with its own table of open items and its own
  // counterpart column.
  for (const char* cls : {"w_finance_bill_rp", "w_finance_bill_zp"}) {
    SCOPED_TRACE(cls);
    const bool rp = std::string(cls) == "w_finance_bill_rp";
    if (rp) {
      // The text 'x' in an amount column is what makes the read fail.
      sql("insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_should_sum, "
          "c_should_sum2, c_already_sum, c_already_sum2) values ('SO012612309999', 'RC01', 'x', "
          "0, 1, 0)");
    } else {
      sql("insert into t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
          "c_should_sum, c_already_sum) values ('DOR12612309999', 'R1', 1, 'x', 1)");
    }
    w_finance_bill_receipt& w = open_bill(cls);
    // R1 has two readable items in the demo rows, as the franchise test shows, so an empty line
    // list for it means that items already read were dropped again.
    w.dw_1().edit(1, rp ? "customer_no" : "c_branch_no", rp ? "RC01" : "R1");
    const Strings shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    // A search result at position 0 means that the message starts with this text. The error text
    // itself comes from the database, so only the frame around it is checked.
    EXPECT_EQ(shown[0].rfind("错误代码：", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("\r\n错误信息："), std::string::npos) << shown[0];
    EXPECT_EQ(w.dw_2().dw().rowcount(), 0);
    // The counterpart is taken back as well, so the header does not name one whose items could not
    // be read.
    EXPECT_EQ(cell(w.dw_1(), 1, rp ? "customer_no" : "c_branch_no"), "null");
    m_rt->close(w);
  }
}

// The open-item rule: amounts open in either pair, times the kind of the
// branch at characters 3 and 4 of the number.
TEST_F(ReceiptBillTest, OpenItemsByAmountsAndIssuingBranch) {
  struct Case {
    const char* no;
    double should, should2, already, already2;
    bool line;
  };
  // 01 property "1"; 04 property "0"; 00 property "0" with c_other3 "1";
  // 03 property "2"; 99 no branch.
  const Case cases[] = {
      {"SO01TEST000001", 100, 0, 0, 0, true},     {"SO01TEST000002", 100, 0, 100, 0, false},
      {"SO01TEST000003", 100, 50, 100, 0, true},  {"SO01TEST000004", 100, 50, 100, 50, false},
      {"SO04TEST000005", 100, 0, 0, 0, true},     {"SO00TEST000006", 100, 0, 0, 0, false},
      {"SO03TEST000007", 100, 0, 0, 0, false},    {"SO99TEST000008", 100, 0, 0, 0, false},
      {"SO00TEST000009", 100, 50, 100, 0, false}, {"SO04TEST000010", -40, 0, 0, 0, true},
  };
  // Number 000003 is a line because its second pair is open, 50 against 0, although the first is
  // settled, 100 against 100. Number 000009 has the same amounts but is left out for its branch
  // 00. Number 000010 shows that a negative amount is open too.
  for (const Case& c : cases) {
    sql("insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_should_sum, "
        "c_should_sum2, c_already_sum, c_already_sum2) values ('" +
        std::string(c.no) + "', 'RC9', " + std::to_string(c.should) + ", " +
        std::to_string(c.should2) + ", " + std::to_string(c.already) + ", " +
        std::to_string(c.already2) + ")");
  }
  // RC9 needs a master row with the tag C, or the window would refuse it as a customer before
  // reading any items.
  sql("insert into t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag) "
      "values ('RC9', 'C')");
  w_finance_bill_receipt& w = open_bill("w_finance_bill_rp");
  w.dw_1().edit(1, "customer_no", "RC9");
  EXPECT_EQ(messages(), Strings{});
  Strings expected;
  for (const Case& c : cases) {
    if (c.line) expected.push_back(c.no);
  }
  // Compares the order too: the accepted numbers stand in the cases in the order in which the
  // window lists them.
  EXPECT_EQ(column(w.dw_2(), "c_receipt_no"), expected);
  // A line starts with nothing paid and a discount of 1, which means no reduction. The user or the
  // header total fills the amount later.
  EXPECT_EQ(column(w.dw_2(), "c_bill_sum"), Strings(expected.size(), "0"));
  EXPECT_EQ(column(w.dw_2(), "c_discount"), Strings(expected.size(), "1"));
}

// A franchise branch: a row of property "0" whose trade type is "2" or null.
TEST_F(ReceiptBillTest, FranchiseBranches) {
  const char* kRefused = "收款单中只能选择或者输入已经存在的加盟分店！";
  const char* kNoItems = "您和此单位没有帐款信息，或你们的往来账已平衡！";
  struct Case {
    const char* code;
    const char* message;  // "" for none
    const char* stored;
    long lines;
  };
  // The stored value tells the two failures apart: a refused branch leaves an empty string, while
  // a valid branch without items leaves null.
  const Case cases[] = {
      {"R1", "", "R1", 2},          // trade type "2"
      {"R2", "", "R2", 1},          // a null trade type
      {"R3", kRefused, "", 0},      // property "1", with items of its own
      {"04", kRefused, "", 0},      // property "0", trade type "1"
      {"03", kRefused, "", 0},      // property "2"
      {"R9", kNoItems, "null", 0},  // a franchise branch without items
  };
  sql("insert into t_base_branch_message (c_branch_no, c_branch_name, property, c_trade_type) "
      "values ('R9', '加盟新店', '0', '2')");
  // Each code gets a window of its own, so lines and a header left by the case before cannot
  // satisfy the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    w_finance_bill_receipt& w = open_bill("w_finance_bill_zp");
    w.dw_1().edit(1, "c_branch_no", c.code);
    // The first character is zero for an empty text, which stands for no message expected.
    EXPECT_EQ(messages(), *c.message ? Strings{c.message} : Strings{});
    EXPECT_EQ(cell(w.dw_1(), 1, "c_branch_no"), c.stored);
    EXPECT_EQ(w.dw_2().dw().rowcount(), c.lines);
    m_rt->close(w);
  }
}

TEST_F(ReceiptBillTest, DiscountCheck) {
  const char* kRefused = "折扣必须是数字，而且应该大于 0 小于等于 1 。";
  struct Case {
    const char* typed;
    bool refused;
    const char* kept;
  };
  // The accepted range is above 0 up to and including 1. Blanks around a number are dropped, so '
  // 0.5 ' is kept as 0.5.
  const Case cases[] = {{"0", true, "1"},  {"-0.5", true, "1"},     {"1.5", true, "1"},
                        {"1", false, "1"}, {"0.25", false, "0.25"}, {" 0.5 ", false, "0.5"}};
  w_finance_bill_receipt& w = open_bill("w_finance_bill_rp");
  w.dw_1().edit(1, "customer_no", "RC02");
  // The amount is typed before the discounts, so the last check of each case can show that a
  // changed discount leaves the native amount at 100.
  w.dw_2().edit(1, "c_bill_sum", "100");
  messages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Sets a valid value other than 1 first. A refused entry must then read 1, which proves that
    // the discount is reset rather than left at its previous 0.75.
    w.dw_2().edit(1, "c_discount", "0.75");
    w.dw_2().edit(1, "c_discount", c.typed);
    EXPECT_EQ(messages(), c.refused ? Strings{kRefused} : Strings{});
    EXPECT_EQ(cell(w.dw_2(), 1, "c_discount"), c.kept);
    EXPECT_EQ(cell(w.dw_2(), 1, "c_bill_sum_native"), "100");
  }
}

// The customer list shows the customers settled at the login branch, the
// branch quoted into the filter; the internal bill filters nothing.
TEST_F(ReceiptBillTest, ListFilters) {
  // The child list is asked for again after every opening, because each window has its own.
  auto child_of = [](w_finance_bill_receipt& w, const char* column) {
    host::dw::DataWindow* child = nullptr;
    EXPECT_EQ(w.dw_1().dw().getchild(column, child), 1);
    return child;
  };
  struct Case {
    const char* branch;
    const char* version;
    const char* filter;
    long pay_ways;
  };
  // Only the customer bill shortens the payment ways by version: ten in version 1 and four in
  // versions 2 and 3. The last case has a quote in the branch number, which must appear as ~'
  // inside the filter, the DataWindow's escape for it.
  const Case cases[] = {
      {"01", "1", "c_settle_branch='01'", 10},
      {"01", "3", "c_settle_branch='01'", 4},
      {"01", "2", "c_settle_branch='01'", 4},
      {"0'1", "1", "c_settle_branch='0~'1'", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.branch) + " version " + c.version);
    // The globals are set before the windows open, since the lists are already filtered when
    // opening returns.
    host::gvar.g_branch_no = c.branch;
    host::gs_version_type = c.version;
    w_finance_bill_receipt& rp = open_bill("w_finance_bill_rp");
    host::dw::DataWindow* customers = child_of(rp, "customer_no");
    EXPECT_EQ(customers->describe("datawindow.table.filter"), c.filter);
    for (int64_t r = 1; r <= customers->rowcount(); ++r) {
      EXPECT_EQ(customers->item_text(r, "c_settle_branch"), c.branch);
    }
    // No customer is settled at 0'1, so its list must be empty. That also keeps the loop above
    // from passing unnoticed for 01 with no rows to look at.
    EXPECT_EQ(customers->rowcount() > 0, std::string(c.branch) == "01");
    EXPECT_EQ(child_of(rp, "c_pay_way")->rowcount(), c.pay_ways);
    m_rt->close(rp);
    w_finance_bill_receipt& zp = open_bill("w_finance_bill_zp");
    EXPECT_EQ(child_of(zp, "c_pay_way")->rowcount(), 10);
    // No row in the filter buffer means that the branch list hides nothing, whatever the login
    // branch is.
    EXPECT_EQ(child_of(zp, "c_branch_no")->filteredcount(), 0);
    m_rt->close(zp);
  }
  // These are globals and not part of a window, so the values are put back for whatever runs next.
  host::gs_version_type = "1";
  host::gvar.g_branch_no = "01";
}

// The customer bill keeps the settlement bills' toolbar; the internal bill
// the ancestor's.
TEST_F(ReceiptBillTest, ToolbarByClass) {
  w_finance_bill_receipt& rp = open_bill("w_finance_bill_rp");
  EXPECT_EQ(rp.dw_toolbar().im_toolbar, "m_parent_bill_sp");
  m_rt->close(rp);
  w_finance_bill_receipt& zp = open_bill("w_finance_bill_zp");
  EXPECT_EQ(zp.dw_toolbar().im_toolbar, "m_parent_bill");
  m_rt->close(zp);
}

// The approval statement as the ancestor receives it.
class ApprovalCapture : public w_finance_bill_receipt {
 public:
  explicit ApprovalCapture(const ReceiptVariant& v) : w_finance_bill_receipt(v) {}
  // Keeps a copy and then passes the statement on, so the approval really runs and the test can
  // also look at the stored row.
  int wf_approve_sheet(const std::optional<host::ApprovalUpdate>& statement) override {
    captured = statement;
    return w_finance_bill_receipt::wf_approve_sheet(statement);
  }
  // Stays empty until an approval reaches the override, which is why the test asserts it before
  // reading from it.
  std::optional<host::ApprovalUpdate> captured;
};

TEST_F(ReceiptBillTest, ApprovalStatement) {
  for (const char* cls : {"w_finance_bill_rp", "w_finance_bill_zp"}) {
    // Registers the capturing class under the real names, which must happen before a window is
    // opened. The factory may keep the variant by reference because the variants live in a static
    // table.
    m_rt->classes().add(cls, "w_parent_bill",
                        [cls] { return std::make_unique<ApprovalCapture>(receipt_variant(cls)); });
  }
  auto& w = open<ApprovalCapture>("w_finance_bill_rp", "RP012612010001");
  // The answer is queued first because the confirmation is asked while the event runs; 1 stands
  // for yes.
  services().queue_answer(1);
  w.trigger_event("ue_approve");
  ASSERT_TRUE(w.captured);
  EXPECT_TRUE(w.captured->bound);
  // The last condition skips a bill that already has the tag, so a second approval changes no row.
  // The null test is needed because in SQL a null tag is neither equal nor unequal to the new one.
  EXPECT_EQ(w.captured->sql,
            "update t_finance_recpay_master set c_approve_tag = :tag, c_affirm_man = :operid, "
            "c_work_date = :work_date where c_bill_no = :bill_no and "
            "(c_approve_tag <> :tag or c_approve_tag is null)");
  using host::sql::SqlValue;
  // The tag appears three times in the statement but is passed once: the values follow the order
  // in which the names first occur.
  EXPECT_EQ(w.captured->params, (host::sql::Params{SqlValue::text("1"), SqlValue::text("0012"),
                                                   SqlValue::text("2026-12-14 10:00:00"),
                                                   SqlValue::text("RP012612010001")}));
  EXPECT_EQ(query("select c_approve_tag from t_finance_recpay_master where c_bill_no = "
                  "'RP012612010001'"),
            "1");
  m_rt->close(w);
  auto& z = open<ApprovalCapture>("w_finance_bill_zp", "ZP012612010001");
  services().queue_answer(1);
  z.trigger_event("ue_approve");
  ASSERT_TRUE(z.captured);
  ASSERT_EQ(z.captured->params.size(), 4u);
  // Index 3 is the bill number, the last of the four values, and must be that of the second bill
  // and not of the first.
  EXPECT_EQ(z.captured->params[3], SqlValue::text("ZP012612010001"));
}

// The internal receipt's master starts a bill of its kind, and the bill list
// of both windows keeps them apart by kind.
TEST_F(ReceiptBillTest, InternalMasterAndBillListAsRegistered) {
  // A bare data store without a window shows that the kind ZP comes from the layout's own initial
  // value.
  host::dw::DataStore zp("dw_finance_zp_master");
  ASSERT_EQ(zp.insertrow(0), 1);
  EXPECT_EQ(zp.item_text(1, "c_convert_no"), "ZP");
  host::testing::expect_layout_shape(
      "dw_finance_recpay_master_grid", "as_appr_flag adt_from adt_to as_convert_no",
      "c_bill_no c_supplierclient_no c_branch_no c_settle_date c_bill_sum c_affirm_man "
      "c_operation_id c_work_date c_operation_date c_approve_tag c_convert_no",
      "t_finance_recpay_master");
}

}  // namespace
}  // namespace fin::receivables
