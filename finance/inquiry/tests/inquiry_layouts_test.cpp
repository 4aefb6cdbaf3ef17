// The inquiries' result lists over a small ledger: rows by period, party
// pattern and branch prefix, key amounts, and the columns each list carries.
#include "finance/inquiry/inquiry_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/tests/bill_fixture.h"
#include "finance/host/framework/tests/layout_shape.h"
#include "finance/host/framework/window_record.h"
#include "finance/inquiry/inquiry_record.h"

namespace fin::host::testing {
namespace {

// A fixed small ledger under a scripted session: SetUp writes it once per test, and the tests read
// it back through the registered layouts with a DataStore on the session's connection. The
// expected row counts, group totals and summary totals are worked out over the whole ledger, so a
// row added or redated in SetUp shifts numbers in several tests at once. Tests that need further
// items insert them under parties of their own (S009, C009, branch 90).
class InquiryLayoutsTest : public SessionTest {
 protected:
  // Order matters here: the base session first, then the record that registers the layouts, then
  // the ledger rows. A fatal failure in SetUp keeps the test body from running, so no test reads a
  // half-filled ledger.
  void SetUp() override {
    SessionTest::SetUp();
    // An ASSERT that fails inside the base SetUp returns from that function alone, so control
    // comes back here. Without this check the inserts would go on against a session that was not
    // set up.
    if (HasFatalFailure()) return;
    // Through the record, as the windows' tests install it: the layouts are
    // registered once in the process, whichever test comes first.
    install_record(rt, inquiry::inquiry_record());
    // The names of S001, S002 and branch 01 are not inserted here, yet the tests expect 甲公司, 乙公司
    // and 总店: those rows come from the base session's data. The dates are picked to sit on the
    // edges of September 2009: PI0006 falls one second before it, PI0002 at 18:00 on its last day
    // and PI0003 at the first instant of October. SO0003 and RC0004 lie far ahead so that a list
    // limited to what is due leaves them out.
    const char* statements[] = {
        "insert into t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
        "c_supplier_name, c_supplier_sum) values ('C001', 'C', '丙商店', 1000), "
        "('C002', 'C', '丁商店', 500)",
        "insert into t_base_branch_message (c_branch_no, c_branch_name) values ('02', '二店'), "
        "('10', '十店')",
        // Payables: S001 two open items in September and one in October;
        // S002 one settled and one open in September, one in August.
        "insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
        "c_acc_date, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2, c_order_man) "
        "values "
        "('PI0001', 'S001', '01', '2009-09-05 00:00:00', 100, 0, 30, 20, null), "
        "('PI0002', 'S001', '01', '2009-09-30 18:00:00', 80, 0, 0, 0, null), "
        "('PI0003', 'S001', '01', '2009-10-01 00:00:00', 40, 0, 0, 0, null), "
        "('PI0004', 'S002', '01', '2009-09-10 00:00:00', 60, 0, 60, 0, null), "
        "('PI0005', 'S002', '01', '2009-09-12 00:00:00', 25, 0, 0, 0, null), "
        "('PI0006', 'S002', '01', '2009-08-31 23:59:59', 10, 0, 0, 0, null), "
        // Receivables: one open, one settled, one not yet due, one open on
        // its second pair of amounts only.
        "('SO0001', 'C001', '01', '2009-09-03 00:00:00', 200, 10, 50, 10, 'OM01'), "
        "('SO0002', 'C001', '01', '2009-09-20 00:00:00', 70, 0, 70, 0, 'OM02'), "
        "('SO0003', 'C002', '02', '2099-01-01 00:00:00', 90, 0, 0, 0, 'OM01'), "
        "('SO0004', 'C002', '02', '2009-09-15 00:00:00', 0, 30, 0, 10, null)",
        "insert into t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
        "c_should_sum, c_already_sum, c_operation_date, c_convert_no) values "
        "('RC0001', '01', 1, 100, 40, '2009-09-02 00:00:00', 'RC'), "
        "('RC0002', '02', 1, 50, 50, '2009-09-08 00:00:00', 'RC'), "
        "('RC0003', '02', -1, 30, 0, '2009-09-09 00:00:00', 'RC'), "
        "('RC0004', '10', 1, 20, 0, '2030-01-01 00:00:00', 'RC')",
        // Settlements: an approved and an unapproved purchase settlement, an
        // approved customer and an approved internal receipt.
        "insert into t_finance_recpay_gx_master (c_bill_no, c_supplier_no, c_branch_no, "
        "c_approve_tag, c_work_date, c_pay_way) values "
        "('CP0109091500001', 'S001', '01', '1', '2009-09-15 10:00:00', 'CHQ'), "
        "('CP0109091600001', 'S001', '01', '0', '2009-09-16 10:00:00', 'CHQ')",
        "insert into t_finance_recpay_master (c_bill_no, c_convert_no, c_supplierclient_no, "
        "c_branch_no, c_approve_tag, c_work_date, c_pay_way) values "
        "('RP0109092100001', 'RP', 'C001', '01', '1', '2009-09-21 09:00:00', 'RMB'), "
        "('ZP0109091000001', 'ZP', NULL, '01', '1', '2009-09-10 09:00:00', 'RMB')",
        "insert into t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
        "c_bill_sum_native) values "
        "('PI0001', 'CP0109091500001', 1, 20, 20), ('PI0002', 'CP0109091500001', 1, 5, 5), "
        "('PI0005', 'CP0109091600001', 1, 25, 25), ('SO0002', 'RP0109092100001', 1, 70, 70), "
        "('RC0001', 'ZP0109091000001', 1, 40, 40)",
    };
    // The party and branch rows go in before the items, and the items before the settlements whose
    // detail rows name them. Keep that order when adding statements.
    for (const char* s : statements) exec(s);
    ASSERT_EQ(tx.commit(), 0);
  }

