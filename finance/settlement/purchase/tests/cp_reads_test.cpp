// The purchase window's database reads at their edges: codes matched
// literally, failed reads told apart from the end of the rows, quotes in
// codes, and the lines from daily sales.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "finance/settlement/purchase/tests/purchase_fixture.h"

namespace fin::settlement::cp_test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

class PurchaseReads : public PurchaseSession {};

TEST_F(PurchaseReads, LedgerCodesMatchLiterally) {
  // "Q_07" must not list the items of "QA07", nor branch "0_" those of "01".
  for (const char* values : {"('RO010000009001', 'QA07', 10)", "('RO010000009002', 'Q_07', 20)"}) {
    ASSERT_EQ(m_tx.execute(std::string("insert into t_finance_recpay_seq (c_receipt_no, "
                                       "c_supplierclient_no, c_should_sum) values ") +
                           values),
              0)
        << m_tx.sqlerrtext();
  }
  ASSERT_EQ(m_tx.execute("update t_finance_recpay_seq set c_branch_no = '01', c_acc_date = "
                         "'2026-11-01 00:00:00', c_should_sum2 = 0, c_already_sum = 0, "
                         "c_already_sum2 = 0 where c_receipt_no like 'RO01000000900%'"),
            0);
  ASSERT_EQ(m_tx.execute("insert into t_base_suppliercust_message (c_supplierclient_no, "
                         "c_supplierclient_tag) values ('Q_07', 'S')"),
            0)
      << m_tx.sqlerrtext();
  m_tx.commit();
  w_finance_bill_cp& w = open_bill();
  w.dw_1().setitem(1, "c_supplier_no", host::dw::Item("Q_07"));
  w.trigger_event("ue_generate");
  ASSERT_EQ(w.dw_2().dw().rowcount(), 1);
  EXPECT_EQ(cell(w.dw_2(), 1, "c_receipt_no"), "RO010000009002");
  messages();
  w.dw_1().setitem(1, "c_branch_no", host::dw::Item("0_"));
  w.trigger_event("ue_generate");
  EXPECT_THAT(messages(), ElementsAre("您和此单位没有帐款信息，或你们的往来账已平衡！"));
  // "ALL" still lists every branch, a blank branch too.
  w.dw_1().setitem(1, "c_supplier_no", host::dw::Item("P001"));
  w.dw_1().setitem(1, "c_branch_no", host::dw::Item("ALL"));
  w.trigger_event("ue_generate");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 4);
}

// A supplier of many items, a few of whose numbers are longer than a
// column holds (another program's rows): each item becomes its own line,
// its amount with it, whatever lines came before it.
TEST_F(PurchaseReads, ManyItemsEachBecomeTheirOwnLineWhateverTheLengthOfTheirTexts) {
  std::map<std::string, std::string> due;  // a line's number and its amount
  for (int k = 1; k <= 100; ++k) {
    std::string no = "RQ" + std::to_string(100000 + k);
    if (k % 10 == 3) no += std::string(k == 53 ? 9000 : 3000, static_cast<char>('a' + k % 26));
    due[no] = std::to_string(k);
    ASSERT_EQ(m_tx.execute("insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, "
                           "c_branch_no, c_acc_date, c_should_sum, c_should_sum2, c_already_sum, "
                           "c_already_sum2) values ('" +
                           no + "', 'Q_08', '01', '2026-11-01 00:00:00', " + std::to_string(k) +
                           ", 0, 0, 0)"),
              0)
        << m_tx.sqlerrtext();
  }
  ASSERT_EQ(m_tx.execute("insert into t_base_suppliercust_message (c_supplierclient_no, "
                         "c_supplierclient_tag) values ('Q_08', 'S')"),
            0);
  m_tx.commit();
  w_finance_bill_cp& w = open_bill();
  w.dw_1().setitem(1, "c_supplier_no", host::dw::Item("Q_08"));
  w.trigger_event("ue_generate");
  ASSERT_EQ(w.dw_2().dw().rowcount(), 100);
  std::map<std::string, std::string> listed;
  for (long r = 1; r <= 100; ++r)
    listed[cell(w.dw_2(), r, "c_receipt_no")] = cell(w.dw_2(), r, "c_should_sum");
  EXPECT_TRUE(listed == due);
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "5050");  // 1 + 2 + … + 100
}

