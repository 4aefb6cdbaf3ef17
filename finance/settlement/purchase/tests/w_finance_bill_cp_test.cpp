// The purchase settlement window on a demo database: a new bill, the
// supplier checks, the lines from the ledger, line editing, saving with
// the operation log, approval with the zero lines removed, printing, the
// detail view and the drill-down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/globals.h"
#include "finance/settlement/purchase/tests/purchase_fixture.h"

namespace fin::settlement::cp_test {
namespace {

using ::testing::ElementsAre;

class PurchaseBill : public PurchaseSession {};

TEST_F(PurchaseBill, OpensOnANewStampedBill) {
  w_finance_bill_cp& w = open_bill();
  EXPECT_EQ(w.title, "供应商结算单");
  EXPECT_EQ(w.is_optype, "ADD");
  ASSERT_EQ(w.dw_1().dw().rowcount(), 1);
  ASSERT_EQ(w.dw_2().dw().rowcount(), 1);
  EXPECT_EQ(cell(w.dw_1(), 1, "c_operation_id"), "0012");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_operation_date"), "2026-12-14 10:00:00");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_branch_no"), "01");
  EXPECT_EQ(cell(w.dw_1(), 1, "t_supname"), "");
  // The empty line carries the initial values of the detail object.
  EXPECT_EQ(cell(w.dw_2(), 1, "c_discount"), "1");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_bill_sum"), "0");
  EXPECT_EQ(cell(w.dw_2(), 1, "c_chr_selected"), "0");
  EXPECT_TRUE(w.dw_2().dw().protected_at(1, "c_chr_selected"));
  EXPECT_FALSE(w.dw_toolbar().of_get_property("商品", "visible").value_or(true));
  EXPECT_FALSE(w.dw_toolbar().of_get_property("编辑", "visible").value_or(true));
  EXPECT_EQ(w.dw_1().dw().taborder("c_branch_no"), 0);
  EXPECT_EQ(w.dw_1().dw().taborder("c_supplier_no"), 5);
  EXPECT_EQ(w.dw_2().dw().taborder("c_receipt_no"), 11);
}

TEST_F(PurchaseBill, InstallationTypesTwoAndThreeOfferOnlyTheirPayWays) {
  struct Case {
    const char* version;
    std::vector<std::string> offered;
  } cases[] = {
      {"1", {"CHQ", "F1", "F2", "RMB", "USD"}},
      {"2", {"CHQ", "RMB"}},
      {"3", {"CHQ", "RMB"}},
  };
  const std::string saved = host::gs_version_type;
  for (const Case& c : cases) {
    host::gs_version_type = c.version;
    w_finance_bill_cp& w = open_bill();
    host::dw::DataWindow* child = nullptr;
    ASSERT_EQ(w.dw_1().dw().getchild("c_pay_way", child), 1);
    std::vector<std::string> offered;
    for (int64_t r = 1; r <= child->rowcount(); ++r)
      offered.push_back(child->item_text(r, "c_pay_way"));
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, c.offered) << "version " << c.version;
    m_rt->close(w);
  }
  host::gs_version_type = saved;
}

