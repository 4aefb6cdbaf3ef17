// The consignment settlement window on the demo database: a new bill, the
// supplier checks (typed and picked), the cut-off date from the terms, the
// lines from open out-batches, quantity edits, save with the line totals,
// approval, the stocktaking button and the drill-down.
#include <gtest/gtest.h>

#include "finance/settlement/consignment/tests/consignment_fixture.h"

namespace fin::settlement::dx_test {
namespace {

using Strings = std::vector<std::string>;

// Drives the consignment windows as a user would: fields are typed into, suppliers picked, events
// triggered, and the resulting cells, message boxes, toolbar states and stored rows compared. Most
// bills start from bill_for, which types a supplier and then the cut-off date 2026-12-14. Answers
// and picks are queued before the event that asks for them. Since messages() hands out only what
// is new, tests call it without using the result to discard earlier messages before the step they
// check.
class ConsignmentBillTest : public ConsignmentSession {
 protected:
  // A new bill for `supplier` with the cut-off date of the road's clock.
  w_finance_bill_dx& bill_for(const char* supplier) {
    w_finance_bill_dx& w = open_dx();
    // The supplier has to come first: accepting one sets the cut-off date from its terms, which
    // would overwrite a date typed earlier. For D001 that would be 2027-01-13.
    w.dw_1().edit(1, "c_supplier_no", supplier);
    w.dw_1().edit(1, "c_end_date", "2026-12-14");
    messages();
    return w;
  }
};

// Opens the window without a parameter and checks the header, the empty line and the buttons
// before anything is typed.
TEST_F(ConsignmentBillTest, NewBillIsStampedWithTodayAndTheOperator) {
  w_finance_bill_dx& w = open_dx();
  EXPECT_EQ(w.title, "供应商代销结算单");
  EXPECT_EQ(w.is_optype, "ADD");
  ASSERT_EQ(w.dw_1().dw().rowcount(), 1);
  ASSERT_EQ(w.dw_2().dw().rowcount(), 1);
  for (const char* c : {"c_operation_date", "c_end_date", "c_settle_date"}) {
    EXPECT_EQ(cell(w.dw_1(), 1, c), "2026-12-14 10:00:00") << c;
  }
  EXPECT_EQ(cell(w.dw_1(), 1, "c_operation_id"), "0012");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_branch_no"), "01");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_convert_no"), "DX");
  for (const char* c :
       {"c_supplier_name", "sup_c_taxno", "c_supplier_c_acct_back", "c_supplier_c_acct_no"}) {
    EXPECT_EQ(cell(w.dw_1(), 1, c), "") << c;
  }
  // A tab order of 0 keeps the user out of a DataWindow field, so the branch cannot be typed here
  // while the supplier can.
  EXPECT_EQ(w.dw_1().dw().taborder("c_branch_no"), 0);
  EXPECT_EQ(w.dw_1().dw().taborder("c_supplier_no"), 5);
  // The fallback is true, so a missing property fails the check instead of passing as hidden.
  EXPECT_FALSE(w.dw_toolbar().of_get_property("商品", "visible").value_or(true));
  // The empty line carries the detail's initial values.
  EXPECT_EQ(cell(w.dw_2(), 1, "c_cur_qty"), "0");
  EXPECT_EQ(cell(w.dw_2(), 1, "tax"), "0");
  // The stocktaking button shows where the setting is set; cb_1 never.
  EXPECT_TRUE(w.cb_2().visible);
  EXPECT_FALSE(w.cb_1().visible);
  EXPECT_TRUE(messages().empty());
}

