// The counter-lease window where a scenario cannot look: the text of a
// failed read, and a stored bill's header read column for column.
#include "finance/settlement/lease/w_finance_bill_zl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "finance/host/sql/transaction.h"
#include "finance/module.h"
#include "finance/testing/window_session.h"

namespace fin::settlement {
namespace {

// Runs the lease window against a database filled with the finance demo rows. The tests type into
// the header in dw_1 or open a stored bill, trigger the window's events, and then check the cells,
// the sales lines in dw_2, the messages and the stored rows. For the approval, an observer on the
// transaction also captures the statement with its bound values.
class LeaseWindow : public test_support::WindowSession {
 protected:
  LeaseWindow() : WindowSession("lease", fill_finance_demo_rows, register_finance_windows) {}
};

TEST_F(LeaseWindow, FailedReadIsReportedNotTakenForNoSales) {
  auto& w = open<w_finance_bill_zl>("w_finance_bill_zl");
  w.dw_1().edit(1, "c_counter_id", "Z101");
  w.dw_1().edit(1, "c_start_date", "2026-11-01");
  w.dw_1().edit(1, "c_end_date", "2026-11-03");
  // The row fits the counter, the period and the tag 'D', and its c_other1 is left null, which
  // kLeaseDailySalesSql accepts. So the read reaches the 'x' in c_so_sum, which is no number.
  sql("insert into t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, c_so_qty, "
      "c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_entry_counter, item_c_supplier_tag) "
      "values ('690000000009', '2026-11-02 00:00:00', '01', 1, 0, 0, 'x', 0, 0, 'Z101', 'D')");
  // Drops whatever was shown before, so the count below covers ue_generate alone.
  messages();
  w.trigger_event("ue_generate");
  const auto shown = messages();
  // Fatal on a mismatch, since the next lines index shown[0].
  ASSERT_EQ(shown.size(), 1u);
  // rfind from position 0 matches only at the start of the text, so this is a prefix test.
  EXPECT_EQ(shown[0].rfind("错误代码：", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("\r\n错误信息："), std::string::npos) << shown[0];
  // One blank line, and no sales, rate or rent written.
  EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
  EXPECT_EQ(cell(w.dw_2(), 1, "c_entry_no"), "null");
  // Null and not 0: a zero would look like a period that was read and had no sales.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sale_amount"), "null");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sale_rate"), "null");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "null");
}

TEST_F(LeaseWindow, StoredBillReadsEveryColumnInItsPlace) {
  auto& w = open<w_finance_bill_zl>("w_finance_bill_zl", "ZL012611200001");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_counter_id"), "Z101");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_compact_no"), "HT101");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "R101");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_operation_id"), "0012");
  // The demo row stores 0 just before the fixed rent and 1200 just after it, so a read shifted by
  // one column would not give 50.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_fixed_rent"), "50");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "200");
  EXPECT_TRUE(messages().empty());
}

// The item read for a line serves the following lines of the same item
// only: a missing item's lines are blank, never named after the item before.
TEST_F(LeaseWindow, EachLineNamesItsOwnItem) {
  // ZT0002 is left out on purpose: it has sales below but no item row.
  sql("insert into t_base_entry_message (c_entry_no, c_entry_name, c_entry_subno) values "
      "('ZT0001', '甲品', 'S1'), ('ZT0003', '丙品', 'S3')");
  // The lease demo sales of Z101 lie in October and November 2026, so days in March 2025 keep them
  // out of this bill.
  for (const char* row : {"'ZT0001', '2025-03-01 00:00:00'", "'ZT0001', '2025-03-02 00:00:00'",
                          "'ZT0002', '2025-03-01 00:00:00'", "'ZT0002', '2025-03-02 00:00:00'",
                          "'ZT0003', '2025-03-01 00:00:00'"}) {
    sql(std::string("insert into t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, "
                    "c_so_qty, c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, c_entry_counter, "
                    "item_c_supplier_tag) values (") +
        row + ", '01', 1, 0, 0, 10, 0, 0, 'Z101', 'D')");
  }
  auto& w = open<w_finance_bill_zl>("w_finance_bill_zl");
  w.dw_1().edit(1, "c_counter_id", "Z101");
  w.dw_1().edit(1, "c_start_date", "2025-03-01");
  w.dw_1().edit(1, "c_end_date", "2025-03-02");
  w.trigger_event("ue_generate");
  EXPECT_EQ(column(w.dw_2(), "c_entry_no"),
            (std::vector<std::string>{"ZT0001", "ZT0001", "ZT0002", "ZT0002", "ZT0003"}));
  // ZT0002 sits between two known items: a name carried over would show 甲品 on its lines, and
  // ZT0003 shows that the lookup works again after a miss.
  EXPECT_EQ(column(w.dw_2(), "c_entry_name"),
            (std::vector<std::string>{"甲品", "甲品", "", "", "丙品"}));
  EXPECT_EQ(column(w.dw_2(), "c_entry_subno"),
            (std::vector<std::string>{"S1", "S1", "", "", "S3"}));
}

