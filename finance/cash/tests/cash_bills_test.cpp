// The cash income and expense windows: what a failed deletion of zero lines
// leaves, that approving from the browse page never changes the bill of
// the entry page, and what their print carries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "finance/cash/bills/w_finance_bill_cash.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/cash/cash_record.h"
#include "finance/testing/window_session.h"

namespace fin::cash {
namespace {

using test_support::WindowSession;
using ::testing::ElementsAre;

class CashBillTest : public WindowSession {
 protected:
  CashBillTest() : WindowSession("cash_bills", &fill_cash_demo_rows, &register_cash_bill_windows) {}
};

TEST_F(CashBillTest, FailedZeroLineDeletionIsRolledBackAndReportedWithItsStatus) {
  sql("CREATE TRIGGER keep_lines BEFORE DELETE ON t_finance_cash_detail "
      "BEGIN SELECT RAISE(ABORT, 'lines are kept'); END");
  auto& w = open<w_finance_bill_cash>("w_finance_bill_ai", "AI012612020001");
  messages();
  services().queue_answer("yes");
  w.trigger_event("ue_approve");
  const std::vector<std::string> shown = messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], zero_lines_question());
  EXPECT_THAT(shown[1], ::testing::StartsWith("错误代码：-1\n\n错误信息："));
  EXPECT_THAT(shown[1], ::testing::HasSubstr("lines are kept"));
  // Nothing went: not the lines in the window, not the bill's state.
  EXPECT_EQ(w.dw_2->dw().rowcount(), 2);
  EXPECT_EQ(query("select count(*) from t_finance_cash_detail where c_bill_no = 'AI012612020001'"),
            "2");
  EXPECT_EQ(query("select c_approve_tag from t_finance_cash_master where c_bill_no = "
                  "'AI012612020001'"),
            "0");
}

TEST_F(CashBillTest, BrowsePageApprovalLeavesTheEntryPageBill) {
  struct Case {
    const char* id;
    std::vector<const char*> answers;  // to the zero-line question, then the approval's
    const char* tag;                   // of the listed bill afterwards
  } cases[] = {{"refused by No", {"no"}, "0"}, {"approved", {"yes", "yes"}, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto& w = open<w_finance_bill_cash>("w_finance_bill_ai", "AI012612140009");
    messages();
    w.is_sheetno = "AI-ENTRY";
    w.tab_1->selecttab(2);
    w.dw_find->dw().setitem(1, "date_from", host::Value("2026-12-02"));
    w.dw_find->trigger_event("buttonclicked");
    ASSERT_EQ(cell(*w.dw_browse_up, 1, "c_bill_no"), "AI012612020001");
    for (const char* answer : c.answers) services().queue_answer(answer);
    w.trigger_event("ue_approve");
    EXPECT_EQ(services().pending_answers(), 0u);
    EXPECT_EQ(w.is_sheetno, "AI-ENTRY");
    EXPECT_EQ(query("select c_approve_tag from t_finance_cash_master where c_bill_no = "
                    "'AI012612020001'"),
              c.tag);
    m_rt->close(w);
  }
}

// On paper the bill: each looked-up name right after its code under the
// code's label (not at the end of the header), then the category lines with
// their total under its label, the amount these headers do not show, every
// amount in the money format.
TEST_F(CashBillTest, PrintPutsEachNameBesideItsCodeAndTheLinesUnderTheHeader) {
  struct Case {
    const char* window;
    const char* bill;
    const char* account_label;
    std::vector<std::string> amounts;
    const char* total;
  } cases[] = {{"w_finance_bill_ai", "AI012612010001", "收入帐户：", {"100.00", "50.00"}, "150.00"},
               {"w_finance_bill_ao", "AO012612030001", "支出帐户：", {"30.00"}, "30.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    auto& w = open<w_finance_bill_cash>(c.window, c.bill);
    w.trigger_event("ue_print");
    ASSERT_FALSE(services().print_requests().empty());
    const host::svc::PrintRequest& p = services().print_requests().back();
    auto at = [](const std::vector<std::string>& columns, const char* name) {
      return std::find(columns.begin(), columns.end(), name) - columns.begin();
    };
    const auto account = at(p.columns, "c_account_no");
    const auto party = at(p.columns, "c_supplierclient_no");
    ASSERT_LT(static_cast<std::size_t>(account + 1), p.columns.size());
    ASSERT_LT(static_cast<std::size_t>(party + 1), p.columns.size());
    EXPECT_EQ(p.columns[static_cast<std::size_t>(account + 1)], "t_account_no_t");
    EXPECT_EQ(p.headings[static_cast<std::size_t>(account + 1)], c.account_label);
    EXPECT_EQ(p.columns[static_cast<std::size_t>(party + 1)], "t_supcust_t");
    EXPECT_EQ(p.headings[static_cast<std::size_t>(party + 1)], "往来单位：");

    ASSERT_EQ(p.parts.size(), 1u);
    const host::svc::PrintRequest& lines = p.parts.front();
    const auto sum = static_cast<std::size_t>(at(lines.columns, "c_fee_sum"));
    ASSERT_LT(sum, lines.columns.size());
    std::vector<std::string> amounts;
    for (const auto& row : lines.rows) amounts.push_back(row[sum]);
    EXPECT_EQ(amounts, c.amounts);
    ASSERT_EQ(lines.summary.size(), 1u);
    EXPECT_EQ(lines.summary[0][sum], c.total);
    m_rt->close(w);
  }
}

TEST_F(CashBillTest, ExpenseWindowTakesItsOwnObjectsAndPlacement) {
  auto& w = open<w_finance_bill_cash>("w_finance_bill_ao", "AO012612030001");
  EXPECT_EQ(w.title, "现金支出单");
  EXPECT_THAT(column(*w.dw_2, "c_fee_code"), ElementsAre("03"));
  EXPECT_EQ(w.dw_1->y, 164);
  EXPECT_EQ(w.dw_1->height, 736);
}

}  // namespace
}  // namespace fin::cash