// Types one code into a fresh window per case. A refused code must leave the supplier null and the
// date as the window stamped it.
TEST_F(ConsignmentBillTest, SupplierCodeIsCheckedAndSetsTheCutOffDate) {
  struct Case {
    const char* id;
    const char* code;
    const char* message;   // "" when accepted
    const char* supplier;  // c_supplier_no afterwards
    const char* end_date;  // c_end_date afterwards
  };
  // The terms are counted from 14 December 2026: 30 days give 13 January, 10 days give 24
  // December, and day 5 has passed, so it falls on 5 January. Dates from the terms carry midnight,
  // while a refusal keeps the opening stamp of 10:00:00.
  const Case cases[] = {
      {"unknown", "NOPE", "该供应商编码不存在", "null", "2026-12-14 10:00:00"},
      {"other branch", "D006", "供应商: D006 不是本部门结算的供应商，不允许在本部门结算。", "null",
       "2026-12-14 10:00:00"},
      {"frozen", "D005", "当前供应商的所以业务已被冻结!", "null", "2026-12-14 10:00:00"},
      {"not consignment", "D007", "当前供应商不是代销供应商!", "null", "2026-12-14 10:00:00"},
      {"terms 0: external_acc days", "D001", "", "D001", "2027-01-13 00:00:00"},
      {"terms 1: ten days", "D002", "", "D002", "2026-12-24 00:00:00"},
      {"terms 2: day 5 of next month", "D003", "", "D003", "2027-01-05 00:00:00"},
      {"terms 3: today", "D004", "", "D004", "2026-12-14 00:00:00"},
      {"terms 2 with day 31: no cut-off", "D009", "", "D009", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    w_finance_bill_dx& w = open_dx();
    // Discards what opening the window may have shown, so that the next call returns the messages
    // of this edit.
    messages();
    w.dw_1().edit(1, "c_supplier_no", c.code);
    const Strings shown = messages();
    if (*c.message) {
      EXPECT_EQ(shown, Strings{c.message});
    } else {
      EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), c.supplier);
    EXPECT_EQ(cell(w.dw_1(), 1, "c_end_date"), c.end_date);
    // Only an accepted supplier is held to the yyyy-mm-dd format.
    EXPECT_EQ(w.dw_1().dw().describe("c_end_date.format"),
              *c.message ? w.dw_1().dw().describe("c_end_date.format") : "yyyy-mm-dd");
    // Save must be enabled after a refusal as well as after an accepted code.
    EXPECT_TRUE(w.dw_toolbar().of_get_property("保存", "enabled").value_or(false));
    m_rt->close(w);
  }
}

// Accepting a supplier copies its data into the header and leaves one line; changing the branch
// leaves none.
TEST_F(ConsignmentBillTest, AcceptedSupplierFillsTheHeaderAndEmptiesTheLines) {
  w_finance_bill_dx& w = open_dx();
  w.dw_1().edit(1, "c_supplier_no", "D001");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_name"), "鑫源日化代销");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_c_acct_back"), "农业银行");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_pay_way"), "CHQ");
  EXPECT_NE(cell(w.dw_1(), 1, "t_supcust_t").find("鑫源日化代销"), std::string::npos);
  EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
  // A cleared cut-off date refuses the next supplier before any look-up.
  w.dw_1().setitem(1, "c_end_date", host::dw::Item());
  messages();
  // D002 would be accepted on its own, so the refusal comes from the missing date; the header
  // keeps D001.
  w.dw_1().edit(1, "c_supplier_no", "D002");
  EXPECT_EQ(messages(), Strings{"请先设置结算截止日期!"});
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "D001");
  // A branch change leaves no line at all.
  w.dw_1().dw().settaborder("c_branch_no", 10);
  w.dw_1().edit(1, "c_branch_no", "02");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 0);
}

