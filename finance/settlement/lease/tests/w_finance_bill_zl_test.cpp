// The counter-lease window where a scenario cannot look: the text of a
// failed read, and a stored bill's header read column for column.
#include "finance/settlement/lease/w_finance_bill_zl.h"

#include <gtest/gtest.h>

#include "finance/module.h"
#include "finance/settlement/tests/window_session.h"

namespace fin::settlement {
namespace {

class LeaseWindow : public test_support::WindowSession {
 protected:
  LeaseWindow() : WindowSession("lease", fill_finance_demo_rows, register_finance_windows) {}
};

TEST_F(LeaseWindow, FailedReadIsReportedNotTakenForNoSales) {
  auto& w = open<w_finance_bill_zl>("w_finance_bill_zl");
  w.dw_1().edit(1, "c_counter_id", "Z101");
  w.dw_1().edit(1, "c_start_date", "2026-11-01");
  w.dw_1().edit(1, "c_end_date", "2026-11-03");
  sql("insert into t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
      "c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_entry_counter, item_c_supplier_tag) "
      "values ('690000000009', '2026-11-02 00:00:00', '01', 1, 0, 0, 'x', 0, 0, 'Z101', 'D')");
  messages();
  w.trigger_event("ue_generate");
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("错误代码：", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("\r\n错误信息："), std::string::npos) << shown[0];
  // One blank line, and no sales, rate or rent written.
  EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
  EXPECT_EQ(cell(w.dw_2(), 1, "c_entry_no"), "null");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sale_amount"), "null");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sale_rate"), "null");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "null");
}

TEST_F(LeaseWindow, StoredBillReadsEveryColumnInItsPlace) {
  auto& w = open<w_finance_bill_zl>("w_finance_bill_zl", "ZL012611050001");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_counter_id"), "Z101");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_compact_no"), "HT101");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "R101");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_operation_id"), "0012");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_fixed_rent"), "50");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "200");
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace fin::settlement