// Keeps the statements that change rows, each with its bound values.
struct Writes : host::sql::TransactionObserver {
  struct Write {
    std::string sql;
    host::sql::Params params;
  };
  std::vector<Write> writes;
  // The text arrives as a view, so it is copied to outlast the call.
  void statement(StatementKind kind, std::string_view text, const host::sql::Params& params,
                 const host::sql::SqlStatus&, long) override {
    if (kind == StatementKind::execute) writes.push_back({std::string(text), params});
  }
  void commit(const host::sql::SqlStatus&) override {}
  void rollback(const host::sql::SqlStatus&) override {}
  void independent_write(std::string_view, const host::sql::Params&, const host::sql::SqlStatus&,
                         bool) override {}
};

// The approval sets the approve tag, the approver and the work date of that
// bill, guarded against a second approval, and leaves the settle date alone.
TEST_F(LeaseWindow, ApprovalStatementSetsNoSettleDate) {
  auto& w = open<w_finance_bill_zl>("w_finance_bill_zl", "ZL012611200001");
  // Attached only after the window is open, so writes made while opening are not recorded.
  Writes writes;
  m_tx.set_observer(&writes);
  // Queued before the event, so that the answer is waiting when the approval asks.
  services().queue_answer(1);
  w.trigger_event("ue_approve");
  // Detached before writes goes out of scope, because m_tx belongs to the fixture and outlives it.
  m_tx.set_observer(nullptr);
  // Compared as exact text, so even a change of spacing in the statement fails here. The "is null"
  // half matters because null <> '1' is not true in SQL: without it a bill with a null tag would
  // never be updated.
  const std::string expected =
      "update t_finance_recpay_zl_master set c_approve_tag = :tag, c_affirm_man = :operid, "
      "c_work_date = :work_date where c_bill_no = :bill_no and "
      "(c_approve_tag <> :tag or c_approve_tag is null)";
  const auto approval =
      std::find_if(writes.writes.begin(), writes.writes.end(),
                   [&](const Writes::Write& write) { return write.sql == expected; });
  // Must be fatal, as approval is dereferenced next; on failure the first recorded write is
  // printed.
  ASSERT_NE(approval, writes.writes.end())
      << (writes.writes.empty() ? std::string("no write") : writes.writes.front().sql);
  using host::sql::SqlValue;
  // Four values for five placeholders: :tag occurs twice but is bound once, and the values follow
  // the order in which the names first appear.
  EXPECT_EQ(approval->params, (host::sql::Params{SqlValue::text("1"), SqlValue::text("0012"),
                                                 SqlValue::text("2026-12-14 10:00:00"),
                                                 SqlValue::text("ZL012611200001")}));
  // The bill starts with tag '0', so the guard lets the update through and the stored tag becomes
  // '1'.
  EXPECT_EQ(query("select c_approve_tag from t_finance_recpay_zl_master where c_bill_no = "
                  "'ZL012611200001'"),
            "1");
}

}  // namespace
}  // namespace fin::settlement