// The grids of both consignment windows: the lines of each layout and the
// bill list, their headings left to right; keys, free texts and columns no
// one reads on screen are held but not shown.
TEST_F(ConsignmentBillTest, GridsShowTheirHeadingsInOrder) {
  struct Case {
    const char* layout;
    Strings headings;
  };
  // The lists are compared whole, so a heading that is added, dropped or moved in a layout must be
  // changed here at the same place.
  const Case cases[] = {
      {"dw_finance_dx_detail",
       {"仓库",     "出库日期", "条码",     "品名",     "本次应结", "本次实结",
        "结算价格", "实结金额", "应结总数", "已结数量", "入库批次", "出库业务",
        "平均售价", "销售金额", "辅助号",   "税率",     "税额",     "自编码",
        "类别编码", "单位",     "规格",     "产地",     "当前进价"}},
      {"dw_finance_dx_detail_v6",
       {"仓库",     "商品编码", "商品名称", "本次应结",   "本次实结", "结算价格", "结算金额",
        "应结数量", "已结数量", "税率",     "税额",       "日期",     "出库业务", "出库业务号",
        "出库数量", "出库价格", "出库金额", "入库批次号", "入库日期", "入库业务", "自定义码",
        "售价金额", "应结日期", "备注",     "类别",       "单位",     "规格",     "产地"}},
      {"dw_finance_dx_detail_v4",
       {"商品编码", "自定义码", "商品名称", "机构", "销售日期", "销售数量", "结算单价", "结算金额",
        "销售金额"}},
      {"dw_finance_recpay_supcust_dx_browse",
       {"审核", "单号", "供应商", "结算开始日期", "结算结束日期", "结算金额", "让利金额", "审核人",
        "制单人", "审核日期", "制单日期"}},
  };
  // EXPECT rather than ASSERT, so one wrong layout does not hide the others.
  for (const Case& c : cases) EXPECT_EQ(grid_headings(c.layout), c.headings) << c.layout;
}

TEST_F(ConsignmentBillTest, LinesAreTheOpenOutBatchesUpToTheCutOffDate) {
  w_finance_bill_dx& w = bill_for("D001");
  w.trigger_event("ue_generate");
  EXPECT_TRUE(messages().empty());
  // Branch 01 takes 0101 too; the cut-off day itself is in; settled,
  // paid, later and item-less batches and other branches are out.
  EXPECT_EQ(column(w.dw_2(), "c_batch_no"),
            (Strings{"PI010000009001", "PD010000009002", "PI010000009003", "PI010000009008",
                     "PD010000009010"}));
  // Read by position with the batches above: the second 6 belongs to PD010000009002. A batch with
  // a negative quantity is kept as a line.
  EXPECT_EQ(column(w.dw_2(), "c_cur_qty"), (Strings{"6", "6", "5", "7", "-1"}));
  // The first line in numbers: 10 due less 4 already settled leaves 6, and 6 × 2.5 gives the
  // amount 15.
  EXPECT_EQ(cell(w.dw_2(), 1, "c_yj_qty"), "10");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_ac_qty"), "4");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_ac_price"), "2.5");
  EXPECT_EQ(cell(w.dw_2(), 1, "yj_amt"), "15");
  EXPECT_EQ(cell(w.dw_2(), 1, "current_yj"), "6");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_operation_date"), "2026-11-20 00:00:00");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_entry_name"), "商品1");
  EXPECT_EQ(cell(w.dw_2(), 2, "c_branch_no"), "0101");
  EXPECT_TRUE(w.dw_toolbar().of_get_property("保存", "enabled").value_or(false));

  // Branch "ALL" takes every branch.
  w.dw_1().setitem(1, "c_branch_no", host::dw::Item("ALL"));
  w.trigger_event("ue_generate");
  // Generating again replaces the lines: six batches for all branches, not six added to the
  // earlier five.
  EXPECT_EQ(w.dw_2().dw().rowcount(), 6);
}