TEST_F(PurchaseBill, SupplierCodeListsTheLedgerItems) {
  struct Case {
    const char* id;
    const char* if_can_balance;
    const char* pay_auto_set;
    std::vector<std::string> receipts;
    const char* sum_amount;
    const char* rebate;
    const char* header_paid;
  };
  const Case cases[] = {
      {"every open item",
       "0",
       "0",
       {"PI010000000101", "RO010000000102", "PI010000000103"},
       "1700",
       "34",
       "0"},
      {"due by the server clock", "1", "0", {"PI010000000101", "RO010000000102"}, "900", "18", "0"},
      {"amounts filled in",
       "0",
       "1",
       {"PI010000000101", "RO010000000102", "PI010000000103"},
       "1700",
       "34",
       "1200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    setting("if_can_balance", c.if_can_balance);
    setting("pay_auto_set", c.pay_auto_set);
    w_finance_bill_cp& w = open_bill();
    w.dw_1().edit(1, "c_supplier_no", "P001");
    EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P001");
    EXPECT_EQ(cell(w.dw_1(), 1, "t_supname"), "晨光文具有限公司");
    EXPECT_EQ(cell(w.dw_1(), 1, "c_pay_way"), "CHQ");
    std::vector<std::string> receipts;
    for (long r = 1; r <= w.dw_2().dw().rowcount(); ++r)
      receipts.push_back(cell(w.dw_2(), r, "c_receipt_no"));
    EXPECT_EQ(receipts, c.receipts);
    EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), c.sum_amount);
    EXPECT_EQ(cell(w.dw_1(), 1, "c_dct_amount"), c.rebate);
    EXPECT_EQ(cell(w.dw_1(), 1, "c_bill_sum"), c.header_paid);
    // The receipt's remark and agreed date; the branch cut to two letters.
    EXPECT_EQ(cell(w.dw_2(), 1, "c_other3"), "十月文具进货");
    EXPECT_EQ(cell(w.dw_2(), 1, "c_pay_date"), "2026-11-15 00:00:00");
    EXPECT_EQ(cell(w.dw_2(), 2, "c_branch_no"), "01");
    EXPECT_EQ(cell(w.dw_2(), 2, "c_pay_date"), "2026-12-14 10:00:00");
    if (std::string(c.pay_auto_set) == "1") {
      EXPECT_EQ(cell(w.dw_2(), 1, "c_bill_sum"), "500");
      EXPECT_EQ(cell(w.dw_2(), 1, "c_bill_sum_native"), "500");
    }
    EXPECT_TRUE(w.dw_toolbar().of_get_property("保存", "enabled").value_or(false));
    EXPECT_FALSE(w.dw_toolbar().of_get_property("审核", "enabled").value_or(true));
    messages();
    m_rt->close(w);
  }
}

// The grids of the lines and of the bill list: their headings left to
// right; the other columns (keys, discount, native amount, free texts,
// second amounts; the list's total, rebate and tag) are held but not shown.
TEST_F(PurchaseBill, GridsShowTheirHeadingsInOrder) {
  struct Case {
    const char* layout;
    std::vector<std::string> headings;
  };
  const Case cases[] = {
      {"dw_finance_cp_detail",
       {"选择", "机构", "单号", "应付金额", "已付金额", "未付金额", "实付金额", "优惠金额",
        "约定付款日期", "备注"}},
      {"dw_finance_recpay_supcust_gx_browse",
       {"审核", "单号", "供应商", "结算开始日期", "实收付金额", "是否按单", "付款方式",
        "结算结束日期", "审核人", "制单人", "审核日期", "制单日期"}},
  };
  for (const Case& c : cases) EXPECT_EQ(grid_headings(c.layout), c.headings) << c.layout;
}

TEST_F(PurchaseBill, TieredRebateTakesTheRoundedRatio) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P002");
  // 3000 against 1000, 2000, 5000, ...: ratios 3, 2, 1; the 5000 tier pays 3%.
  EXPECT_EQ(cell(w.dw_1(), 1, "c_sum_amount"), "3000");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_dct_amount"), "90");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_get_sum"), "2910");
}

TEST_F(PurchaseBill, RefusedSuppliersNeverStayInTheHeader) {
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"ZZZZ", "该供应商编码不存在"},
      {"P004", "供应商: P004 不是本部结算的供应商，不允许在本部结算。"},
      {"P003", "当前供应商的所以业务已被冻结!"},
      {"冰点", "当前供应商的所以业务已被冻结!"},  // found by name, then refused
      {"P005", "当前供应商尚有结算单[CP012612010001]未审核，必须审核或删除该单才可以新建。"},
      {"C101", "该供应商编码不存在"},  // a customer is no supplier
  };
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  const long lines = static_cast<long>(w.dw_2().dw().rowcount());
  messages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(w.dw_1().edit(1, "c_supplier_no", c.typed), host::EditResult::refused);
    EXPECT_THAT(messages(), ElementsAre(c.message));
    EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P001");
    EXPECT_EQ(w.dw_2().dw().rowcount(), lines);
  }
}