  // Builds a datetime argument to the whole second. Both parts are dereferenced without a check,
  // so pass a date and time that exist. The one case that needs 23:59:59.9 builds its value
  // directly with a fraction.
  static Value at(int y, int m, int d, int hh, int mi, int ss) {
    return Value(DateTime(*Date::from_ymd(y, m, d), *Time::from_hms(hh, mi, ss)));
  }
};

// One expected cell. Rows count from 1, as the DataStore numbers them. The text is compared as a
// string, so its form depends on the reader: "50" against item_text, "50.00" against shown_text.
struct Check {
  int row;
  const char* column;
  const char* text;
};

// Runs the lists as a table of cases: retrieve with the given arguments, compare the exact row
// count, then spot-check cells. The same ledger gives different rows by list. PI0004, settled in
// full at 60 of 60, is missing from the due items but present in the payable detail with 0 open;
// SO0003, due in 2099, is missing from the due receivables but counted in the client summary,
// where C002 has 90 open.
TEST_F(InquiryLayoutsTest, EveryListRetrievesItsRowsByPeriodAndParty) {
  // The period is closed at both ends and carries times. With the end at 23:59:59, PI0002 at 18:00
  // on the 30th is in; an end at midnight of that day would lose it.
  const Value from = at(2009, 9, 1, 0, 0, 0);
  const Value to = at(2009, 9, 30, 23, 59, 59);
  struct Case {
    const char* layout;
    // Passed by position, and the order differs by layout: the due items take from, to, party,
    // while the payable summary takes party, from, to. Lists that go by the server's clock take
    // none.
    std::vector<Value> args;
    // The exact number of rows, which also proves that nothing else was listed. With the pattern
    // "x' or '1'='1" it is 0: the quotes reach the query as part of a value to match, not as SQL.
    int rows;
    // Selected cells, not whole rows. They pin the order too: in the supplier history the
    // settlement of the 15th must come as row 2, between PI0001 of the 5th and PI0002 of the 30th,
    // with 20 + 5 = 25 paid. The settlement CP0109091600001 is unapproved and must not appear,
    // which the count of 5 shows.
    std::vector<Check> checks;
  } cases[] = {
      // Payables: open items due in the period, grouped by supplier.
      {"dw_finance_due_expire2",
       {from, to, "%"},
       3,
       {{1, "c_receipt_no", "PI0001"},
        {1, "c_not_paid", "50"},
        {1, "c_group_not_paid", "130"},
        {2, "c_receipt_no", "PI0002"},
        {3, "c_receipt_no", "PI0005"},
        {3, "c_group_not_paid", "25"},
        {1, "c_total_not_paid", "155"}}},
      {"dw_finance_due_expire2", {from, to, "S002%"}, 1, {{1, "c_receipt_no", "PI0005"}}},
      {"dw_finance_due_expire2", {from, to, "x' or '1'='1"}, 0, {}},
      {"dw_finance_supplier_payable_summary",
       {"%", from, to},
       2,
       {{1, "c_supplierclient_no", "S001"},
        {1, "c_supplier_name", "甲公司"},
        {1, "c_should_sum", "180"},
        {1, "c_already_sum", "50"},
        {1, "c_not_paid", "130"},
        {2, "c_should_sum", "85"},
        {2, "c_not_paid", "25"}}},
      // A typed pattern keeps its wildcards: "_" stands for any character.
      {"dw_finance_supplier_payable_summary", {"S_0%", from, to}, 2, {}},
      {"dw_finance_supplier_payable_detail",
       {"%", from, to},
       4,
       {{2, "c_receipt_no", "PI0002"}, {3, "c_receipt_no", "PI0004"}, {3, "c_not_paid", "0"}}},
      {"dw_finance_supplier_payable_detail", {"S001%", from, to}, 2, {}},
      {"dw_finance_supplier_payable_detail",
       {"%", at(2009, 8, 31, 0, 0, 0), at(2009, 8, 31, 23, 59, 59)},
       1,
       {{1, "c_receipt_no", "PI0006"}}},
      // History: the items and the approved settlement between them.
      {"dw_finance_supplier_recpay_detail",
       {from, to, "%"},
       5,
       {{1, "c_receipt_no", "PI0001"},
        {2, "c_receipt_no", "CP0109091500001"},
        {2, "c_paid_sum", "25"},
        {2, "c_should_sum", "0"},
        {3, "c_receipt_no", "PI0002"},
        {5, "c_supplier_name", "乙公司"}}},
      {"dw_finance_supplier_paid_detail_search",
       {from, to, "%"},
       2,
       {{1, "c_bill_no", "CP0109091500001"},
        {1, "c_supplierclient_no", "S001"},
        {2, "c_receipt_no", "PI0002"},
        {2, "c_bill_sum", "5"}}},
      {"dw_finance_supplier_paid_detail_search", {from, to, "S002%"}, 0, {}},
      // Receivables: due by the server's clock, whatever the form holds.
      {"dw_finance_due_expire_rp",
       {},
       2,
       {{1, "c_receipt_no", "SO0001"},
        {1, "c_not_paid", "150"},
        {2, "c_receipt_no", "SO0004"},
        {2, "c_not_paid", "0"},
        {2, "c_not_paid2", "20"}}},
      {"dw_finance_client_receivable_summary",
       {"%"},
       2,
       {{2, "c_supplierclient_no", "C002"}, {2, "c_not_paid", "90"}, {2, "c_not_paid2", "20"}}},
      {"dw_finance_client_receivable_detail",
       {"%", "%"},
       3,
       {{2, "c_receipt_no", "SO0004"}, {2, "c_order_man", ""}, {3, "c_order_man", "OM01"}}},
      {"dw_finance_client_receivable_detail",
       {"%", "OM01%"},
       2,
       {{1, "c_receipt_no", "SO0001"}, {2, "c_receipt_no", "SO0003"}}},
      {"dw_finance_client_receivable_detail", {"C002%", "%"}, 2, {}},
      {"dw_finance_client_recpay_detail",
       {from, to, "%"},
       4,
       {{3, "c_receipt_no", "RP0109092100001"}, {3, "c_paid_sum", "70"}}},
      // The receivables' period ends 23:59:59.9 into its last day.
      {"dw_finance_client_recpay_detail",
       {from, Value(DateTime(*Date::from_ymd(2009, 9, 20), *Time::from_hms(23, 59, 59, 900000))),
        "%"},
       3,
       {{2, "c_receipt_no", "SO0002"}, {3, "c_receipt_no", "SO0004"}}},
      {"dw_finance_client_credit_line",
       {"%"},
       2,
       {{1, "c_supplier_sum", "1000"},
        {1, "c_not_paid", "150"},
        {1, "c_credit_left", "850"},
        {2, "c_credit_left", "410"}}},
      {"dw_finance_client_rece_detail_search",
       {from, to, "C%"},
       1,
       {{1, "c_bill_no", "RP0109092100001"}, {1, "c_supplier_name", "丙商店"}}},
      // Internal accounts: the party is a branch code prefix.
      {"dw_finance_due_expire_zp", {}, 1, {{1, "c_receipt_no", "RC0001"}, {1, "c_not_paid", "60"}}},
      {"dw_finance_zp_receivable_summary",
       {"%"},
       2,
       {{1, "c_branch_name", "总店"}, {2, "c_supplierclient_no", "10"}}},
      {"dw_finance_zp_receivable_summary", {"1%"}, 1, {{1, "c_not_paid", "20"}}},
      {"dw_finance_zp_receivable_detail", {"%"}, 2, {{2, "c_receipt_no", "RC0004"}}},
      {"dw_finance_zp_receivable_detail", {"0%"}, 1, {{1, "c_receipt_no", "RC0001"}}},
      {"dw_finance_zp_recpay_detail",
       {from, to, "%"},
       4,
       {{1, "c_receipt_no", "RC0001"},
        {2, "c_receipt_no", "ZP0109091000001"},
        {2, "c_paid_sum", "40"},
        {4, "c_pay_type", "-1"}}},
      {"dw_finance_zp_recpay_detail", {from, to, "02%"}, 2, {}},
      {"dw_finance_zp_rece_detail_search",
       {from, to, "%"},
       1,
       {{1, "c_receipt_no", "RC0001"}, {1, "c_branch_name", "总店"}}},
  };
  // A failed ASSERT below leaves the whole test, so the cases after it do not run; a failed EXPECT
  // lets the loop go on. The trace names the layout in either message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // A new store per case, so no rows, filter or arguments carry over from the previous layout.
    dw::DataStore ds;
    ASSERT_EQ(ds.set_dataobject(c.layout), 1);
    // The connection is set after the layout and before retrieve, which reads through it.
    ds.settransobject(host().sqlca_port);
    // retrieve returns the row count. The database's error text is added to the message because a
    // failing statement would otherwise show up as nothing more than a wrong number.
    ASSERT_EQ(ds.retrieve(c.args), c.rows) << tx.sqlerrtext();
    for (const Check& k : c.checks) {
      // item_text gives the value without the display format: the credit limit of C001 reads
      // "1000" here and "1,000.00" through shown_text in the next test. A null order man reads as
      // "".
      EXPECT_EQ(ds.item_text(k.row, k.column), k.text) << "row " << k.row << " " << k.column;
    }
  }
}

// Every amount a page shows reads in the bills' money format, on screen and
// on paper, and a page whose amounts all run one way totals them in its
// summary band, each under its column: what fell due, what is settled,
// what stays open, what was paid. The internal dealings page mixes what is
// owed to the head office with what it owes, and totals nothing.
TEST_F(InquiryLayoutsTest, EveryPageShowsMoneyAndTotalsWhatRunsOneWay) {
  // The same September as in the previous test, so the totals can be checked against its rows: the
  // due items 50 + 80 + 25 give the 155 open.
  const Value from = at(2009, 9, 1, 0, 0, 0);
  const Value to = at(2009, 9, 30, 23, 59, 59);
  struct Case {
    // The summary and the detail of the payables differ in their settled total on purpose. The
    // summary adds both settled amounts, 50 + 60 = 110, while the detail's column holds the first
    // alone, 30 + 60 = 90, as PI0001's second 20 stands in c_already_sum2. What stays open is 155
    // in both.
    const char* layout;
    std::vector<Value> args;
    Check shown;  // a cell as the screen and the paper show it
    // Each total as "name under text", in the band's order.
    std::vector<std::string> totals;
  } cases[] = {
      // PI0001 100/30 (50 open after its second settled 20), PI0002 80, PI0005 25.
      {"dw_finance_due_expire2",
       {from, to, "%"},
       {1, "c_should_sum", "100.00"},
       {"c_total_should_sum c_should_sum 205.00", "c_total_already_sum c_already_sum 30.00",
        "c_total_not_paid c_not_paid 155.00"}},
      // S001 180/50/130 and S002 85/60/25.
      {"dw_finance_supplier_payable_summary",
       {"%", from, to},
       {2, "c_already_sum", "60.00"},
       {"c_total_should_sum c_should_sum 265.00", "c_total_already_sum c_already_sum 110.00",
        "c_total_not_paid c_not_paid 155.00"}},
      {"dw_finance_supplier_payable_detail",
       {"%", from, to},
       {3, "c_not_paid", "0.00"},
       {"c_total_should_sum c_should_sum 265.00", "c_total_already_sum c_already_sum 90.00",
        "c_total_not_paid c_not_paid 155.00"}},
      // The four items and the settlement that paid 20 + 5.
      {"dw_finance_supplier_recpay_detail",
       {from, to, "%"},
       {2, "c_paid_sum", "25.00"},
       {"c_total_should_sum c_should_sum 265.00", "c_total_paid_sum c_paid_sum 25.00"}},
      {"dw_finance_supplier_paid_detail_search",
       {from, to, "%"},
       {1, "c_bill_sum", "20.00"},
       {"c_total_bill_sum c_bill_sum 25.00"}},
      // SO0001 200/50/150 and SO0004, open on its second pair only.
      {"dw_finance_due_expire_rp",
       {},
       {1, "c_not_paid", "150.00"},
       {"c_total_should_sum c_should_sum 200.00", "c_total_already_sum c_already_sum 50.00",
        "c_total_not_paid c_not_paid 150.00"}},
      {"dw_finance_client_receivable_summary",
       {"%"},
       {2, "c_not_paid", "90.00"},
       {"c_total_should_sum c_should_sum 290.00", "c_total_already_sum c_already_sum 50.00",
        "c_total_not_paid c_not_paid 240.00"}},
      {"dw_finance_client_receivable_detail",
       {"%", "%"},
       {3, "c_should_sum", "90.00"},
       {"c_total_should_sum c_should_sum 290.00", "c_total_already_sum c_already_sum 50.00",
        "c_total_not_paid c_not_paid 240.00"}},
      {"dw_finance_client_recpay_detail",
       {from, to, "%"},
       {3, "c_paid_sum", "70.00"},
       {"c_total_should_sum c_should_sum 270.00", "c_total_paid_sum c_paid_sum 70.00"}},
      // The credit lines are no flow of money: only what stays open adds up.
      {"dw_finance_client_credit_line",
       {"%"},
       {1, "c_supplier_sum", "1,000.00"},
       {"c_total_not_paid c_not_paid 240.00"}},
      {"dw_finance_client_rece_detail_search",
       {from, to, "C%"},
       {1, "c_bill_sum_native", "70.00"},
       {"c_total_bill_sum c_bill_sum 70.00", "c_total_bill_sum_native c_bill_sum_native 70.00"}},
      {"dw_finance_due_expire_zp",
       {},
       {1, "c_already_sum", "40.00"},
       {"c_total_should_sum c_should_sum 100.00", "c_total_already_sum c_already_sum 40.00",
        "c_total_not_paid c_not_paid 60.00"}},
      {"dw_finance_zp_receivable_summary",
       {"%"},
       {2, "c_not_paid", "20.00"},
       {"c_total_should_sum c_should_sum 120.00", "c_total_already_sum c_already_sum 40.00",
        "c_total_not_paid c_not_paid 80.00"}},
      {"dw_finance_zp_receivable_detail",
       {"%"},
       {1, "c_not_paid", "60.00"},
       {"c_total_should_sum c_should_sum 120.00", "c_total_already_sum c_already_sum 40.00",
        "c_total_not_paid c_not_paid 80.00"}},
      {"dw_finance_zp_recpay_detail", {from, to, "%"}, {4, "c_should_sum", "30.00"}, {}},
      {"dw_finance_zp_rece_detail_search",
       {from, to, "%"},
       {1, "c_bill_sum", "40.00"},
       {"c_total_bill_sum c_bill_sum 40.00", "c_total_bill_sum_native c_bill_sum_native 40.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    dw::DataStore ds;
    ASSERT_EQ(ds.set_dataobject(c.layout), 1);
    ds.settransobject(host().sqlca_port);
    // Some row is enough here, as the exact counts are pinned by the previous test. An empty list
    // would leave no cell to read in the next line.
    ASSERT_GT(ds.retrieve(c.args), 0) << tx.sqlerrtext();
    // shown_text applies the column's display format, so this fails when a column loses its money
    // format although its value is still right.
    EXPECT_EQ(ds.shown_text(c.shown.row, c.shown.column), c.shown.text);
    const dw::DataWindow::SummaryBand band = ds.summary_band();
    std::vector<std::string> totals;
    // Name, column and amount are joined into one string so that a single comparison of the lists
    // catches a missing, extra, misplaced or reordered total as well as a wrong sum.
    for (const auto& t : band.totals) totals.push_back(t.name + " " + t.under + " " + t.text);
    EXPECT_EQ(totals, c.totals);
    // The label goes with the totals: a page that totals nothing, such as the internal dealings,
    // must not print the word for a total with nothing beside it.
    EXPECT_EQ(band.label, c.totals.empty() ? "" : "合   计：");
  }
}

// The supplier's open total is its group's trailer: it counts the rows shown,
// so a filter set after the query and a regrouping change it.
TEST_F(InquiryLayoutsTest, DueItemsGroupTotalFollowsAFilter) {
  dw::DataStore ds;
  ASSERT_EQ(ds.set_dataobject("dw_finance_due_expire2"), 1);
  ds.settransobject(host().sqlca_port);
  ASSERT_EQ(ds.retrieve({at(2009, 9, 1, 0, 0, 0), at(2009, 9, 30, 23, 59, 59), "%"}), 3);
  // Groups the three rows by supplier: PI0001 and PI0002 under S001 with 50 + 80 = 130, PI0005
  // under S002 with 25.
  ASSERT_EQ(ds.groupcalc(), 1);
  // The total has to stand in the trailer of the first group level; in the detail band it would be
  // repeated on each item.
  EXPECT_EQ(ds.describe("c_group_not_paid.band"), "trailer.1");
  ASSERT_EQ(ds.setfilter("c_receipt_no <> 'PI0002'"), 1);
  ASSERT_EQ(ds.filter(), 1);
  // Regroups after the filter, over the rows left. This order is the one the expectations below
  // rest on.
  ASSERT_EQ(ds.groupcalc(), 1);
  ASSERT_EQ(ds.rowcount(), 2);
  EXPECT_EQ(ds.item_text(1, "c_receipt_no"), "PI0001");
  // PI0002's 80 is gone from the group, 130 - 80 = 50. S002 lost no row and keeps its 25, and the
  // grand total follows with 50 + 25 = 75.
  EXPECT_EQ(ds.item_text(1, "c_group_not_paid"), "50");
  EXPECT_EQ(ds.item_text(2, "c_receipt_no"), "PI0005");
  EXPECT_EQ(ds.item_text(2, "c_group_not_paid"), "25");
  EXPECT_EQ(ds.item_text(1, "c_total_not_paid"), "75");
}

// An item paid in full is not open, also when its figures are not exact in
// binary: the difference is compared at the amounts' four places, as the
// bills compare it. An item missing an amount of its open test is not open
// either, as a bill does not take it.
TEST_F(InquiryLayoutsTest, AnItemPaidInFullIsNotOpenWhateverItsBinaryFigures) {
  // The amounts are SQL text, not numbers, and are spliced into the insert without quotes. That
  // lets the database itself work out "0.1 + 0.2" and store the inexact sum, and lets "null"
  // become a real null.
  struct Item {
    const char* receipt;
    const char* should;
    const char* already;
    const char* already2;
  };
  // None of these may be listed. In doubles 0.3 - 0.1 - 0.2 leaves about -0.00000000000000003 and
  // not 0, so a plain test for a difference would call PX01 open. PX06 does the same at the large
  // end, where neighbouring doubles are about 0.000015 apart; its remainder still rounds to 0 at
  // four places. PX08 has 50 owed and nothing paid, but its second settled amount is null.
  const Item paid[] = {
      {"PX01", "0.3", "0.1", "0.2"},
      {"PX02", "0.7", "0.6", "0.1"},
      {"PX03", "1.1", "1", "0.1"},
      {"PX04", "0.3", "0.2", "0.1"},
      {"PX05", "0.6", "0.3", "0.3"},
      {"PX06", "99999999999.9999", "99999999999.9998", "0.0001"},
      // Written by another program as the sum 0.1 + 0.2 = 0.30000000000000004.
      {"PX07", "0.3", "0.1 + 0.2", "0"},
      {"PX08", "50", "0", "null"},
  };
  // The items get parties of their own, so the ledger's rows do not mix into the lists retrieved
  // below.
  exec(
      "insert into t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
      "c_supplier_name) values ('S009', 'S', '精算公司'), ('C009', 'C', '精算商店')");
  for (const Item& i : paid) {
    // The second due amount is fixed at 0, so the open amount is should less already less
    // already2. The dates all fall in September, inside the period asked for below: an item
    // missing from the list is missing for its amounts and not for its date.
    exec(std::string("insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, "
                     "c_branch_no, c_acc_date, c_should_sum, c_should_sum2, c_already_sum, "
                     "c_already_sum2) values ('") +
         i.receipt + "', 'S009', '01', '2009-09-10 00:00:00', " + i.should + ", 0, " + i.already +
         ", " + i.already2 + ")");
  }
  // Still owed: 0.3 - 0.1 - 0.1 = 0.1 and 99999999999.9999 - 99999999999.9998 = 0.0001.
  exec(
      "insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
      "c_acc_date, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2) values "
      "('PX11', 'S009', '01', '2009-09-11 00:00:00', 0.3, 0, 0.1, 0.1), "
      "('PX12', 'S009', '01', '2009-09-12 00:00:00', 99999999999.9999, 0, 99999999999.9998, 0)");
  // A customer's and a branch's item settled by 0.1 + 0.2 as one stored
  // amount, and one each still owed.
  exec(
      "insert into t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
      "c_acc_date, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2) values "
      "('SX01', 'C009', '01', '2009-09-10 00:00:00', 0.3, 0.3, 0.1 + 0.2, 0.1 + 0.2), "
      "('SX02', 'C009', '01', '2009-09-11 00:00:00', 0.3, 0, 0.1, 0)");
  // RX01 is settled by the inexact sum 0.1 + 0.2 against 0.3. RX02 still owes 0.7 - 0.6, which in
  // doubles is slightly under 0.1 and must yet read "0.1".
  exec(
      "insert into t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
      "c_should_sum, c_already_sum, c_operation_date) values "
      "('RX01', '90', 1, 0.3, 0.1 + 0.2, '2009-09-10 00:00:00'), "
      "('RX02', '90', 1, 0.7, 0.6, '2009-09-11 00:00:00')");
  ASSERT_EQ(tx.commit(), 0);

  // The open amount is held as text, so a binary remainder such as 0.09999999999999998 would show
  // as a mismatch.
  struct Listed {
    const char* receipt;
    const char* not_paid;
  };
  // The party patterns here have no "%" and so match the one code exactly. The paid items are
  // checked by their absence: the row count must equal the list of open ones.
  struct Case {
    const char* layout;
    std::vector<Value> args;
    std::vector<Listed> rows;  // every row listed, in order
  } cases[] = {
      {"dw_finance_due_expire2",
       {at(2009, 9, 1, 0, 0, 0), at(2009, 9, 30, 23, 59, 59), "S009"},
       {{"PX11", "0.1"}, {"PX12", "0.0001"}}},
      {"dw_finance_client_receivable_detail", {"C009", "%"}, {{"SX02", "0.2"}}},
      {"dw_finance_zp_receivable_detail", {"90"}, {{"RX02", "0.1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    dw::DataStore ds;
    ASSERT_EQ(ds.set_dataobject(c.layout), 1);
    ds.settransobject(host().sqlca_port);
    // Asserted before the loop, which reads one row per expected entry and would run past the end
    // of a shorter list.
    ASSERT_EQ(ds.retrieve(c.args), static_cast<long>(c.rows.size())) << tx.sqlerrtext();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      // The vector counts from 0 and the store's rows from 1.
      const long row = static_cast<long>(i + 1);
      EXPECT_EQ(ds.item_text(row, "c_receipt_no"), c.rows[i].receipt);
      EXPECT_EQ(ds.item_text(row, "c_not_paid"), c.rows[i].not_paid);
    }
  }
}

// Pins what callers rely on by name and position: the retrieval arguments in their order and the
// columns of each list. Renaming a column or swapping two arguments in a layout fails here, even
// where the retrieved rows would still look right.
TEST_F(InquiryLayoutsTest, EachListCarriesItsArgumentsAndColumns) {
  struct Case {
    // Space-separated names in the order the layout declares them; "" for a list that takes no
    // argument.
    const char* layout;
    const char* args;
    const char* columns;
    // Read-only lists have none; a bill list deletes through its master.
    const char* update_table = "";
  } cases[] = {
      {"dw_finance_due_expire2", "as_from as_to as_party",
       "c_supplierclient_no c_supplier_name c_receipt_no c_branch_no c_acc_date c_should_sum "
       "c_already_sum c_already_sum2 c_not_paid"},
      {"dw_finance_supplier_payable_summary", "as_party as_from as_to",
       "c_supplierclient_no c_supplier_name c_should_sum c_already_sum c_not_paid"},
      {"dw_finance_supplier_payable_detail", "as_party as_from as_to",
       "c_supplierclient_no c_supplier_name c_receipt_no c_branch_no c_acc_date c_should_sum "
       "c_already_sum c_already_sum2 c_not_paid"},
      {"dw_finance_supplier_recpay_detail", "as_from as_to as_party",
       "c_supplierclient_no c_supplier_name c_receipt_no c_branch_no c_oper_date c_should_sum "
       "c_paid_sum"},
      {"dw_finance_supplier_paid_detail_search", "as_from as_to as_party",
       "c_bill_no c_supplierclient_no c_supplier_name c_work_date c_receipt_no c_discount "
       "c_bill_sum c_bill_sum_native c_pay_way"},
      {"dw_finance_due_expire_rp", "",
       "c_supplierclient_no c_supplier_name c_receipt_no c_branch_no c_acc_date c_should_sum "
       "c_already_sum c_not_paid c_should_sum2 c_already_sum2 c_not_paid2"},
      {"dw_finance_client_receivable_summary", "as_party",
       "c_supplierclient_no c_supplier_name c_should_sum c_already_sum c_not_paid c_not_paid2"},
      {"dw_finance_client_receivable_detail", "as_party as_order_man",
       "c_supplierclient_no c_supplier_name c_receipt_no c_branch_no c_acc_date c_should_sum "
       "c_already_sum c_not_paid c_should_sum2 c_already_sum2 c_not_paid2 c_order_man"},
      {"dw_finance_client_recpay_detail", "as_from as_to as_party",
       "c_supplierclient_no c_supplier_name c_receipt_no c_branch_no c_oper_date c_should_sum "
       "c_paid_sum"},
      {"dw_finance_client_credit_line", "as_party",
       "c_supplierclient_no c_supplier_name c_supplier_sum c_not_paid c_credit_left"},
      {"dw_finance_client_rece_detail_search", "as_from as_to as_party",
       "c_bill_no c_supplierclient_no c_supplier_name c_work_date c_receipt_no c_discount "
       "c_bill_sum c_bill_sum_native c_pay_way"},
      {"dw_finance_due_expire_zp", "",
       "c_supplierclient_no c_branch_name c_receipt_no c_convert_no c_operation_date "
       "c_should_sum c_already_sum c_not_paid"},
      {"dw_finance_zp_receivable_summary", "as_party",
       "c_supplierclient_no c_branch_name c_should_sum c_already_sum c_not_paid"},
      {"dw_finance_zp_receivable_detail", "as_party",
       "c_supplierclient_no c_branch_name c_receipt_no c_convert_no c_operation_date "
       "c_should_sum c_already_sum c_not_paid"},
      {"dw_finance_zp_recpay_detail", "as_from as_to as_party",
       "c_supplierclient_no c_branch_name c_receipt_no c_pay_type c_oper_date c_should_sum "
       "c_paid_sum"},
      {"dw_finance_zp_rece_detail_search", "as_from as_to as_party",
       "c_bill_no c_supplierclient_no c_branch_name c_work_date c_receipt_no c_discount "
       "c_bill_sum c_bill_sum_native c_pay_way"},
  };
  const std::vector<std::string> built = inquiry::inquiry_layout_names();
  // Equal counts together with the search for each name below mean that the two sets are the same,
  // as the cases name each layout once. A layout added to the inquiries without a case fails at
  // this line.
  ASSERT_EQ(built.size(), std::size(cases));
  for (const Case& c : cases) {
    EXPECT_NE(std::find(built.begin(), built.end(), c.layout), built.end()) << c.layout;
    // Checks the declared arguments, columns and update table; no rows are retrieved for it.
    expect_layout_shape(c.layout, c.args, c.columns, c.update_table);
  }
  // The query forms under the names the inquiry windows load, one row each.
  for (const char* form :
       {"dw_public_search_cond_rp", "dw_public_search_cond_rp_2", "dw_public_search_cond_zp"}) {
    SCOPED_TRACE(form);
    dw::DataStore ds;
    ASSERT_EQ(ds.set_dataobject(form), 1);
    // No connection is set and nothing is retrieved: the single row comes with the form itself,
    // and the user types the period and party into it.
    EXPECT_EQ(ds.rowcount(), 1);
    // An index below 0 means that the column is absent. Both ends of the period are needed on all
    // three forms.
    EXPECT_GE(ds.layout()->column_index("bdate"), 0);
    EXPECT_GE(ds.layout()->column_index("edate"), 0);
  }
  // Beyond the period each form has its own field: the order man on the second form, the customer
  // or supplier number on the first, the branch on the internal one. The loop above has already
  // loaded the three names, and a failed load would have ended the test before these results of
  // find are dereferenced.
  EXPECT_GE(dw::LayoutRegistry::find("dw_public_search_cond_rp_2")->column_index("c_order_man"), 0);
  EXPECT_GE(dw::LayoutRegistry::find("dw_public_search_cond_rp")->column_index("cust_no"), 0);
  EXPECT_GE(dw::LayoutRegistry::find("dw_public_search_cond_zp")->column_index("c_branch_no"), 0);
}

}  // namespace
}  // namespace fin::host::testing