// Each block opens its own window and closes it again, so no refusal affects the next one.
TEST_F(ConsignmentBillTest, GenerationRefusals) {
  {
    SCOPED_TRACE("unapproved bill of the supplier");
    w_finance_bill_dx& w = bill_for("D008");
    w.trigger_event("ue_generate");
    EXPECT_EQ(messages(), Strings{"当前供应商有单号为 [DX010000000901] "
                                  "的结算单未审核，请先审核或删除该单再填制新单！"});
    // This refusal comes before the lines are touched, so the single line of the new bill is still
    // there.
    EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
    m_rt->close(w);
  }
  {
    SCOPED_TRACE("no supplier");
    w_finance_bill_dx& w = open_dx();
    messages();
    // Without a supplier ue_compute explains what is missing, while ue_generate does nothing
    // visible.
    w.trigger_event("ue_compute");
    EXPECT_EQ(messages(), Strings{"该先选择供应商和设置结算截止日期!"});
    w.trigger_event("ue_generate");
    EXPECT_TRUE(messages().empty());
    m_rt->close(w);
  }
  {
    SCOPED_TRACE("wildcards and quotes in the branch match literally");
    // As a pattern "0%" or "0_" would match branch 01, and the quote in "0'1" would end a text
    // literal pasted into a statement. Finding nothing shows that they are compared as plain text.
    for (const char* branch : {"0%", "0_", "0'1"}) {
      w_finance_bill_dx& w = bill_for("D001");
      // The value is set directly, since the branch field is closed to typing on a new bill.
      w.dw_1().setitem(1, "c_branch_no", host::dw::Item(branch));
      w.trigger_event("ue_generate");
      EXPECT_EQ(messages(), Strings{"此单位在 2026-12-14 前已没有代销帐款信息！"}) << branch;
      // Here the search has run, so the lines are empty, unlike the refusal for an unapproved
      // bill, which leaves one.
      EXPECT_EQ(w.dw_2().dw().rowcount(), 0);
      m_rt->close(w);
    }
  }
}

// The first line has 6 due. More than that is refused, less is accepted with a notice, and the
// exact quantity passes silently.
TEST_F(ConsignmentBillTest, SettledQuantityIsCheckedAgainstTheQuantityDue) {
  w_finance_bill_dx& w = bill_for("D001");
  w.trigger_event("ue_generate");
  struct Case {
    const char* typed;
    Strings shown;
    const char* stored;
    bool save_enabled;
  };
  // The cases share one line and build on each other: 7 is refused and leaves 6, 4 is stored, and
  // 6 is accepted again after it.
  const Case cases[] = {
      {"7", {"不允许结算数量大于本次应结数量!"}, "6", false},
      {"4", {"应结数量小于实结数量!"}, "4", true},
      {"6", {}, "6", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Save is switched off before each edit, so finding it enabled afterwards proves that the edit
    // did it.
    w.dw_toolbar().of_set_property("保存", "enabled", false);
    w.dw_2().edit(1, "c_cur_qty", c.typed);
    EXPECT_EQ(messages(), c.shown);
    EXPECT_EQ(cell(w.dw_2(), 1, "c_cur_qty"), c.stored);
    EXPECT_EQ(w.dw_toolbar().of_get_property("保存", "enabled").value_or(false), c.save_enabled);
  }
}

// Follows one bill from its lines through saving and approval to the refusal of new lines.
TEST_F(ConsignmentBillTest, SaveCopiesTheLineTotalsAndApprovalStampsTheBill) {
  w_finance_bill_dx& w = bill_for("D001");
  w.trigger_event("ue_generate");
  w.dw_2().edit(3, "c_cur_qty", "0");  // a zero line adds nothing
  // Discards the notice about settling less than is due, so the save can be checked for showing
  // nothing.
  messages();
  w.trigger_event("ue_save");
  EXPECT_EQ(messages(), Strings{});
  const std::string bill = cell(w.dw_1(), 1, "c_bill_no");
  // The number goes into the queries below, so the test stops here if the save gave none of the
  // expected length.
  ASSERT_EQ(bill.size(), 14u) << bill;
  // 6 × 2.5 + 6 × 8 + 7 × 4 − 1 × 7 = 84: the totals leave the zero line
  // out; the ancestor's save still stores it.
  EXPECT_EQ(
      query("select c_sub_sum from t_finance_recpay_dx_master where c_bill_no = '" + bill + "'"),
      "84");
  EXPECT_EQ(
      query("select c_taxsum from t_finance_recpay_dx_master where c_bill_no = '" + bill + "'"),
      "0");
  // Five rows are stored, one for each generated line, including the one set to 0.
  EXPECT_EQ(
      query("select count(*) from t_finance_recpay_dx_detail where c_bill_no = '" + bill + "'"),
      "5");
  w.is_sheetno = bill;
  // The approval asks a question, and its answer must be waiting before the event is triggered.
  services().queue_answer("yes");
  w.trigger_event("ue_approve");
  // The tag and the approver are read as one text: "1" followed by operator "0012" gives "10012".
  EXPECT_EQ(query("select c_approve_tag || c_affirm_man from t_finance_recpay_dx_master where "
                  "c_bill_no = '" +
                  bill + "'"),
            "10012");
  // An approved bill makes no lines.
  w.dw_1().dw().setitem(1, "c_approve_tag", host::Value("1"));
  messages();
  w.trigger_event("ue_generate");
  EXPECT_EQ(messages(), Strings{"当前单据已审核！"});
}

TEST_F(ConsignmentBillTest, YesToTheNewBillQuestionSavesTheTotalsToo) {
  // Both windows save what their ue_save would.
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "w_finance_bill_dx_v6" : "w_finance_bill_dx");
    // The bill saved in the first pass would be an unapproved one of the same supplier and would
    // block generation in the second. It would also be a second candidate for the total read
    // below.
    sql("delete from t_finance_recpay_dx_master where c_supplier_no = 'D004'");
    // The cast gives both branches of the conditional one type, so the rest of the loop works
    // through the shared base class.
    ConsignmentBill& w = later ? static_cast<ConsignmentBill&>(open_v6()) : bill_for("D004");
    // bill_for has already typed the supplier in the other window; this one still needs it.
    if (later) w.dw_1().edit(1, "c_supplier_no", "D004");
    w.trigger_event("ue_generate");
    services().queue_answer("yes");
    w.trigger_event("ue_new");
    // The total reaches the database although ue_save was never triggered directly.
    EXPECT_EQ(
        query("select c_sub_sum from t_finance_recpay_dx_master where c_supplier_no = 'D004'"),
        "15");
    // After saving, the window holds a new bill without a supplier.
    EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "null");
    m_rt->close(w);
  }
}

