// The cash income and expense windows: what a failed deletion of zero lines
// leaves, and that approving from the browse page never changes the bill of
// the entry page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "finance/cash/bills/w_finance_bill_cash.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/settlement/tests/window_session.h"

namespace fin::cash {
namespace {

using settlement::test_support::WindowSession;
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

TEST_F(CashBillTest, ExpenseWindowTakesItsOwnObjectsAndPlacement) {
  auto& w = open<w_finance_bill_cash>("w_finance_bill_ao", "AO012612030001");
  EXPECT_EQ(w.title, "现金支出单");
  EXPECT_THAT(column(*w.dw_2, "c_fee_code"), ElementsAre("03"));
  EXPECT_EQ(w.dw_1->y, 164);
  EXPECT_EQ(w.dw_1->height, 736);
}

}  // namespace
}  // namespace fin::cash
