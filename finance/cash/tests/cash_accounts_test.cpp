// The cash accounts window as an operator at a branch sees it: every branch
// browsable, nothing changeable on screen.
#include <gtest/gtest.h>

#include "finance/cash/accounts/w_finance_account_message.h"
#include "finance/cash/cash_demo_rows.h"
#include "finance/cash/cash_record.h"
#include "finance/testing/window_session.h"

namespace fin::cash {
namespace {

using test_support::WindowSession;

class CashAccountsTest : public WindowSession {
 protected:
  CashAccountsTest()
      : WindowSession("cash_accounts", &fill_cash_demo_rows, &register_account_window) {}
};

TEST_F(CashAccountsTest, BranchOperatorBrowsesEveryBranchButChangesNothing) {
  struct Case {
    const char* id;
    bool at_branch;
    bool shown;
    const char* readonly;
  } cases[] = {{"head office", false, true, "no"}, {"branch", true, false, "yes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    host::gvar.is_branch = c.at_branch;
    auto& w = open<w_finance_account_message>("w_finance_account_message");
    for (const char* item : {"增加", "删除", "保存"}) {
      EXPECT_EQ(w.dw_toolbar->of_get_property(item, "visible"), c.shown) << item;
    }
    EXPECT_EQ(w.dw_1->describe("datawindow.readonly"), c.readonly);
    // The first item below the root is "[ALL]所有机构"; the branches follow.
    const std::vector<long> items = w.tv_1->children_of(w.tv_1->children_of(0).front());
    host::TreeViewItem item;
    ASSERT_EQ(w.tv_1->getitem(items.back(), item), 1);
    EXPECT_EQ(item.label, "[04]加盟二店");
    w.tv_1->selectitem(items.back() - 2);
    EXPECT_EQ(w.dw_1->dw().rowcount(), 2);  // branch 02: 02 and 020
    EXPECT_EQ(w.uo_statusbar->text(2), "记录数：2");
    m_rt->close(w);
  }
}

}  // namespace
}  // namespace fin::cash
