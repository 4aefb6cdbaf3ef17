// The receipt bills' layouts; see receipt_layouts.h.
#include "finance/receivables/receipt_layouts.h"

#include <string>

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
  ColumnDef by_bill = column_of(kMaster, "c_is_bybill", true, 30, "1");
  by_bill.edit = EditStyle::CodeTable;
  by_bill.code_table = {{"按单收款", "1"}, {"不按单收款", "0"}};
  ColumnDef internal = column_of(kMaster, "c_is_internal", true, 0, "0");
  internal.edit = EditStyle::CodeTable;
  internal.code_table = {{"内部收款单", "0"}, {"内部收款单", "1"}};
  ColumnDef settle = column_of(kMaster, "c_settle_date", true, 40);
  settle.format = "yyyy-mm-dd";
  ColumnDef pay_way = column_of(kMaster, "c_pay_way", true, 20, "RMB");
  pay_way.edit = EditStyle::DropDownDw;
  pay_way.dddw_object = "dw_base_payway_ds_message";
  pay_way.dddw_display = "c_pay_name";
  pay_way.dddw_data = "c_pay_way";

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
      .column(column_of(kMaster, "c_convert_no", true, 0, "RP"))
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
      .column(column_of(kMaster, "c_approve_tag", true, 0, "0"))
      .column(column_of(kMaster, "c_other1", true, 60))
      .column(column_of(kMaster, "c_other2", true, 70))
      .column(column_of(kMaster, "c_other3", true, 80))
      .column(column_of(kMaster, "c_exp_char1", true, 90))
      .column(column_of(kMaster, "c_exp_char2", true, 100))
      .column(column_of(kMaster, "c_exp_char3", true, 110))
      .column(column_of(kMaster, "c_exp_num1", true, 120))
      .column(column_of(kMaster, "c_exp_num2", true, 130))
      .column(column_of(kMaster, "c_exp_num3", true, 140))
      .column(pay_way)
      .compute("udate", "if( isnull(c_work_date ) , c_operation_date , c_work_date )",
               ComputeBand::Detail, "yyyy-mm-dd")
      .text("c_bill_no_t", "单据号:")
      .text("customer_no_t", "客户:")
      .text("c_bill_sum_t", "金额:")
      .text("c_is_bybill_t", "按单付款:")
      .text("c_pay_way_t", "收款方式:")
      .text("udate_t", "日期:")
      .text("c_other2_t", "其他2:")
      .text("c_other3_t", "其他3:")
      .text("c_exp_char1_t", "其他1:")
      .text("c_exp_num1_t", "数字1:")
      .text("c_exp_num2_t", "数字2:")
      .text("c_exp_num3_t", "数字3:")
      .text("title_t", "客户结算单")
      .button("cb_cust_no", "…");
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

LayoutBuilder rp_detail() {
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
      .column(column_of(s, "c_should_sum2", false, 0, "0"))
      .column(amount(column_of(s, "c_already_sum", false, 0, "0")))
      .column(column_of(s, "c_already_sum2", false, 0, "0"))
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
      .text("c_receipt_no_t", "单号")
      .text("c_should_sum_t", "应收")
      .text("c_already_sum_t", "已收")
      .text("not_paid1_t", "未收")
      .text("c_discount_t", "折扣")
      .text("c_bill_sum_t", "实收金额(原币)")
      .text("c_bill_sum_native_t", "实收金额(本币)")
      .text("t_total", "合   计：")
      .zero_test("c_bill_sum");
  return b;
}

LayoutBuilder zp_detail() {
  const char* s = "t_finance_internal_seq";
  LineColumns c = line_columns(false);
  // Not shown: no amount of the bill uses it.
  c.discount.visible = false;
  c.discount.tab_order = 0;
  for (ColumnDef* o : {&c.other1, &c.other2, &c.other3}) o->visible = false;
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
      .text("c_chr_selected_t", "合计")
      .text("c_receipt_no_t", "单号")
      .text("c_should_sum_t", "应收金额")
      .text("c_already_sum_t", "已收金额")
      .text("not_paid1_t", "未收")
      .text("c_bill_sum_t", "实收金额(原币)")
      .text("c_bill_sum_native_t", "实收金额(本币)")
      .text("t_total", "合   计：")
      .zero_test("c_bill_sum");
  return b;
}

// The internal receipt bill's master over the whole receipt table, the
// counterpart being the branch.
LayoutBuilder zp_master() {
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
       {"c_operation_date", "c_is_internal", "c_supplierclient_no", "c_bill_sum"}});
  // The currency is entered but not stored: its edit hands over to the
  // amounts.
  ColumnDef currency = host::constant_column("c_currency_no", 3);
  currency.tab_order = 500;
  b.column(currency);
  return b;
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
                                  {"c_bill_sum", "金额", ""},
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
  for (const LayoutBuilder& b : {rp_master(), rp_detail(), zp_master(), zp_detail()}) {
    host::dw::LayoutRegistry::add(b.build());
  }
  host::dw::LayoutRegistry::add(receipt_list());
}

}  // namespace fin::receivables