// The supplier list offers only the suppliers settled at the login branch;
// one without a settling branch passes the window's checks and is taken.
TEST_F(PurchaseBill, SupplierWithoutSettlingBranchIsTakenWhenTyped) {
  m_tx.execute(
      "insert into t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
      "c_supplier_name, c_pay_tag, c_other2) values ('P090', 'S', '无结算机构供应商', '0', 'RMB')");
  m_tx.commit();
  w_finance_bill_cp& w = open_bill();
  messages();
  EXPECT_EQ(w.dw_1().edit(1, "c_supplier_no", "P090"), host::EditResult::stored);
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P090");
  EXPECT_EQ(cell(w.dw_1(), 1, "t_supname"), "无结算机构供应商");
  // No ledger items: the listing says so; nothing else refuses the code.
  EXPECT_THAT(messages(), ElementsAre("您和此单位没有帐款信息，或你们的往来账已平衡！"));
}

TEST_F(PurchaseBill, NameSearchStoresTheFoundCode) {
  w_finance_bill_cp& w = open_bill();
  EXPECT_EQ(w.dw_1().edit(1, "c_supplier_no", "cgwj"), host::EditResult::stored);
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P001");
  EXPECT_EQ(w.is_no, "P001");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 3);
  messages();
  // Two suppliers match "四季": refused although each would pass.
  w_finance_bill_cp& other = open_bill();
  other.dw_1().edit(1, "c_supplier_no", "四季");
  EXPECT_THAT(messages(), ElementsAre("该供应商编码不存在"));
}

TEST_F(PurchaseBill, PickerPutsBackTheCodeOfARefusedSupplier) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  messages();
  m_services->queue_pick({"P003"});
  w.dw_1().click_button(1, "cb_c_supplier_no");
  EXPECT_THAT(messages(), ElementsAre("当前供应商的所以业务已被冻结!"));
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P001");
  m_services->queue_pick({"P002"});
  w.dw_1().click_button(1, "cb_c_supplier_no");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P002");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 2);
}

TEST_F(PurchaseBill, ACustomerCodeInTheHeaderIsRefusedByTheListing) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().setitem(1, "c_supplier_no", host::dw::Item("C101"));
  w.trigger_event("ue_generate");
  EXPECT_THAT(messages(), ElementsAre("收款单中只能选择或者输入已经存在的供应商，或者选择‘新增’"
                                      "添加新的供应商！"));
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 0);
}

TEST_F(PurchaseBill, LineEditingChecksAndWarns) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  messages();
  auto& lines = w.dw_2();
  // Line 1: due 1000, paid before 500, unpaid 500. The discount is held, not
  // shown: the user cannot enter it, and only a script's entry meets its check.
  EXPECT_EQ(lines.edit(1, "c_discount", "0.85"), host::EditResult::not_enterable);
  EXPECT_EQ(lines.put_and_commit(1, "c_discount", "1.5"), host::EditResult::refused);
  EXPECT_THAT(messages(), ElementsAre("折扣必须是数字，而且应该大于 0 小于等于 1 。"));
  EXPECT_EQ(cell(lines, 1, "c_discount"), "1");
  EXPECT_EQ(lines.put_and_commit(1, "c_discount", "0.85"), host::EditResult::stored);
  EXPECT_EQ(cell(lines, 1, "c_discount"), "0.85");

  lines.edit(1, "c_chr_selected", "1");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(cell(lines, 1, "c_bill_sum"), "500");
  EXPECT_EQ(cell(lines, 1, "c_bill_sum_native"), "500");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_bill_sum"), "500");
  lines.edit(1, "c_chr_selected", "0");
  EXPECT_EQ(cell(lines, 1, "c_bill_sum"), "0");
  EXPECT_EQ(cell(lines, 1, "c_bill_sum_native"), "500");

  lines.edit(1, "c_other_sum", "250");
  lines.edit(1, "c_bill_sum", "300");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(cell(lines, 1, "c_other_sum"), "200");
  lines.edit(1, "c_bill_sum", "600");
  EXPECT_THAT(messages(), ElementsAre("本张单据的现付金额大于未付金额"));
  EXPECT_EQ(cell(lines, 1, "c_bill_sum"), "600");
  EXPECT_EQ(cell(lines, 1, "c_other_sum"), "0");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_bill_sum"), "600");
}

