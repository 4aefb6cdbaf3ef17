// The receipt bill windows on the demo database.
#include "finance/receivables/receipt_bill.h"

#include <gtest/gtest.h>

#include "finance/receivables/receipt_demo_rows.h"
#include "finance/settlement/tests/window_session.h"

namespace fin::receivables {
namespace {

using Strings = std::vector<std::string>;

class ReceiptBillTest : public settlement::test_support::WindowSession {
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
  for (const char* cls : {"w_finance_bill_rp", "w_finance_bill_zp"}) {
    SCOPED_TRACE(cls);
    const bool rp = std::string(cls) == "w_finance_bill_rp";
    if (rp) {
      sql("insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_should_sum, "
          "c_should_sum2, c_already_sum, c_already_sum2) values ('SO012612309999', 'RC01', 'x', "
          "0, 0, 0)");
    } else {
      sql("insert into t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
          "c_should_sum, c_already_sum) values ('DOR12612309999', 'R1', 1, 'x', 0)");
    }
    w_finance_bill_receipt& w = open_bill(cls);
    w.dw_1().edit(1, rp ? "customer_no" : "c_branch_no", rp ? "RC01" : "R1");
    const Strings shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("错误代码：", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("\r\n错误信息："), std::string::npos) << shown[0];
    EXPECT_EQ(w.dw_2().dw().rowcount(), 0);
    EXPECT_EQ(cell(w.dw_1(), 1, rp ? "customer_no" : "c_branch_no"), "null");
    m_rt->close(w);
  }
}

}  // namespace
}  // namespace fin::receivables
