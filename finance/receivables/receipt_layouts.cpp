// The receipt bills' layouts; see receipt_layouts.h.
#include "finance/receivables/receipt_layouts.h"

#include <string>
#include <utility>
#include <vector>

#include "finance/bill/approval_texts.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"
#include "finance/host/framework/layouts_lists.h"
#include "finance/host/framework/master_layout.h"

namespace fin::receivables {

namespace {

using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::ComputeBand;
using host::dw::EditStyle;
using host::dw::LayoutBuilder;
using host::dw::LayoutDef;

constexpr const char* kMaster = "t_finance_recpay_master";
constexpr const char* kLines = "t_finance_recpay_detail";

ColumnDef column_of(const char* table, const char* column, bool updatable, int tab = 0,
                    const char* initial = "", const char* name = "") {
  ColumnDef c = host::schema_column(table, column, name);
  c.source = std::string(table) + "." + column;
  c.updatable = updatable;
  c.tab_order = tab;
  c.initial = initial;
  return c;
}

ColumnDef amount(ColumnDef c) {
  c.format = "#,##0.00";
  return c;
}

// The labels of the receipt masters' common fields, beside each field (its
// text object "<column>_t"). Where the bill gives a field no label of its
// own, it reads as the receipt bills' list heads the same column.
std::vector<std::pair<const char*, const char*>> receipt_master_labels() {
  return {{"c_bill_no", "单据号:"},
          {"c_bill_sum", "金额:"},
          {"c_is_bybill", "按单付款:"},
          // The flag reads as its one text, whatever its value.
          {"c_is_internal", "内部收款单"},
          {"c_operation_id", "制单人:"},
          {"c_affirm_man", "审核人:"},
          {"c_settle_date", "结算日期:"},
          {"c_operation_date", "制单日期:"},
          {"c_work_date", "审核日期:"},
          {"c_approve_tag", "审核:"},
          {"c_other1", "备注:"},
          {"c_other2", "其他2:"},
          {"c_other3", "其他3:"},
          {"c_exp_char1", "其他1:"},
          {"c_exp_num1", "数字1:"},
          {"c_exp_num2", "数字2:"},
          {"c_exp_num3", "数字3:"},
          {"c_pay_way", "收款方式:"}};
}

// The receipt masters' codes shown through their texts: the receipt mode,
// the internal flag (one text for both values) and the approval state.
ColumnDef with_code_texts(ColumnDef c) {
  if (c.name == "c_is_bybill") {
    c.code_table = {{"按单收款", "1"}, {"不按单收款", "0"}};
  } else if (c.name == "c_is_internal") {
    c.code_table = {{"内部收款单", "0"}, {"内部收款单", "1"}};
  } else if (c.name == "c_approve_tag") {
    return bill::with_approval_texts(c);
  } else {
    return c;
  }
  c.edit = EditStyle::CodeTable;
  return c;
}

LayoutBuilder rp_master() {
  ColumnDef key = column_of(kMaster, "c_bill_no", true);
  key.key = true;
  ColumnDef customer = column_of(kMaster, "c_supplierclient_no", true, 10, "", "customer_no");
  customer.edit = EditStyle::DropDownDw;
  customer.dddw_object = "dw_base_client_ds_message";
  customer.dddw_display = "c_supplierclient_no";
  customer.dddw_data = "c_supplierclient_no";
  // The window judges a typed code itself (a supplier, an unknown code).
  customer.dddw_allow_edit = true;
  ColumnDef display = host::dw::char_col("t_supcust_t", 255);
  display.source = "'' AS t_supcust_t";
  // Out of the entry order while the amounts are entered on the lines.
  ColumnDef total = amount(column_of(kMaster, "c_bill_sum", true, 0, "0"));
  ColumnDef by_bill = with_code_texts(column_of(kMaster, "c_is_bybill", true, 30, "1"));
  ColumnDef internal = with_code_texts(column_of(kMaster, "c_is_internal", true, 0, "0"));
  ColumnDef approve = with_code_texts(column_of(kMaster, "c_approve_tag", true, 0, "0"));
  ColumnDef settle = column_of(kMaster, "c_settle_date", true, 40);
  settle.format = "yyyy-mm-dd";
  ColumnDef pay_way = column_of(kMaster, "c_pay_way", true, 20, "RMB");
  pay_way.edit = EditStyle::DropDownDw;
  pay_way.dddw_object = "dw_base_payway_ds_message";
  pay_way.dddw_display = "c_pay_name";
  pay_way.dddw_data = "c_pay_way";

  // Every bill of the window is of its kind; the spare texts take no entry
  // the user reads.
  ColumnDef kind = column_of(kMaster, "c_convert_no", true, 0, "RP");
  kind.visible = false;
  ColumnDef spare2 = column_of(kMaster, "c_exp_char2", true);
  ColumnDef spare3 = column_of(kMaster, "c_exp_char3", true);
  spare2.visible = spare3.visible = false;

  LayoutBuilder b("dw_finance_rp_master");
  b.free_form();
  b.select(
       "select c_bill_no, c_convert_no, c_supplierclient_no as customer_no, '' as t_supcust_t, "
       "c_bill_sum, c_is_bybill, c_is_internal, c_operation_id, c_affirm_man, c_settle_date, "
       "c_operation_date, c_work_date, c_approve_tag, c_other1, c_other2, c_other3, "
       "c_exp_char1, c_exp_char2, c_exp_char3, c_exp_num1, c_exp_num2, c_exp_num3, c_pay_way "
       "from t_finance_recpay_master where c_convert_no = 'RP' and c_bill_no = :as_sheetno")
      .arg("as_sheetno", ColType::Char)
      .update_table(kMaster)
      .column(key)
      .column(kind)
      .column(customer)
      .column(display)
      .column(total)
      .column(by_bill)
      .column(internal)
      .column(column_of(kMaster, "c_operation_id", true))
      .column(column_of(kMaster, "c_affirm_man", true))
      .column(settle)
      .column(column_of(kMaster, "c_operation_date", true))
      .column(column_of(kMaster, "c_work_date", true))
      .column(approve)
      .column(column_of(kMaster, "c_other1", true, 60))
      .column(column_of(kMaster, "c_other2", true, 70))
      .column(column_of(kMaster, "c_other3", true, 80))
      .column(column_of(kMaster, "c_exp_char1", true, 90))
      .column(spare2)
      .column(spare3)
      .column(column_of(kMaster, "c_exp_num1", true, 120))
      .column(column_of(kMaster, "c_exp_num2", true, 130))
      .column(column_of(kMaster, "c_exp_num3", true, 140))
      .column(pay_way)
      .compute("udate", "if( isnull(c_work_date ) , c_operation_date , c_work_date )",
               ComputeBand::Detail, "yyyy-mm-dd")
      .text("t_title", "客户结算单")
      .text("customer_no_t", "客户:");
  for (const auto& [field, label] : receipt_master_labels())
    b.text(std::string(field) + "_t", label);
  // The customer's name and address read under the customer's label.
  b.text("t_supcust_t_t", "客户:").text("udate_t", "日期:").button("cb_cust_no", "…");
  return b;
}

// The columns both line layouts read from the bill's own lines.
struct LineColumns {
  ColumnDef receipt, seq, bill, discount, sum, native, other1, other2, other3;
};

LineColumns line_columns(bool keys_of_receipt) {
  LineColumns c{
      column_of(kLines, "c_receipt_no", true), column_of(kLines, "c_seq_id", true),
      column_of(kLines, "c_bill_no", true), column_of(kLines, "c_discount", true, 15, "1"),
      // A stored bill's lines take amounts as a new bill's do.
      amount(column_of(kLines, "c_bill_sum", true, 11, "0")),
      amount(column_of(kLines, "c_bill_sum_native", true)), column_of(kLines, "c_other1", true),
      column_of(kLines, "c_other2", true), column_of(kLines, "c_other3", true)};
  c.seq.key = c.seq.identity = true;
  c.seq.updatable = false;
  c.receipt.key = keys_of_receipt;
  c.bill.key = keys_of_receipt;
  return c;
}

LayoutDef rp_detail() {
  const char* s = "t_finance_recpay_seq";
  LineColumns c = line_columns(true);
  LayoutBuilder b("dw_finance_rp_detail");
  b.select(
       "select t_finance_recpay_detail.c_receipt_no, t_finance_recpay_detail.c_seq_id, "
       "t_finance_recpay_detail.c_bill_no, t_finance_recpay_seq.c_should_sum, "
       "t_finance_recpay_seq.c_should_sum2, t_finance_recpay_seq.c_already_sum, "
       "t_finance_recpay_seq.c_already_sum2, t_finance_recpay_detail.c_discount, "
       "t_finance_recpay_detail.c_bill_sum, t_finance_recpay_detail.c_bill_sum_native, "
       "t_finance_recpay_detail.c_other1, t_finance_recpay_detail.c_other2, "
       "t_finance_recpay_detail.c_other3 from t_finance_recpay_detail join t_finance_recpay_seq "
       "on t_finance_recpay_detail.c_receipt_no = t_finance_recpay_seq.c_receipt_no "
       "where t_finance_recpay_detail.c_bill_no = :as_sheetno")
      .arg("as_sheetno", ColType::Char)
      .update_table(kLines)
      .column(c.receipt)
      .column(c.seq)
      .column(c.bill)
      .column(amount(column_of(s, "c_should_sum", false, 0, "0")))
      .column(amount(column_of(s, "c_should_sum2", false, 0, "0")))
      .column(amount(column_of(s, "c_already_sum", false, 0, "0")))
      .column(amount(column_of(s, "c_already_sum2", false, 0, "0")))
      .column(c.discount)
      .column(c.sum)
      .column(c.native)
      .column(c.other1)
      .column(c.other2)
      .column(c.other3)
      .compute("not_paid1", "c_should_sum -  c_already_sum", ComputeBand::Detail, "#,##0.00")
      .compute("c_not_paid", "sum(c_should_sum - c_already_sum for all)", ComputeBand::Summary,
               "#,##0.00")
      .compute("c_total_amount_original", "sum(c_bill_sum for all)", ComputeBand::Summary,
               "#,##0.00")
      .compute("c_total_amount", "sum(c_bill_sum_native for all)", ComputeBand::Summary, "#,##0.00")
      .summary_text("t_total", "合   计：")
      .zero_test("c_bill_sum");
  // The keys, the ledger's second amounts (which the unpaid amount leaves
  // out) and the spare texts are held but not shown; the discount reads as
  // the purchase lines head it.
  LayoutDef def = b.build();
  host::dw::show_as_grid(def, {{"c_receipt_no", "单号"},
                               {"c_should_sum", "应收"},
                               {"c_already_sum", "已收"},
                               {"not_paid1", "未收"},
                               {"c_discount", "折扣"},
                               {"c_bill_sum", "实收金额(原币)"},
                               {"c_bill_sum_native", "实收金额(本币)"}});
  return def;
}

LayoutDef zp_detail() {
  const char* s = "t_finance_internal_seq";
  LineColumns c = line_columns(false);
  // Not entered: no amount of the bill uses it.
  c.discount.tab_order = 0;
  ColumnDef selected = column_of(kLines, "c_chr_selected", true, 10, "0");
  selected.edit = EditStyle::CheckBox;
  selected.check_on = "1";
  selected.check_off = "0";
  LayoutBuilder b("dw_finance_zp_detail");
  b.select(
       "select t_finance_recpay_detail.c_receipt_no, t_finance_recpay_detail.c_seq_id, "
       "t_finance_recpay_detail.c_bill_no, t_finance_internal_seq.c_should_sum, "
       "t_finance_internal_seq.c_already_sum, t_finance_recpay_detail.c_discount, "
       "t_finance_recpay_detail.c_bill_sum, t_finance_recpay_detail.c_bill_sum_native, "
       "t_finance_recpay_detail.c_other1, t_finance_recpay_detail.c_other2, "
       "t_finance_recpay_detail.c_other3, t_finance_recpay_detail.c_chr_selected "
       "from t_finance_recpay_detail join t_finance_internal_seq "
       "on t_finance_internal_seq.c_receipt_no = t_finance_recpay_detail.c_receipt_no "
       "where t_finance_recpay_detail.c_bill_no = :as_sheetno")
      .arg("as_sheetno", ColType::Char)
      .update_table(kLines)
      .column(c.receipt)
      .column(c.seq)
      .column(c.bill)
      .column(amount(column_of(s, "c_should_sum", false)))
      .column(amount(column_of(s, "c_already_sum", false)))
      .column(c.discount)
      .column(c.sum)
      .column(c.native)
      .column(c.other1)
      .column(c.other2)
      .column(c.other3)
      .column(selected)
      .compute("not_paid1", "c_should_sum - c_already_sum", ComputeBand::Detail, "#,##0.00")
      .compute("compute_1", "sum(c_should_sum for all)", ComputeBand::Summary, "#,##0.00")
      .compute("compute_2", "sum(c_already_sum for all)", ComputeBand::Summary, "#,##0.00")
      .compute("c_not_paid", "sum(c_should_sum - c_already_sum for all)", ComputeBand::Summary,
               "#,##0.00")
      .compute("c_total_amount_original", "sum(c_bill_sum for all)", ComputeBand::Summary,
               "#,##0.00")
      .compute("c_total_amount", "sum(c_bill_sum_native for all)", ComputeBand::Summary, "#,##0.00")
      .summary_text("t_total", "合   计：")
      .zero_test("c_bill_sum");
  // Seven columns; the keys, the discount and the spare texts are held but
  // not shown.
  LayoutDef def = b.build();
  host::dw::show_as_grid(def, {{"c_chr_selected", "选择"},
                               {"c_receipt_no", "单号"},
                               {"c_should_sum", "应收金额"},
                               {"c_already_sum", "已收金额"},
                               {"not_paid1", "未收"},
                               {"c_bill_sum", "实收金额(原币)"},
                               {"c_bill_sum_native", "实收金额(本币)"}});
  return def;
}

// The internal receipt bill's master over the whole receipt table, the
// counterpart being the branch. Its fields read as the customer bill's do.
LayoutDef zp_master() {
  host::Labels labels = {{"c_branch_no", "加盟分店:"},
                         // The branch's name and address under the branch's label.
                         {"t_branch_t", "加盟分店:"}};
  const auto shared = receipt_master_labels();
  labels.insert(labels.end(), shared.begin(), shared.end());
  LayoutBuilder b = host::master_layout(
      {"dw_finance_zp_master",
       kMaster,
       {{"c_approve_tag", "0"},
        {"c_convert_no", "ZP"},
        {"c_is_bybill", "1"},
        {"c_is_internal", "0"},
        {"c_bill_sum", "0"},
        {"c_pay_way", "RMB"}},
       {"t_branch_t"},
       {"cb_c_branch_no"},
       {host::kBranchDddw, host::kPaywayDddw},
       "",
       {},
       // A typed branch code is judged by the window as a franchise branch,
       // with its own message; the list only offers.
       {"c_branch_no"},
       {},
       // The user never types the bill date, the internal flag or a partner
       // code (the counterpart is the branch); the total waits for the
       // header-total mode, a new bill being by line.
       {"c_operation_date", "c_is_internal", "c_supplierclient_no", "c_bill_sum"},
       labels});
  // The currency is entered but not stored: its edit hands over to the
  // amounts.
  ColumnDef currency = host::constant_column("c_currency_no", 3);
  currency.tab_order = 500;
  b.column(currency).text("c_currency_no_t", "币种:");
  LayoutDef def = b.build();
  for (ColumnDef& c : def.columns) {
    c = with_code_texts(std::move(c));
    // The kind, the partner column the branch stands in for and the spare
    // texts are held, not shown.
    for (const char* held : {"c_convert_no", "c_supplierclient_no", "c_exp_char2", "c_exp_char3"}) {
      if (c.name == held) c.visible = false;
    }
    if (c.name == "c_bill_sum") c = amount(std::move(c));
  }
  return def;
}

// The bills of both windows, which keep one table apart by kind.
host::dw::LayoutDef receipt_list() {
  return host::bill_list_layout({"dw_finance_recpay_master_grid",
                                 kMaster,
                                 "approve_c_tag1",
                                 {{"c_bill_no", "单号", ""},
                                  {"c_supplierclient_no", "往来单位", ""},
                                  {"c_branch_no", "分店", ""},
                                  {"c_settle_date", "结算日期", "yyyy-mm-dd"},
                                  {"c_bill_sum", "金额", "#,##0.00"},
                                  {"c_affirm_man", "审核人", ""},
                                  {"c_operation_id", "制单人", ""},
                                  {"c_work_date", "审核日期", ""},
                                  {"c_operation_date", "制单日期", ""},
                                  {"c_approve_tag", "", ""},
                                  {"c_convert_no", "", ""}},
                                 true});
}

}  // namespace

void register_receipt_layouts() {
  host::dw::LayoutRegistry::add(rp_master().build());
  host::dw::LayoutRegistry::add(rp_detail());
  host::dw::LayoutRegistry::add(zp_master());
  host::dw::LayoutRegistry::add(zp_detail());
  host::dw::LayoutRegistry::add(receipt_list());
}

}  // namespace fin::receivables