TEST_F(PurchaseBill, SaveLogsOnlyWhatWasSavedAndApprovalDropsZeroLines) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  w.dw_2().edit(1, "c_chr_selected", "1");
  w.dw_2().edit(3, "c_bill_sum", "800");
  // A remark too long for its column makes the save fail: nothing is logged.
  w.dw_2().edit(2, "c_other3", "一二三四五六七八九十一二三");
  messages();
  w.trigger_event("ue_save");
  EXPECT_THAT(messages(), ElementsAre("数据保存失败！\n\n错误信息：string would be truncated"));
  EXPECT_TRUE(records("oper_log").empty());
  w.dw_2().edit(2, "c_other3", "短");
  w.trigger_event("ue_save");
  EXPECT_TRUE(messages().empty());
  ASSERT_EQ(records("oper_log").size(), 1u);
  EXPECT_EQ(records("oper_log")[0]->field("action"), "保存：供应商结算单");
  const std::string bill = w.is_sheetno;
  EXPECT_EQ(bill.substr(0, 10), "CP01261214");
  EXPECT_EQ(query("select count(*) from t_finance_recpay_detail where c_bill_no = '" + bill + "'"),
            "3");
  messages();

  m_services->queue_answer("yes");
  w.trigger_event("ue_approve");
  EXPECT_THAT(messages(), ElementsAre("确认审核生效吗？", "审核成功！"));
  EXPECT_EQ(query("select count(*) from t_finance_recpay_detail where c_bill_no = '" + bill + "'"),
            "2");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 2);
  EXPECT_EQ(query("select c_approve_tag || c_affirm_man || c_work_date from "
                  "t_finance_recpay_gx_master where c_bill_no = '" +
                  bill + "'"),
            "10012"
            "2026-12-14 10:00:00");

  // Approved: the detail prints.
  w.trigger_event("ue_printdetail");
  ASSERT_EQ(m_services->print_requests().size(), 1u);
  const auto& printed = m_services->print_requests().back();
  EXPECT_EQ(printed.layout, "dw_finance_cp_detail_print");
  EXPECT_EQ(printed.title, "供应商结算单");
  EXPECT_EQ(printed.rows.size(), 2u);
}