// A picked supplier goes through the same checks as a typed one, and a refusal must bring back the
// previous code together with its name.
TEST_F(ConsignmentBillTest, RefusedPickNeverStaysInTheHeader) {
  w_finance_bill_dx& w = open_dx();
  w.dw_1().edit(1, "c_supplier_no", "D001");
  messages();
  // The pick is queued before the click, because the button asks for it at once.
  services().queue_pick({"D005"});
  w.dw_1().click_button(1, "cb_c_supplier_no");
  EXPECT_EQ(messages(), Strings{"当前供应商的所以业务已被冻结!"});
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "D001");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_name"), "鑫源日化代销");

  services().queue_pick({"D002"});
  w.dw_1().click_button(1, "cb_c_supplier_no");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "D002");
  // The accepted pick brings its own terms: 14 December plus ten days.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_end_date"), "2026-12-24 00:00:00");
}

// A refused pick must restore the date that stood in the field, not work it out again from the old
// supplier's terms.
TEST_F(ConsignmentBillTest, RefusedPickLeavesACutOffDateSetByHand) {
  // Both windows share the picker.
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "w_finance_bill_dx_v6" : "w_finance_bill_dx");
    ConsignmentBill& w = later ? static_cast<ConsignmentBill&>(open_v6()) : open_dx();
    w.dw_1().edit(1, "c_supplier_no", "D002");
    // D002's terms give 24 December, so the typed 20 December differs and a recalculated date
    // would be noticed.
    w.dw_1().edit(1, "c_end_date", "2026-12-20");
    messages();
    services().queue_pick({"D005"});
    w.dw_1().click_button(1, "cb_c_supplier_no");
    EXPECT_EQ(messages(), Strings{"当前供应商的所以业务已被冻结!"});
    EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "D002");
    EXPECT_EQ(cell(w.dw_1(), 1, "c_end_date"), "2026-12-20 00:00:00");
    // An accepted pick still takes the terms of the picked supplier.
    services().queue_pick({"D004"});
    w.dw_1().click_button(1, "cb_c_supplier_no");
    // D004's terms set the cut-off to today, which replaces the date typed by hand.
    EXPECT_EQ(cell(w.dw_1(), 1, "c_end_date"), "2026-12-14 00:00:00");
    m_rt->close(w);
  }
}

