// The later consignment settlement window: the mode the installation sets,
// batch-mode lines of the period, sales-mode lines with the header totals,
// the line checks of each mode and the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "finance/settlement/consignment/tests/consignment_fixture.h"

namespace fin::settlement::dx_test {
namespace {

using Strings = std::vector<std::string>;

// Runs the settlement window through its own events and checks what it shows and what it stores. A
// test that needs a certain mode writes the setting before open_v6(), because the window reads it
// while it is being created. It then edits the header, triggers the event that lists the lines,
// and reads cells, messages and tables back. messages() hands over the texts shown since the last
// call, so a bare call clears earlier ones before the step under test.
class LaterConsignmentBill : public ConsignmentSession {};

TEST_F(LaterConsignmentBill, ModeFollowsTheSetting) {
  struct Case {
    const char* value;  // nullptr: no setting
    bool batch;
  };
  // The setting is compared as trimmed text with "1". So " 1 " selects sales mode, while "01",
  // equal to 1 as a number, stays in batch mode like a missing setting.
  const Case cases[] = {{nullptr, true}, {"", true},   {"0", true},   {"01", true},
                        {"2", true},     {"1", false}, {" 1 ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "no setting");
    setting("sys_dx_account_mode", c.value);
    w_finance_bill_dx_v6& w = open_v6();
    EXPECT_EQ(w.ib_dx_mode, c.batch);
    EXPECT_EQ(w.dw_2().dw().dataobject(),
              c.batch ? "dw_finance_dx_detail_v6" : "dw_finance_dx_detail_v4");
    for (const char* d : {"c_start_date", "c_end_date", "c_settle_date"}) {
      EXPECT_EQ(cell(w.dw_1(), 1, d), "2026-12-14 00:00:00") << d;
    }
    // No batches in sales mode: the stocktaking button stays hidden.
    EXPECT_EQ(w.cb_2().visible, c.batch);
    m_rt->close(w);
  }
}

TEST_F(LaterConsignmentBill, BatchModeListsTheOpenBatchesOfThePeriod) {
  w_finance_bill_dx_v6& w = open_v6();
  w.dw_1().edit(1, "c_supplier_no", "D001");
  // The period starts at the earliest open batch; the terms set its end.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_start_date"), "2026-11-20 00:00:00");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_end_date"), "2027-01-13 00:00:00");
  messages();
  w.trigger_event("ue_compute");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(column(w.dw_2(), "c_batch_no"),
            (Strings{"PI010000009001", "PD010000009002", "PI010000009003", "PI010000009004",
                     "PD010000009010"}));
  EXPECT_EQ(cell(w.dw_2(), 1, "c_operation_date"), "2026-11-20");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_cur_qty"), "6");
  EXPECT_EQ(cell(w.dw_2(), 1, "tax"), "0.17");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_cost_sum"), "125");
  EXPECT_TRUE(w.dw_toolbar().of_get_property("保存", "enabled").value_or(false));
  EXPECT_FALSE(w.dw_toolbar().of_get_property("审核", "enabled").value_or(true));

  // Quantity checks against c_dx_qty − c_al_qty; a refusal keeps the value.
  w.dw_2().edit(1, "c_cur_qty", "7");
  EXPECT_EQ(messages(), Strings{"不允许结算数量大于本次应结数量!"});
  EXPECT_EQ(cell(w.dw_2(), 1, "c_cur_qty"), "6");
  // 2 is below the 6 due: a message appears, but the value is accepted. The 2 × 2.5 in the total
  // below depends on that.
  w.dw_2().edit(1, "c_cur_qty", "2");
  EXPECT_EQ(messages(), Strings{"应结数量小于实结数量!"});

  w.trigger_event("ue_save");
  const std::string bill = cell(w.dw_1(), 1, "c_bill_no");
  // The queries below select by this number, so the test stops here, with the messages printed, if
  // the save gave none.
  ASSERT_EQ(bill.size(), 14u) << bill << " " << ::testing::PrintToString(messages());
  // 2 × 2.5 + 6 × 8 + 5 × 12 + 8 × 3 − 1 × 7 = 130, tax 130 × 0.17 / 1.17
  EXPECT_EQ(
      query("select c_sub_sum from t_finance_recpay_dx_master where c_bill_no = '" + bill + "'"),
      "130");
  const double tax = std::atof(query("select c_taxsum from t_finance_recpay_dx_master where "
                                     "c_bill_no = '" +
                                     bill + "'")
                                   .c_str());
  // 130 includes its tax, so the tax is 22.1 / 1.17, about 18.8889. The tolerance covers the
  // decimals lost in storing the quotient.
  EXPECT_NEAR(tax, 130 * 0.17 / 1.17, 0.0001);
  EXPECT_EQ(
      query("select count(*) from t_finance_recpay_dx_detail_v6 where c_bill_no = '" + bill + "'"),
      "5");
}

TEST_F(LaterConsignmentBill, SalesModeMakesLinesAndHeaderTotals) {
  setting("sys_dx_account_mode", "1");
  w_finance_bill_dx_v6& w = open_v6();
  w.dw_1().edit(1, "c_supplier_no", "D001");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_start_date"), "2026-11-28 00:00:00");
  messages();
  w.trigger_event("ue_generate");
  EXPECT_EQ(messages(), Strings{"账款生成完毕!"});
  // The read is ordered by product and day. The first product appears twice because its sales in
  // branches 01 and 02 are separate lines.
  EXPECT_EQ(column(w.dw_2(), "c_entry_no"), (Strings{"690000000001", "690000000001", "690000000002",
                                                     "690000000003", "699999999998"}));
  EXPECT_EQ(column(w.dw_2(), "c_branch_no"), (Strings{"01", "02", "01", "01", "01"}));
  EXPECT_EQ(column(w.dw_2(), "c_ac_amount"), (Strings{"50", "10", "40", "36", "20"}));
  // c_num1 holds the sales money of the line, which differs from the 50 in c_ac_amount, the
  // quantity times the supplier's price.
  EXPECT_EQ(cell(w.dw_2(), 1, "c_num1"), "100");
  // 50 + 10 + 40 + 36 + 20 = 156.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "156");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_get_sum"), "0");
  // The product missing from the product table carries no tax.
  const double tax = std::atof(cell(w.dw_1(), 1, "c_taxsum").c_str());
  // The 20 of the last line is left out: 156 − 20 = 136, and 136 × 0.17 / 1.17 is about 19.7607.
  EXPECT_NEAR(tax, 136 * 0.17 / 1.17, 0.0001);
  EXPECT_NEAR(std::atof(cell(w.dw_1(), 1, "noc_taxsum").c_str()), 156 - tax, 0.0001);

  w.trigger_event("ue_save");
  const std::string bill = cell(w.dw_1(), 1, "c_bill_no");
  ASSERT_EQ(bill.size(), 14u);
  EXPECT_EQ(
      query("select count(*) from t_finance_recpay_dx_detail_v4 where c_bill_no = '" + bill + "'"),
      "5");
}

TEST_F(LaterConsignmentBill, SalesModeReportsAReadErrorAndWritesNoTotals) {
  setting("sys_dx_account_mode", "1");
  w_finance_bill_dx_v6& w = open_v6();
  w.dw_1().edit(1, "c_supplier_no", "D001");
  // The table goes only after the supplier is entered, because that edit already reads the
  // earliest sales day from it. The failure must come from ue_generate.
  sql("drop table t_da_jxc_daysum");
  messages();
  w.trigger_event("ue_generate");
  const Strings shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("错误代码：", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("\r\n错误信息："), std::string::npos);
  // A failed read returns before the header totals are set, so the sum is still null and not 0.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "null");
}

TEST_F(LaterConsignmentBill, SalesModeWithoutSalesInThePeriod) {
  setting("sys_dx_account_mode", "1");
  w_finance_bill_dx_v6& w = open_v6();
  // With no unsettled sales the start date falls back to today, which gives the one-day period
  // named in the message below.
  w.dw_1().edit(1, "c_supplier_no", "D004");
  messages();
  w.trigger_event("ue_generate");
  EXPECT_EQ(messages(), Strings{"该供应商在结算区间[2026-12-14至2026-12-14]没有销售数据!"
                                "请重新选择合适的供应商或结算区间!"});
  // The old lines were reset and the read appended none, so this single row is put in after the
  // read has ended.
  EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
  // Sales lines have no batch: the stocktaking button does nothing.
  w.cb_2().trigger_event("clicked");
  EXPECT_TRUE(messages().empty());
}

TEST_F(LaterConsignmentBill, RefusedTypedSupplierLeavesTheColumnEmpty) {
  w_finance_bill_dx_v6& w = open_v6();
  w.dw_1().edit(1, "c_supplier_no", "D005");
  EXPECT_EQ(messages(), Strings{"当前供应商的所以业务已被冻结!"});
  // The refusal writes an empty text over the typed code, which is why the cell is "" and not
  // null.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "");
  // The refusal returns before the start date is worked out, so the date of the new bill stays.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_start_date"), "2026-12-14 00:00:00");
}

}  // namespace
}  // namespace fin::settlement::dx_test
namespace fin::settlement::dx_test {
namespace {

// Someone at the popup who reads the items offered and dismisses the menu.
class PopupReader : public host::svc::Person {
 public:
  std::optional<std::vector<std::string>> pick(std::string_view kind, std::string_view,
                                               const std::vector<std::string>& options) override {
    // Other kinds of choice leave the list alone; a further popup would replace it.
    if (kind == "popup") offered = options;
    return std::vector<std::string>{};  // dismissed
  }
  bool offers(const std::string& caption) const {
    return std::find(offered.begin(), offered.end(), caption) != offered.end();
  }
  std::vector<std::string> offered;
};

TEST_F(LaterConsignmentBill, PopupMenuFollowsApprovalAndMode) {
  struct Case {
    const char* id;
    const char* mode;
    const char* approve_tag;  // nullptr: null
    bool offers_line_items;   // "增加" and "删除" on the menu
    bool deletes;
  };
  // A disabled item is still on the menu, so the two flags differ for approved bills: "删除" is
  // offered there, but picking it removes nothing.
  const Case cases[] = {
      {"batch mode, not approved", "0", "0", true, true},
      {"sales mode, not approved: no insert or delete", "1", "0", false, false},
      {"approved: items disabled", "0", "1", true, false},
      {"null tag counts as approved", "0", nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    setting("sys_dx_account_mode", c.mode);
    w_finance_bill_dx_v6& w = open_v6();
    w.dw_1().dw().setitem(1, "c_approve_tag",
                          c.approve_tag ? host::Value(c.approve_tag) : host::Value());
    // The arguments are x, y, row and object, counted from 0; the handler takes the row, here 1,
    // from position 2.
    const host::EventArgs click{0LL, 0LL, 1LL, host::DwoRef{"c_cur_qty"}};
    PopupReader reader;
    services().set_person(&reader);
    w.dw_2().trigger_event("rbuttondown", click);
    // The reader must be taken out before the picks are queued below, and before it goes out of
    // scope at the end of this pass.
    services().set_person(nullptr);
    EXPECT_EQ(reader.offers("增加"), c.offers_line_items);
    EXPECT_EQ(reader.offers("删除"), c.offers_line_items);

    // The lines are open batches or days' sales: "增加" never adds one,
    // whatever the menu offers.
    const int64_t before = w.dw_2().dw().rowcount();
    services().queue_pick({"增加"});
    w.dw_2().trigger_event("rbuttondown", click);
    EXPECT_EQ(w.dw_2().dw().rowcount(), before);
    services().queue_pick({"删除"});
    w.dw_2().trigger_event("rbuttondown", click);
    // A count that must drop needs at least one line in the new bill; the delete case relies on
    // it.
    EXPECT_EQ(w.dw_2().dw().rowcount() < before, c.deletes);
    m_rt->close(w);
  }
}

}  // namespace
}  // namespace fin::settlement::dx_test