// The approval drops from the window exactly the lines its delete removed
// (a sum of zero): a paid line and a line without a sum stay, as they stay
// stored, in their order.
TEST_F(PurchaseBill, ApprovalKeepsShownTheLinesItKeepsStored) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  w.dw_2().edit(1, "c_chr_selected", "1");
  w.trigger_event("ue_save");
  const std::string bill = w.is_sheetno;
  ASSERT_FALSE(bill.empty());
  const std::string lines_of_bill =
      " from t_finance_recpay_detail where c_bill_no = '" + bill + "'";
  ASSERT_EQ(query("select count(*)" + lines_of_bill), "3");
  ASSERT_EQ(m_tx.execute("update t_finance_recpay_detail set c_bill_sum = null where "
                         "c_bill_no = :no and c_seq_id = (select max(c_seq_id)" +
                             lines_of_bill + ")",
                         {host::sql::SqlValue::text(bill)}),
            0);
  ASSERT_EQ(m_tx.commit(), 0);
  m_rt->close(w);
  w_finance_bill_cp& stored = open_bill(bill);
  ASSERT_EQ(stored.dw_2().dw().rowcount(), 3);
  messages();
  m_services->queue_answer("yes");
  stored.trigger_event("ue_approve");
  EXPECT_THAT(messages(), ElementsAre("确认审核生效吗？", "审核成功！"));
  const std::string kept = query(
      "select group_concat(c_seq_id || ':' || ifnull(c_bill_sum, 'null'), ' ') from (select "
      "c_seq_id, c_bill_sum" +
      lines_of_bill + " order by c_seq_id)");
  std::string shown;
  auto& d = stored.dw_2().dw();
  for (int64_t r = 1; r <= d.rowcount(); ++r) {
    const host::dw::Item sum = d.item(r, "c_bill_sum");
    shown += (r > 1 ? " " : "") + cell(stored.dw_2(), r, "c_seq_id") + ":" +
             (sum.is_null() ? std::string("null") : cell(stored.dw_2(), r, "c_bill_sum"));
  }
  EXPECT_EQ(shown, kept);
  EXPECT_EQ(d.rowcount(), 2);
  EXPECT_EQ(d.filteredcount(), 0);
  EXPECT_EQ(d.deletedcount(), 0);
}

// The zero lines go on a commit of their own before the approval; when the
// database refuses that commit, the delete is rolled back and reported as a
// refused delete, and the bill stays unapproved with all its lines stored.
TEST_F(PurchaseBill, ARefusedCommitOfTheZeroLinesStopsTheApproval) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  w.dw_2().edit(3, "c_bill_sum", "800");
  w.trigger_event("ue_save");
  const std::string bill = w.is_sheetno;
  ASSERT_EQ(query("select count(*) from t_finance_recpay_detail where c_bill_no = '" + bill + "'"),
            "3");
  // A deferred constraint that the delete breaks fails only at COMMIT.
  sql("PRAGMA foreign_keys = ON");
  sql("create table t_guard_parent (id integer primary key)");
  sql("create table t_guard (pid integer references t_guard_parent (id) deferrable initially "
      "deferred)");
  sql("create trigger t_zero_line_guard after delete on t_finance_recpay_detail begin "
      "insert into t_guard (pid) values (7); end");
  messages();

  services().queue_answer("yes");
  w.trigger_event("ue_approve");
  const std::vector<std::string> shown = messages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().rfind("在删除“实付金额”为零的记录发生错误：\n\n ", 0), 0u) << shown.back();
  EXPECT_NE(shown.back().find("FOREIGN KEY"), std::string::npos) << shown.back();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "审核成功！"), 0);
  EXPECT_EQ(query("select count(*) from t_finance_recpay_detail where c_bill_no = '" + bill + "'"),
            "3");
  EXPECT_EQ(query("select count(*) from t_guard"), "0");
  EXPECT_EQ(query("select coalesce(c_approve_tag, '0') from t_finance_recpay_gx_master where "
                  "c_bill_no = '" +
                  bill + "'"),
            "0");
  // As after a refused delete: the zero lines stay in the window, hidden.
  EXPECT_EQ(w.dw_2().dw().rowcount() + w.dw_2().dw().filteredcount(), 3);
}