TEST_F(ConsignmentBillTest, StocktakingButtonKeepsOnlyPdBatches) {
  w_finance_bill_dx& w = bill_for("D001");
  w.trigger_event("ue_generate");
  // Switched off first, so that the check at the end shows the button itself enabling save.
  w.dw_toolbar().of_set_property("保存", "enabled", false);
  w.cb_2().trigger_event("clicked");
  // Of the five generated lines, the two whose batch numbers begin with PD remain, in their former
  // order.
  EXPECT_EQ(column(w.dw_2(), "c_batch_no"), (Strings{"PD010000009002", "PD010000009010"}));
  EXPECT_TRUE(w.dw_toolbar().of_get_property("保存", "enabled").value_or(false));
}

TEST_F(ConsignmentBillTest, DoubleClickOpensTheBatchSourceDocument) {
  w_finance_bill_dx& w = bill_for("D001");
  w.trigger_event("ue_generate");
  // Marks the end of the transcript, so that only records added by the double-click are searched.
  const std::size_t before = m_rt->transcript().records().size();
  // The arguments are those of the DataWindow event: x, y, the row and the object clicked. Row 2
  // holds PD010000009002.
  w.dw_2().trigger_event("doubleclicked", {0LL, 0LL, 2LL, host::DwoRef{"c_batch_no"}});
  std::string opened;
  const auto& all = m_rt->transcript().records();
  for (std::size_t k = before; k < all.size(); ++k) opened += all[k].text() + "\n";
  // The transcript gathered so far is printed on failure, to show what was opened instead.
  EXPECT_NE(opened.find("w_stock_bill_pd"), std::string::npos) << opened;
  EXPECT_NE(opened.find("PD010000009002/PD"), std::string::npos) << opened;
}

TEST_F(ConsignmentBillTest, DailySalesLinesCountSoldAndFrontDeskQuantities) {
  // One day of an item: sold 2, front desk 3, returned 1, at 10 a piece;
  // the consignment copy leaves the returns out.
  ASSERT_EQ(m_tx.execute("insert into t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, "
                         "c_so_qty, c_pos_qty, ri_qty, c_supplier_c_in_price, c_main_sup, "
                         "item_c_supplier_tag) values ('690000000001', '2026-10-05 00:00:00', "
                         "'01', 2, 3, 1, 10, 'D001', 'B')"),
            0)
      << m_tx.sqlerrtext();
  m_tx.commit();
  w_finance_bill_dx& w = bill_for("D001");
  auto& master = w.dw_1();
  // The period is set directly to October, replacing the cut-off date that bill_for typed, so the
  // sales day of 5 October lies inside it.
  master.setitem(1, "c_start_date", host::dw::Item(*host::dw::CellDateTime::parse("2026-10-01")));
  master.setitem(1, "c_end_date", host::dw::Item(*host::dw::CellDateTime::parse("2026-10-31")));
  // This way of making lines is called as a function of the window, not through ue_generate.
  w.wf_select_ac_data();
  EXPECT_EQ(messages(), Strings{"账款生成完毕!"});
  ASSERT_EQ(w.dw_2().dw().rowcount(), 1);
  // 2 sold plus 3 at the front desk make 5; the 1 returned is not subtracted.
  EXPECT_EQ(cell(w.dw_2(), 1, "c_ac_qty"), "5");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_ac_price"), "10");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_operation_date"), "2026-10-05 00:00:00");
  // The line layout has no total: the header takes the lines' own sum.
  EXPECT_EQ(cell(master, 1, "c_sum_amount"), "50");
  // Both header sums take 5 × 10 = 50.
  EXPECT_EQ(cell(master, 1, "c_sub_sum"), "50");

  // An approved bill is left alone, silently.
  master.setitem(1, "c_approve_tag", host::dw::Item("1"));
  // The lines are emptied first, so a row count of 0 afterwards proves that none were made.
  w.dw_2().dw().reset();
  w.wf_select_ac_data();
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(w.dw_2().dw().rowcount(), 0);
}

}  // namespace
}  // namespace fin::settlement::dx_test
