// The fee bill windows on the demo database.
#include "finance/fees/fee_bill.h"

#include <gtest/gtest.h>

#include "finance/fees/fee_demo_rows.h"
#include "finance/settlement/tests/window_session.h"

namespace fin::fees {
namespace {

class FeeBillTest : public settlement::test_support::WindowSession {
 protected:
  FeeBillTest() : WindowSession("fees", fill_fee_demo_rows, register_fee_windows) {}
  w_finance_bill_fee& open_fee(const std::string& cls, const std::string& parm = "") {
    return open<w_finance_bill_fee>(cls, parm);
  }
};

TEST_F(FeeBillTest, OpensEachClass) {
  for (const char* cls :
       {"w_finance_bill_cg", "w_finance_bill_fc", "w_finance_bill_fg", "w_finance_bill_ng"}) {
    SCOPED_TRACE(cls);
    w_finance_bill_fee& w = open_fee(cls);
    EXPECT_EQ(w.dw_1().dw().rowcount(), 1);
    EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
    EXPECT_TRUE(messages().empty());
  }
}

}  // namespace
}  // namespace fin::fees
