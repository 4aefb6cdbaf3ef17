// The cash-flow analysis objects; see cash_flow_layouts.h.
#include "finance/cash/analysis/cash_flow_layouts.h"

#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"

namespace fin::cash {

namespace {

using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::ComputeBand;
using host::dw::EditStyle;
using host::dw::LayoutBuilder;

// Takes the column by value and returns the changed copy, so the definition passed in keeps its
// own tab order and visibility and can still serve as a pattern.
ColumnDef entered(ColumnDef c, int tab, bool visible = true) {
  c.tab_order = tab;
  c.visible = visible;
  return c;
}

// The initial "0" matters to the window's scripts: they insert a row with only code and name set,
// then add bills to its sums, and an addition to a null cell leaves it null. ListingSums also
// reads the column's scale from here and rounds its running sums to it.
ColumnDef amount(const char* name, bool visible = true) {
  ColumnDef c = host::dw::dec_col(name, 4);
  c.initial = "0";
  c.visible = visible;
  c.format = bill::kMoneyFormat;
  return c;
}

// Builds the one-row form whose period, account and supplier cells the window reads on each query.
// Scripts address the cells by column name, so a rename here must be followed there.
void add_search_form() {
  ColumnDef bdate = host::dw::datetime_col("bdate");
  bdate.edit = EditStyle::EditMask;
  bdate.edit_mask = "yyyy-mm-dd";
  bdate.format = "[general]";
  // Copied only after the mask and format are set, so both dates are edited alike; a setting added
  // to bdate below this line would not reach edate.
  ColumnDef edate = bdate;
  edate.name = "edate";
  ColumnDef convert = host::dw::char_col("c_convert_no", 2);
  // The initial "%" is itself a code in the table below, so a new row starts on the entry 全部
  // rather than on a value the table lacks.
  convert.initial = "%";
  convert.edit = EditStyle::CodeTable;
  convert.code_table = {{"调价", "PX"}, {"促销", "PA"}, {"全部", "%"}};
  LayoutBuilder b("dw_finance_account_search");
  // Tab numbers, not the order of these calls, set the path through the form: bdate 10, edate 20,
  // c_branch_no 30, c_supplier_no 40 and c_account_no 170 are the visible stops. Enter follows the
  // same path, since the window turns it into a tab.
  b.column(entered(bdate, 10))
      .column(entered(edate, 20))
      .column(entered(host::dw::char_col("c_supplier_no", 8), 40))
      .column(entered(host::dw::char_col("c_bill_no", 14), 50, false))
      .column(entered(host::dw::char_col("c_entry_clsno", 6), 60, false))
      .column(entered(host::dw::char_col("c_entry_no", 20), 70, false))
      .column(entered(host::dw::char_col("c_place_no", 10), 80, false))
      .column(entered(host::dw::char_col("pd_no", 14), 90, false))
      .column(entered(host::dw::char_col("c_branch_no", 8), 30))
      .column(entered(host::dw::char_col("c_entry_subno", 20), 100, false))
      .column(entered(host::dw::char_col("c_card_id", 20), 110, false))
      .column(entered(host::dw::char_col("c_counter_id", 10), 120, false))
      .column(entered(host::dw::char_col("c_posid", 10), 130, false))
      .column(entered(host::dw::char_col("cust_no", 8), 140, false))
      .column(entered(host::dw::char_col("c_entry_barcode", 20), 150, false))
      .column(entered(convert, 160, false))
      .column(entered(host::dw::char_col("c_account_no", 10), 170));
  b.text("bdate_t", "开始日期：").text("edate_t", "结束日期：");
  b.text("c_account_no_t", "帐户：").text("c_supplier_no_t", "往来单位：");
  b.text("c_branch_no_t", "分部/仓库：");
  // Numbers the hidden captions t_hidden_1 to t_hidden_12. The names cannot come from the
  // captions, because 条码： occurs twice.
  int n = 0;
  for (const char* hidden :
       {"自定义码：", "货架位：", "卡号：", "盘点批号：", "柜台号：", "收银机号：", "客户：",
        "单号：", "类别：", "条码：", "条码：", "类型："}) {
    b.text("t_hidden_" + std::to_string(++n), hidden, false);
  }
  // Each name is "b_" before the name of a form column. The window's chooser lists are keyed by
  // the same names, as with b_c_supplier_no, so a button renamed here loses its list unless the
  // key changes too.
  for (const char* button :
       {"b_bdate", "b_edate", "b_c_supplier_no", "b_c_bill_no", "b_c_entry_clsno", "b_c_entry_no",
        "b_c_place_no", "b_pd_no", "b_c_branch_no", "b_c_entry_subno", "b_c_card_id",
        "b_c_counter_id", "b_c_posid", "b_cust_no"}) {
    b.button(button, "...");
  }
  // The window writes the default period into row 1 when it opens, without inserting a row first,
  // so the form has to come with one.
  b.brings_one_row();
  host::dw::LayoutRegistry::add(b.build());
}

// Takes the column's definition from the schema table and qualifies its source, so c_bill_no with
// alias m becomes m.c_bill_no. The alias must be one the grid's FROM clause declares; both the
// master and the detail table have a c_bill_no.
ColumnDef listed(const char* table, const char* column, const char* source_alias) {
  ColumnDef c = host::schema_column(table, column);
  c.source = std::string(source_alias) + "." + column;
  return c;
}

// Builds the grid of approved bills, one row for each detail line. The window retrieves it by
// period and account prefix, then narrows it by counterpart with a filter on the loaded rows.
void add_detail_grid() {
  const char* m = "t_finance_cash_master";
  const char* d = "t_finance_cash_detail";
  ColumnDef kind = listed(m, "c_convert_no", "m");
  kind.edit = EditStyle::CodeTable;
  kind.code_table = {{"收入", "AI"}, {"支出", "AO"}, {"转帐", "AZ"}};
  // The WHERE clause admits only '1' here, so the column would show the same value on every row.
  ColumnDef approve = listed(m, "c_approve_tag", "m");
  approve.visible = false;
  // The name is shown but the cell holds the code, and the window's filter compares that code with
  // the typed prefix. The SELECT turns a missing code into an empty text.
  ColumnDef counterpart =
      host::shown_through(listed(m, "c_supplierclient_no", "m"), "dddw_finance_supplierclient",
                          "c_supplier_name", "c_supplierclient_no");
  counterpart.dddw_allow_edit = true;
  ColumnDef fee = host::shown_through(listed(d, "c_fee_code", "d"), "dddw_base_code_in",
                                      "c_code_name", "c_code_id");
  fee.dddw_allow_edit = true;
  ColumnDef work = listed(m, "c_work_date", "m");
  work.format = "[shortdate] [time]";
  // The columns below follow the SELECT list one for one, and the arguments follow the order in
  // which the window passes them: from, to, account pattern. The join repeats the master's values
  // on every line, so a bill of 90 with three lines gives three rows that each hold 90 in
  // c_bill_sum; adding up that column would count the bill three times. A bill without detail
  // lines does not appear.
  host::dw::LayoutDef grid =
      LayoutBuilder("dw_finance_account_detail")
          .select(
              "SELECT m.c_account_no, a.c_account_name, m.c_convert_no, m.c_branch_no, "
              "m.c_bill_no, d.c_fee_code, d.c_fee_sum, m.c_d_account_no, m.c_order_man, "
              "m.c_pay_way, m.c_bill_sum, m.c_work_date, m.memo, m.c_approve_tag, "
              "coalesce(m.c_supplierclient_no, '') "
              "FROM t_finance_cash_account_message a, t_finance_cash_master m, "
              "t_finance_cash_detail d "
              "WHERE a.c_account_no = m.c_account_no AND m.c_bill_no = d.c_bill_no "
              "AND m.c_approve_tag = '1' AND m.c_work_date BETWEEN :adt_from AND :adt_to "
              "AND m.c_account_no LIKE :as_account_no")
          .arg("adt_from", ColType::Datetime)
          .arg("adt_to", ColType::Datetime)
          .arg("as_account_no", ColType::Char)
          .column(listed(m, "c_account_no", "m"))
          .column(listed("t_finance_cash_account_message", "c_account_name", "a"))
          .column(kind)
          .column(listed(m, "c_branch_no", "m"))
          .column(listed(m, "c_bill_no", "m"))
          .column(fee)
          .column(listed(d, "c_fee_sum", "d"))
          .column(listed(m, "c_d_account_no", "m"))
          .column(host::shown_through(listed(m, "c_order_man", "m"), "dw_system_oper",
                                      "c_operation_name", "c_operation_id"))
          .column(host::shown_through(listed(m, "c_pay_way", "m"), "dddw_account_pay_type",
                                      "c_pay_name", "c_pay_way"))
          .column(listed(m, "c_bill_sum", "m"))
          .column(work)
          .column(listed(m, "memo", "m"))
          .column(approve)
          .column(counterpart)
          // The receiving account once more, as its name.
          .display({"c_d_account_no_1", "c_d_account_no", "dddw_account_message", "c_account_name",
                    "c_account_no"})
          // A bill's lines are one run of rows: its account, kind and amount
          // show on its first line.
          .suppress_repeats({"c_account_no", "c_account_name", "c_convert_no", "c_bill_sum"})
          .build();
  bill::show_money(grid, {"c_fee_sum", "c_bill_sum"});
  // c_approve_tag has no heading because it is hidden; c_d_account_no_1 is the display added
  // above, not a column of the SELECT.
  host::dw::show_as_grid(grid, {{"c_account_no", "帐户"},
                                {"c_account_name", "帐户名称"},
                                {"c_convert_no", "交易方式"},
                                {"c_branch_no", "分店"},
                                {"c_bill_no", "单号"},
                                {"c_fee_code", "收支类别"},
                                {"c_fee_sum", "收支金额"},
                                {"c_d_account_no", "转入帐户"},
                                {"c_d_account_no_1", "转入帐户名称"},
                                {"c_order_man", "经手人"},
                                {"c_pay_way", "付款方式"},
                                {"c_supplierclient_no", "往来单位"},
                                {"c_bill_sum", "单据金额"},
                                {"c_work_date", "审核日期"},
                                {"memo", "备注"}});
  // The definition is moved into the registry, so every change to grid must come before this line.
  host::dw::LayoutRegistry::add(std::move(grid));
}

}  // namespace

// The window's create() names these objects when it builds its form and pages, so this has to run
// before the window is opened.
void register_cash_flow_layouts() {
  add_search_form();
  add_detail_grid();
  // Has no SELECT: the window inserts a row per account and writes the sums itself. With 100 in
  // and 30 out a row's compute_sum is 70; beside a row of -20 the total is 50. A transfer between
  // two listed accounts adds to one row's income and the other's expense, so it leaves the total
  // unchanged.
  host::dw::LayoutRegistry::add(
      LayoutBuilder("dw_finance_account_summary")
          .column(host::dw::char_col("c_account_no", 10))
          .column(host::dw::char_col("c_account_name", 30))
          .column(amount("c_ai_sum"))
          .column(amount("c_ao_sum"))
          // Held for the page's scripts; none fills it, so it is not shown.
          .column(amount("c_sum", false))
          .compute("compute_sum", " c_ai_sum  -  c_ao_sum ", ComputeBand::Detail,
                   bill::kMoneyFormat)
          .compute("compute_1", "sum(  compute_sum  for all )", ComputeBand::Summary,
                   bill::kMoneyFormat)
          .text("c_account_no_t", "帐户")
          .text("c_account_name_t", "帐户名称")
          .text("c_ai_sum_t", "收入金额")
          .text("c_ao_sum_t", "支出金额")
          .text("compute_sum_t", "总金额")
          .summary_text("t_total", "合计:")
          .build());
  // Filled by script as well, one row per fee code, with the line amounts of AI and AO bills;
  // transfers add nothing. Income and expense are totalled apart, without a net figure. The sum
  // columns share their names with the account page, but the scripts look up their numbers on each
  // page.
  host::dw::LayoutRegistry::add(LayoutBuilder("dw_finance_feecode_detail")
                                    .column(host::dw::char_col("c_fee_code", 4))
                                    .column(host::dw::char_col("c_fee_name", 30))
                                    .column(amount("c_ai_sum"))
                                    .column(amount("c_ao_sum"))
                                    .compute("compute_1", "sum(  c_ai_sum  for all )",
                                             ComputeBand::Summary, bill::kMoneyFormat)
                                    .compute("compute_2", "sum(  c_ao_sum  for all )",
                                             ComputeBand::Summary, bill::kMoneyFormat)
                                    .text("c_fee_code_t", "收支类别")
                                    .text("c_fee_name_t", "类别名称")
                                    .text("c_ai_sum_t", "收入金额")
                                    .text("c_ao_sum_t", "支出金额")
                                    .summary_text("t_total", "合计:")
                                    .build());
}

}  // namespace fin::cash