// A line without a document number names no ledger item: it is never
// stored, and a bill with no other line is refused as a bill without lines.
TEST_F(PurchaseBill, ALineWithoutADocumentNumberIsNeverStored) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  w.dw_2().edit(1, "c_chr_selected", "1");
  auto& d = w.dw_2().dw();
  const int64_t listed = d.rowcount();
  const int64_t blank = d.insertrow(0);
  d.set_item(blank, "c_other3", host::dw::Item(std::string("无单号")));
  messages();
  w.trigger_event("ue_save");
  EXPECT_TRUE(messages().empty());
  const std::string bill = w.is_sheetno;
  ASSERT_FALSE(bill.empty());
  EXPECT_EQ(query("select count(*) from t_finance_recpay_detail where c_bill_no = '" + bill + "'"),
            std::to_string(listed));
  EXPECT_EQ(query("select count(*) from t_finance_recpay_detail where c_receipt_no is null or "
                  "trim(c_receipt_no) = ''"),
            "0");

  // Only such a line: nothing to save.
  w.trigger_event("ue_new");
  messages();
  w.dw_1().edit(1, "c_supplier_no", "P002");
  while (d.rowcount() > 0) d.deleterow(1);
  const int64_t only = d.insertrow(0);
  d.set_item(only, "c_other3", host::dw::Item(std::string("无单号")));
  messages();
  w.trigger_event("ue_save");
  EXPECT_THAT(messages(), ElementsAre("该供应商不存在账款信息，不能保存！"));
  EXPECT_EQ(query("select count(*) from t_finance_recpay_gx_master where c_supplier_no = 'P002'"),
            "0");
}

// The print buffer shares the lines' rows, so its layout must carry the
// lines' result set column for column, name and type, and stay read-only.
TEST_F(PurchaseBill, DetailPrintLayoutHasTheLinesResultSet) {
  const host::dw::LayoutDef* lines = host::dw::LayoutRegistry::find("dw_finance_cp_detail");
  const host::dw::LayoutDef* print = host::dw::LayoutRegistry::find("dw_finance_cp_detail_print");
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(print, nullptr);
  ASSERT_EQ(print->columns.size(), lines->columns.size());
  for (std::size_t i = 0; i < lines->columns.size(); ++i) {
    EXPECT_EQ(print->columns[i].name, lines->columns[i].name) << i;
    EXPECT_EQ(print->columns[i].type, lines->columns[i].type) << lines->columns[i].name;
  }
  EXPECT_TRUE(print->update_table.empty());
}

// The detail prints as the lines' grid shows it: the shown columns left to
// right under the grid's header texts, each cell as the screen shows it
// (the ticked selection box as its mark, the branch by its name, amounts and
// the agreed date in their formats);
// the held columns (line id, bill number, second amounts, free texts,
// discount, native amount) are not printed.
TEST_F(PurchaseBill, DetailPrintReadsAsTheLinesGrid) {
  w_finance_bill_cp& w = open_bill("CP012611200001");
  ASSERT_EQ(w.dw_2().dw().rowcount(), 1);
  w.trigger_event("ue_printdetail");
  ASSERT_EQ(m_services->print_requests().size(), 1u);
  const auto& printed = m_services->print_requests().back();
  EXPECT_EQ(printed.layout, "dw_finance_cp_detail_print");
  EXPECT_EQ(printed.columns,
            (std::vector<std::string>{"c_chr_selected", "c_branch_no", "c_receipt_no",
                                      "c_should_sum", "c_already_sum", "not_paid1", "c_bill_sum",
                                      "c_other_sum", "c_pay_date", "c_other3"}));
  EXPECT_EQ(printed.headings,
            (std::vector<std::string>{"选择", "机构", "单号", "应付金额", "已付金额", "未付金额",
                                      "实付金额", "优惠金额", "约定付款日期", "备注"}));
  ASSERT_EQ(printed.rows.size(), 1u);
  EXPECT_EQ(printed.rows[0],
            (std::vector<std::string>{"√", "01一分店", "PI010000000502", "300.00", "300.00", "0.00",
                                      "300.00", "0.00", "2026-11-05", ""}));
}

TEST_F(PurchaseBill, ABillOfZeroIsNotApproved) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  w.trigger_event("ue_save");
  messages();
  w.trigger_event("ue_approve");
  EXPECT_THAT(messages(), ElementsAre("单据金额为零，不允许审核!"));
  EXPECT_EQ(w.dw_2().dw().rowcount(), 3);
  EXPECT_EQ(w.dw_2().dw().filteredcount(), 0);
  // Not approved yet: printing is refused.
  w.trigger_event("ue_printdetail");
  EXPECT_THAT(messages(), ElementsAre("单据在审核后才能打印!\n\n(您可以在[系统设置]-->[业务设置]"
                                      "中关闭此提示信息。)"));
}

