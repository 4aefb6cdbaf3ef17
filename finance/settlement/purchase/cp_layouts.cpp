// The purchase settlement bill's layouts; see cp_layouts.h.
#include "finance/settlement/purchase/cp_layouts.h"

#include <string>

#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/master_layout.h"
#include "finance/settlement/settlement_layouts.h"

namespace fin::settlement {

namespace {

using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::ComputeBand;
using host::dw::EditStyle;
using host::dw::LayoutBuilder;
using host::dw::LayoutRegistry;

// Builds the source from the column's own name, so c_bill_no with the table
// t_finance_recpay_detail becomes t_finance_recpay_detail.c_bill_no. It therefore fits only a
// column that the select returns under its table name; an aliased one needs its source set by
// hand. The definition comes in by value, so the caller must use the returned one. A tab order of
// 0 follows the DataWindow convention for a column the user cannot enter.
ColumnDef from_table(ColumnDef c, const char* table, bool updatable, const char* initial = "",
                     int tab = 0) {
  c.source = std::string(table) + "." + c.name;
  c.updatable = updatable;
  c.initial = initial;
  c.tab_order = tab;
  return c;
}

// Builds the lines' layout and then the bill list's, each in the same order: special columns,
// builder, money formats, grid headings, registry. The add moves the layout away, so any further
// change to it has to come before that call.
void cp_lines_and_list() {
  const char* d = "t_finance_recpay_detail";
  const char* s = "t_finance_recpay_seq";
  // The database numbers the lines: c_seq_id is both key and identity, so inserts leave it out.
  // The select orders by it, which brings the lines back in the order of their numbers.
  ColumnDef seq = from_table(host::dw::dec_col("c_seq_id", 0), d, true);
  seq.key = seq.identity = true;
  // The initial "0" has to equal check_off, so that a new line starts unticked. Tab order 10 puts
  // the tick before the paid amount (20), the allowance (30) and the remark (40).
  ColumnDef selected = from_table(host::dw::char_col("c_chr_selected", 1), d, true, "0", 10);
  selected.edit = EditStyle::CheckBox;
  selected.check_on = "1";
  selected.check_off = "0";
  // A line without a ledger item cannot be ticked.
  selected.protect = "isnull(c_receipt_no) or c_receipt_no = ''";
  // The select returns s.c_acc_date under the alias c_pay_date. from_table would turn that alias
  // into t_finance_recpay_seq.c_pay_date, so the real source is written out here.
  ColumnDef pay_date = host::dw::datetime_col("c_pay_date");
  pay_date.source = "t_finance_recpay_seq.c_acc_date";
  pay_date.format = "yyyy-mm-dd";
  // The row holds the branch code while the drop-down shows no_name for it. The value belongs to
  // the ledger item, hence not updatable and without a tab order.
  ColumnDef branch = from_table(host::dw::char_col("c_branch_no", 6), s, false);
  branch.edit = EditStyle::DropDownDw;
  branch.dddw_object = "dw_base_branch_ds_message";
  branch.dddw_display = "no_name";
  branch.dddw_data = "c_branch_no";
  ColumnDef should = from_table(host::dw::dec_col("c_should_sum", 4), s, false, "0");
  should.format = "#,##0.00";

  // The join is an inner one, so a line comes back only when its receipt number has a ledger row.
  // Updates go to the detail table alone; the amounts due and already paid are read from the
  // ledger at each retrieve and marked not updatable. The unpaid amount takes off both paid
  // columns: 1000 due with 300 and 200 paid leaves 500. c_should_sum2 plays no part in it. The
  // summary c_not_paid repeats that expression instead of using not_paid1, so the two must be
  // changed together.
  host::dw::LayoutDef detail =
      LayoutBuilder("dw_finance_cp_detail")
          .select(
              "SELECT d.c_receipt_no, d.c_seq_id, d.c_bill_no, s.c_should_sum, s.c_should_sum2, "
              "s.c_already_sum, s.c_already_sum2, d.c_discount, d.c_bill_sum, "
              "d.c_bill_sum_native, d.c_other1, d.c_other2, d.c_other3, d.c_other_sum, "
              "d.c_chr_selected, s.c_acc_date AS c_pay_date, s.c_branch_no "
              "FROM t_finance_recpay_detail d JOIN t_finance_recpay_seq s "
              "ON s.c_receipt_no = d.c_receipt_no WHERE d.c_bill_no = :as_sheetno "
              "ORDER BY d.c_seq_id")
          .arg("as_sheetno", ColType::Char)
          .update_table(d)
          .column(from_table(host::dw::char_col("c_receipt_no", 14), d, true))
          .column(seq)
          .column(from_table(host::dw::char_col("c_bill_no", 14), d, true))
          .column(should)
          .column(from_table(host::dw::dec_col("c_should_sum2", 4), s, false, "0"))
          .column(from_table(host::dw::dec_col("c_already_sum", 4), s, false, "0"))
          .column(from_table(host::dw::dec_col("c_already_sum2", 4), s, false, "0"))
          .column(from_table(host::dw::dec_col("c_discount", 4), d, true, "1"))
          .column(from_table(host::dw::dec_col("c_bill_sum", 4), d, true, "0", 20))
          .column(from_table(host::dw::dec_col("c_bill_sum_native", 4), d, true, "0"))
          .column(from_table(host::dw::char_col("c_other1", 20), d, true))
          .column(from_table(host::dw::char_col("c_other2", 20), d, true))
          .column(from_table(host::dw::char_col("c_other3", 20), d, true, "", 40))
          .column(from_table(host::dw::dec_col("c_other_sum", 4), d, true, "0", 30))
          .column(selected)
          .column(pay_date)
          .column(branch)
          .compute("not_paid1", "c_should_sum - c_already_sum - c_already_sum2")
          .compute("compute_1", "sum(c_should_sum for all)", ComputeBand::Summary, "#,##0.00")
          .compute("compute_2", "sum(c_already_sum for all)", ComputeBand::Summary, "#,##0.00")
          .compute("c_not_paid", "sum(c_should_sum - c_already_sum - c_already_sum2 for all)",
                   ComputeBand::Summary, "#,##0.00")
          .compute("c_total_amount", "sum(c_bill_sum for all)", ComputeBand::Summary, "#,##0.00")
          .summary_text("t_total", "合   计：")
          .zero_test("c_bill_sum")
          .build();
  // c_should_sum is left out because it was given its format before the build. not_paid1 can be
  // named since the computed fields exist once build() has returned.
  bill::show_money(detail, {"c_should_sum2", "c_already_sum", "c_already_sum2", "c_bill_sum",
                            "c_bill_sum_native", "c_other_sum", "not_paid1"});
  // c_already_sum2 gets no heading although not_paid1 subtracts it. An item of 1000 with 300 and
  // 200 paid therefore gives 1000, 300 and 500 under the three headings, which do not add up by
  // themselves.
  host::dw::show_as_grid(detail, {{"c_chr_selected", "选择"},
                                  {"c_branch_no", "机构"},
                                  {"c_receipt_no", "单号"},
                                  {"c_should_sum", "应付金额"},
                                  {"c_already_sum", "已付金额"},
                                  {"not_paid1", "未付金额"},
                                  {"c_bill_sum", "实付金额"},
                                  {"c_other_sum", "优惠金额"},
                                  {"c_pay_date", "约定付款日期"},
                                  {"c_other3", "备注"}});
  LayoutRegistry::add(std::move(detail));
  // The detail print shares the lines' rows and prints them as the grid
  // shows them.
  host::register_print_of("dw_finance_cp_detail", "dw_finance_cp_detail_print");

  const char* m = "t_finance_recpay_gx_master";
  // Unlike the lines' key, this one is not an identity: the bill number must be filled in before
  // the row is saved.
  ColumnDef bill = from_table(host::dw::char_col("c_bill_no", 14), m, true);
  bill.key = true;
  // Each pair is the text shown and the value stored, so the table holds "1" or "0". cp_master
  // sets the same pairs for its own c_other2; a new mode has to be added in both places.
  ColumnDef other2 = from_table(host::dw::char_col("c_other2", 20), m, true);
  other2.edit = EditStyle::CodeTable;
  other2.code_table = {{"按单付款", "1"}, {"不按单付款", "0"}};
  ColumnDef pay_way = from_table(host::dw::char_col("c_pay_way", 10), m, true);
  pay_way.edit = EditStyle::DropDownDw;
  pay_way.dddw_object = "dw_base_payway_ds_message";
  pay_way.dddw_display = "c_pay_name";
  pay_way.dddw_data = "c_pay_way";
  ColumnDef end = from_table(host::dw::datetime_col("c_end_date"), m, true);
  end.format = "yyyy-mm-dd";
  // The approval flag is a LIKE pattern: "1" or "0" picks one state and "%" both, while a null
  // c_approve_tag matches none of them. BETWEEN includes both ends and compares the time as well,
  // so with adt_to at 2026-12-01 00:00:00 a bill made that day at 09:00 is left out. The caller
  // has to pass the end of the last day to get it.
  host::dw::LayoutDef browse =
      LayoutBuilder("dw_finance_recpay_supcust_gx_browse")
          .select(
              "SELECT c_bill_no, c_supplier_no, c_start_date, c_end_date, c_sum_amount, "
              "c_dct_amount, c_affirm_man, c_operation_id, c_work_date, c_operation_date, "
              "c_approve_tag, c_other2, c_sub_sum, c_pay_way FROM t_finance_recpay_gx_master "
              "WHERE c_approve_tag LIKE :as_appr_flag AND c_operation_date BETWEEN :adt_from "
              "AND :adt_to ORDER BY c_bill_no")
          .arg("as_appr_flag", ColType::Char)
          .arg("adt_from", ColType::Datetime)
          .arg("adt_to", ColType::Datetime)
          .update_table(m)
          .column(bill)
          .column(from_table(host::dw::char_col("c_supplier_no", 8), m, true))
          .column(from_table(host::dw::datetime_col("c_start_date"), m, true))
          .column(end)
          .column(from_table(host::dw::dec_col("c_sum_amount", 4), m, true, "0"))
          .column(from_table(host::dw::dec_col("c_dct_amount", 4), m, true, "0"))
          .column(from_table(host::dw::char_col("c_affirm_man", 4), m, true))
          .column(from_table(host::dw::char_col("c_operation_id", 4), m, true))
          .column(from_table(host::dw::datetime_col("c_work_date"), m, true))
          .column(from_table(host::dw::datetime_col("c_operation_date"), m, true))
          .column(from_table(host::dw::char_col("c_approve_tag", 1), m, true))
          .column(other2)
          .column(from_table(host::dw::dec_col("c_sub_sum", 4), m, true, "0"))
          .column(pay_way)
          .compute("appr_flag", "if(c_approve_tag = '1', '√', '')")
          .build();
  bill::show_money(browse, {"c_sum_amount", "c_dct_amount", "c_sub_sum"});
  // The approval state is headed through the computed appr_flag, which gives a tick mark for "1"
  // and an empty text otherwise; the raw c_approve_tag gets no heading.
  host::dw::show_as_grid(browse, {{"appr_flag", "审核"},
                                  {"c_bill_no", "单号"},
                                  {"c_supplier_no", "供应商"},
                                  {"c_start_date", "结算开始日期"},
                                  {"c_sub_sum", "实收付金额"},
                                  {"c_other2", "是否按单"},
                                  {"c_pay_way", "付款方式"},
                                  {"c_end_date", "结算结束日期"},
                                  {"c_affirm_man", "审核人"},
                                  {"c_operation_id", "制单人"},
                                  {"c_work_date", "审核日期"},
                                  {"c_operation_date", "制单日期"}});
  LayoutRegistry::add(std::move(browse));
}

// The master: the totals come from the listed items, the contract rebate,
// the lines and the sales-based generation. The deduction c_get_sum_sub1 is
// shown, not typed: no edit carries it into the payable.
void cp_master() {
  // The values are positional, so the empty string and the empty lists hold places and cannot be
  // dropped. The pairs after the table name are starting values: a new bill begins unapproved,
  // with "0" in three of its totals.
  host::dw::LayoutDef def =
      host::master_layout({"dw_finance_cp_master",
                           "t_finance_recpay_gx_master",
                           {{"c_approve_tag", "0"},
                            {"c_sum_amount", "0"},
                            {"c_dct_amount", "0"},
                            {"c_sub_sum", "0"}},
                           {"t_supcust_t", "t_branch_t", "t_d_branch_t", "t_supname", "t_addr",
                            "t_taxno", "t_bank", "t_c_accountno"},
                           {"cb_c_supplier_no"},
                           {kSupplierByCodeDddw, host::kBranchDddw, host::kPaywayDddw},
                           "",
                           {},
                           {},
                           {},
                           {"c_sum_amount", "c_dct_amount", "c_bill_sum", "c_get_sum", "c_taxsum",
                            "noc_taxsum", "c_withtax_sum", "c_sub_sum", "c_get_sum_sub1"},
                           // c_get_sum is the items' total less the contract
                           // rebate, or, on a bill made from daily sales, the
                           // deduction total; never an item's amount due (the
                           // lines' "应付金额").
                           settlement_labels({{"c_sum_amount", "结算金额"},
                                              {"c_dct_amount", "返利金额"},
                                              {"c_bill_sum", "实付金额"},
                                              {"c_get_sum", "返利后金额/扣款合计"},
                                              {"noc_taxsum", "不含税金额"},
                                              {"c_withtax_sum", "含税金额"},
                                              {"c_sub_sum", "实收付金额"},
                                              {"c_other2", "是否按单"}})})
          .build();
  // From here on the built layout is changed in place, which must be finished before it is moved
  // into the registry.
  mark_approval(def);
  // These are the same nine amounts as in the list given to master_layout above.
  bill::show_money(def, {"c_sum_amount", "c_dct_amount", "c_bill_sum", "c_get_sum",
                         "c_get_sum_sub1", "c_taxsum", "noc_taxsum", "c_withtax_sum", "c_sub_sum"});
  // The payment mode is picked by its text, as the bill list shows it.
  for (ColumnDef& c : def.columns) {
    // The columns were made by master_layout, so this one is found by name and altered through the
    // reference; a copy would lose the change. If no column has the name, nothing happens.
    if (c.name == "c_other2") {
      c.edit = EditStyle::CodeTable;
      c.code_table = {{"按单付款", "1"}, {"不按单付款", "0"}};
    }
  }
  LayoutRegistry::add(std::move(def));
}

}  // namespace

// The two calls register different layout names and share no data, so neither depends on the other
// having run.
void register_cp_layouts() {
  cp_master();
  cp_lines_and_list();
}

}  // namespace fin::settlement