TEST_F(PurchaseReads, AFailedLedgerReadIsReportedAndLeavesTheTotals) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  messages();
  m_tx.execute("alter table t_finance_recpay_seq rename to t_finance_recpay_seq_gone");
  m_tx.commit();
  w.trigger_event("ue_generate");
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(shown[0], StartsWith("错误代码："));
  EXPECT_THAT(shown[0], ::testing::HasSubstr("\r\n错误信息："));
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "1700");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_dct_amount"), "34");
}

TEST_F(PurchaseReads, QuotesInCodesStayInsideTheirLiterals) {
  w_finance_bill_cp& w = open_bill();
  EXPECT_EQ(w.wf_textset("c_supplier_no", std::string("P001' or '1'='1")), "2");
  EXPECT_EQ(w.wf_textset("c_supplier_no", std::string(" ")), "2");
  EXPECT_EQ(w.wf_textset("c_branch_no", std::string("01")), "1");  // skipped on this bill
  EXPECT_EQ(w.dw_1().edit(1, "c_supplier_no", "P001'--"), host::EditResult::refused);
  EXPECT_THAT(messages(), ElementsAre("该供应商编码不存在"));
}

TEST_F(PurchaseReads, DailySalesLinesAndTheirFailure) {
  w_finance_bill_cp& w = open_bill();
  auto& master = w.dw_1();
  master.setitem(1, "c_supplier_no", host::dw::Item("P006"));
  master.setitem(1, "c_start_date", host::dw::Item(*host::dw::CellDateTime::parse("2026-11-01")));
  master.setitem(1, "c_end_date", host::dw::Item(*host::dw::CellDateTime::parse("2026-11-30")));
  w.wf_select_ac_data();
  EXPECT_THAT(messages(), ElementsAre("账款生成完毕!"));
  EXPECT_EQ(w.dw_2().dw().rowcount(), 3);
  EXPECT_EQ(cell(w.dw_2(), 1, "c_branch_no"), "01");
  // Three days of 2 + 3 + 1 pieces at 10; the line layout has no total, so
  // the header takes the lines' own sum.
  EXPECT_EQ(cell(master, 1, "c_sum_amount"), "180");
  EXPECT_EQ(cell(master, 1, "c_withtax_sum"), "180");
  EXPECT_EQ(cell(master, 1, "c_get_sum"), "0");

  master.setitem(1, "c_end_date", host::dw::Item(*host::dw::CellDateTime::parse("2026-10-31")));
  master.setitem(1, "c_start_date", host::dw::Item(*host::dw::CellDateTime::parse("2026-10-01")));
  w.wf_select_ac_data();
  EXPECT_THAT(messages(), ElementsAre("该供应商在结算区间[2026-10-01至2026-10-31]没有销售数据!"
                                      "请重新选择合适的供应商或结算区间!"));
  EXPECT_EQ(w.dw_2().dw().rowcount(), 1);

  // A failed read is not "no rows": the error is shown and no totals or
  // completion follow.
  master.setitem(1, "c_sum_amount", host::dw::Item(host::dw::CellDecimal::from_int(77)));
  m_tx.execute("alter table t_da_jxc_daysum rename to t_da_jxc_daysum_gone");
  m_tx.commit();
  w.wf_select_ac_data();
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(shown[0], StartsWith("错误代码："));
  EXPECT_EQ(cell(master, 1, "c_sum_amount"), "77");

  // The recomputation from the deduction.
  master.setitem(1, "c_sum_amount", host::dw::Item(host::dw::CellDecimal::from_int(500)));
  master.setitem(1, "c_get_sum_sub1", host::dw::Item(host::dw::CellDecimal::from_int(120)));
  w.wf_recompute_amt();
  EXPECT_EQ(cell(master, 1, "c_get_sum"), "120");
  EXPECT_EQ(cell(master, 1, "c_sub_sum"), "380");
}

}  // namespace
}  // namespace fin::settlement::cp_test