TEST_F(PurchaseBill, NewBillAsksToSaveAChangedOne) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  messages();
  m_services->queue_answer("cancel");
  w.trigger_event("ue_new");
  EXPECT_THAT(messages(), ElementsAre("新增前是否保存本单据？"));
  EXPECT_EQ(w.dw_2().dw().rowcount(), 3);
  m_services->queue_answer("no");
  w.trigger_event("ue_new");
  EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "null");
}

TEST_F(PurchaseBill, AStoredBillLocksItsSupplierUntilTheNextNewBill) {
  w_finance_bill_cp& first = open_bill();
  first.dw_1().edit(1, "c_supplier_no", "P001");
  first.dw_2().edit(1, "c_chr_selected", "1");
  first.trigger_event("ue_save");
  const std::string stored = cell(first.dw_1(), 1, "c_bill_no");
  ASSERT_EQ(stored.size(), 14u) << stored;
  w_finance_bill_cp& w = open_bill(stored);
  EXPECT_EQ(w.is_optype, "MOD");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P001");
  EXPECT_EQ(w.dw_1().dw().taborder("c_supplier_no"), 0);
  EXPECT_EQ(w.dw_1().describe("cb_c_supplier_no.tag"), "nouse");
  // A numbered bill: the picker does nothing and shows nothing.
  m_services->queue_pick({"P002"});
  w.dw_1().click_button(1, "cb_c_supplier_no");
  EXPECT_EQ(cell(w.dw_1(), 1, "c_supplier_no"), "P001");
  EXPECT_TRUE(records("pick").empty());
  messages();
  // Yes to saving a bill without a supplier: refused, the bill stays.
  w.dw_1().setitem(1, "c_supplier_no", host::dw::Item(std::string()));
  w.dw_toolbar().of_set_property("保存", "enabled", true);
  m_services->queue_answer("yes");
  w.trigger_event("ue_new");
  EXPECT_THAT(messages(), ElementsAre("新增前是否保存本单据？", "请选择付款的供应商!"));
  EXPECT_EQ(w.is_optype, "MOD");
  m_services->queue_answer("no");
  w.trigger_event("ue_new");
  EXPECT_EQ(w.is_optype, "ADD");
  EXPECT_EQ(w.dw_1().dw().taborder("c_supplier_no"), 5);
  EXPECT_EQ(w.dw_1().describe("cb_c_supplier_no.tag"), "");
}

TEST_F(PurchaseBill, DrillDownOpensTheSourceWindow) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().edit(1, "c_supplier_no", "P001");
  w.dw_2().scrolltorow(1);
  m_rt->act([&] {
    host::EventArgs args{0LL, 0LL, 1LL, host::DwoRef{"c_receipt_no"}};
    w.dw_2().trigger_event_ref("doubleclicked", args);
  });
  const auto failed = records("open-failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]->field("class"), "w_stock_bill_pi");
  EXPECT_EQ(failed[0]->field("parm"), "PI010000000101/PI");
  messages();
  w.wf_sheet_op("SO0100000001");
  EXPECT_THAT(messages(), ElementsAre("当前窗口没有明细单据(如期初帐款单), 不能打开!"));
}

TEST_F(PurchaseBill, DetailViewToggles) {
  w_finance_bill_cp& w = open_bill();
  w.dw_1().height = 600;
  w.st_1().height = 1400;
  w.trigger_event("ue_showdetail");
  EXPECT_EQ(w.dw_1().height, 400);
  EXPECT_EQ(w.dw_2().y, 410);
  EXPECT_EQ(w.dw_2().height, 985);
  EXPECT_TRUE(w.is_showdetail);
  w.trigger_event("ue_showdetail");
  EXPECT_EQ(w.dw_1().height, 600);
  EXPECT_FALSE(w.dw_2().visible);
}

}  // namespace
}  // namespace fin::settlement::cp_test
