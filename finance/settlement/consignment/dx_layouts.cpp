// The consignment settlement bills' layouts; see dx_layouts.h.
#include "finance/settlement/consignment/dx_layouts.h"

#include <string>
#include <utility>

#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/layouts_lists.h"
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

// Expects c.name to be the real database column name, because the source is put together from it:
// table "t_finance_recpay_dx_detail" and column "c_cur_qty" give
// "t_finance_recpay_dx_detail.c_cur_qty". The column is marked updatable, so a column that the
// table does not hold must not go through here. The definition is taken by value, which lets these
// helpers be nested around one another.
ColumnDef stored(ColumnDef c, const char* table, const char* initial = "") {
  c.source = std::string(table) + "." + c.name;
  c.updatable = true;
  c.initial = initial;
  return c;
}

// For columns joined in from the item table. Unlike stored(), it does not mark the column
// updatable, because the layouts name a settlement table as their update table and the item data
// is there to be shown beside the line.
ColumnDef item_col(ColumnDef c, const char* initial = "") {
  c.source = "t_base_entry_message." + c.name;
  c.initial = initial;
  return c;
}

// Has to be the outer call around stored(): stored() sets updatable to true and this sets it back
// to false. Nested the other way round, the identity column would end up updatable.
ColumnDef key(ColumnDef c) {
  c.key = true;
  c.identity = true;
  c.updatable = false;
  return c;
}

// Replaces the format and leaves source, initial value and updatability alone, so it can wrap
// stored() without changing what is saved.
ColumnDef formatted(ColumnDef c, const char* format) {
  c.format = format;
  return c;
}

// The cell holds the c_bill_id code while the list shows c_bill_name, so any object named here
// must supply both columns.
ColumnDef dropdown(ColumnDef c, const char* object) {
  c.edit = EditStyle::DropDownDw;
  c.dddw_object = object;
  c.dddw_display = "c_bill_name";
  c.dddw_data = "c_bill_id";
  return c;
}

// The warehouse of a line by its code and name, as the purchase lines show
// their branch.
ColumnDef warehouse(ColumnDef c) {
  // The cell keeps c_branch_no, which is what the line's table stores; no_name serves for display.
  // Saving therefore writes the code, whatever text the list shows.
  c.edit = EditStyle::DropDownDw;
  c.dddw_object = "dw_base_branch_ds_message";
  c.dddw_display = "no_name";
  c.dddw_data = "c_branch_no";
  return c;
}

// Batch lines of one bill, retrieved by bill number. The stored quantities and price are columns,
// while the amounts, the tax and the totals are computes over them, so a typed c_cur_qty carries
// through to the summary without being copied into another column.
void dx_detail() {
  const char* d = "t_finance_recpay_dx_detail";
  // Built ahead of the chain because a tab order has to be set on it as well. It is the one column
  // here given a tab order: the quantity settled this time is what the user types.
  ColumnDef cur = stored(host::dw::dec_col("c_cur_qty", 4), d, "0");
  cur.tab_order = 10;
  // The column() calls follow the order of the select list; a column added to one belongs at the
  // same place in the other. The inner join drops a line whose c_entry_no has no row in the item
  // table. Computes build on one another: 10 pieces at 11.70 give yj_amt 117, and at tax 0.17
  // c_taxsum is 117 * 0.17 / 1.17 = 17, the tax contained in the amount. avg_c_sale_price gives 0
  // for a due quantity of 0 instead of dividing by it.
  host::dw::LayoutDef def =
      LayoutBuilder("dw_finance_dx_detail")
          .select(
              "SELECT d.c_seq_id, d.c_batch_no, d.c_c_batch_no2, d.c_operation_date, "
              "d.c_branch_no, d.c_entry_no, d.c_cur_qty, d.c_ac_qty, d.c_yj_qty, d.c_ac_price, "
              "d.tax, d.c_num1, d.c_other1, d.c_other2, d.c_bill_no, d.c_seq_no, "
              "d.c_convert_no, d.c_receipt_no, e.c_entry_name, e.c_entry_subno, "
              "e.c_entry_clsno, e.c_dw_no, e.c_entry_size, e.c_product_extent, e.price "
              "FROM t_finance_recpay_dx_detail d JOIN t_base_entry_message e "
              "ON e.c_entry_no = d.c_entry_no WHERE d.c_bill_no = :as_sheetno")
          .arg("as_sheetno", ColType::Char)
          .update_table(d)
          .column(key(stored(host::dw::dec_col("c_seq_id", 0), d)))
          .column(stored(host::dw::char_col("c_batch_no", 14), d))
          .column(stored(host::dw::char_col("c_c_batch_no2", 14), d))
          .column(formatted(stored(host::dw::datetime_col("c_operation_date"), d), "yyyy-mm-dd"))
          .column(warehouse(stored(host::dw::char_col("c_branch_no", 6), d)))
          .column(stored(host::dw::char_col("c_entry_no", 20), d))
          .column(cur)
          .column(formatted(stored(host::dw::dec_col("c_ac_qty", 4), d, "0"), "0.00"))
          .column(stored(host::dw::dec_col("c_yj_qty", 4), d, "0"))
          .column(formatted(stored(host::dw::dec_col("c_ac_price", 4), d, "0"), "[general]"))
          .column(stored(host::dw::dec_col("tax", 4), d, "0"))
          .column(stored(host::dw::dec_col("c_num1", 4), d))
          .column(stored(host::dw::char_col("c_other1", 20), d))
          .column(stored(host::dw::char_col("c_other2", 20), d))
          .column(stored(host::dw::char_col("c_bill_no", 14), d))
          .column(stored(host::dw::dec_col("c_seq_no", 0), d))
          .column(stored(host::dw::char_col("c_convert_no", 2), d))
          .column(stored(host::dw::char_col("c_receipt_no", 14), d))
          .column(item_col(host::dw::char_col("c_entry_name", 40)))
          .column(item_col(host::dw::char_col("c_entry_subno", 15), "0"))
          .column(item_col(host::dw::char_col("c_entry_clsno", 6), "LB"))
          .column(item_col(host::dw::char_col("c_dw_no", 4)))
          .column(item_col(host::dw::char_col("c_entry_size", 20)))
          .column(item_col(host::dw::char_col("c_product_extent", 18)))
          .column(item_col(host::dw::dec_col("price", 4), "0"))
          .compute("yj_amt", "c_ac_price * c_cur_qty", ComputeBand::Detail, "#,##0.00")
          .compute("current_yj", "c_yj_qty - c_ac_qty", ComputeBand::Detail, "0.00")
          .compute("c_taxsum", "yj_amt * tax / (1 + tax)")
          .compute("avg_c_sale_price", "if(c_yj_qty = 0, 0, c_num1 / c_yj_qty)")
          .compute("compute_1", "sum(current_yj for all)", ComputeBand::Summary, "[GENERAL]")
          .compute("compute_2", "sum(c_cur_qty for all)", ComputeBand::Summary)
          .compute("c_total_amount", "sum(yj_amt for all)", ComputeBand::Summary, "#,##0.00")
          .compute("c_total_tax", "sum(c_taxsum for all)", ComputeBand::Summary)
          .summary_text("t_total", "合计:")
          .zero_test("c_cur_qty")
          .build();
  // Lists stored columns and computes alike. compute_1 and compute_2 stay out because in this
  // layout they total quantities, current_yj and c_cur_qty; the same names total money in the
  // other two line layouts.
  bill::show_money(def, {"c_num1", "yj_amt", "c_taxsum", "c_total_amount", "c_total_tax"});
  // Pairs an object's name with its heading. The names must match the columns and computes defined
  // above, so renaming one there means renaming it here. Internal columns such as c_seq_id,
  // c_bill_no and c_seq_no are given no heading.
  host::dw::show_as_grid(def, {{"c_branch_no", "仓库"},
                               {"c_operation_date", "出库日期"},
                               {"c_entry_no", "条码"},
                               {"c_entry_name", "品名"},
                               {"current_yj", "本次应结"},
                               {"c_cur_qty", "本次实结"},
                               {"c_ac_price", "结算价格"},
                               {"yj_amt", "实结金额"},
                               {"c_yj_qty", "应结总数"},
                               {"c_ac_qty", "已结数量"},
                               {"c_batch_no", "入库批次"},
                               {"c_receipt_no", "出库业务"},
                               {"avg_c_sale_price", "平均售价"},
                               {"c_num1", "销售金额"},
                               {"c_c_batch_no2", "辅助号"},
                               {"tax", "税率"},
                               {"c_taxsum", "税额"},
                               {"c_entry_subno", "自编码"},
                               {"c_entry_clsno", "类别编码"},
                               {"c_dw_no", "单位"},
                               {"c_entry_size", "规格"},
                               {"c_product_extent", "产地"},
                               {"price", "当前进价"}});
  // The definition is moved away and must not be used after this. From here on the layout is
  // reached by its name, which is how print_of() finds it.
  LayoutRegistry::add(std::move(def));
}

// Batch lines of the later window, one for each outgoing movement, with the incoming batch's data
// beside it. What is still due is c_dx_qty less c_al_qty, so 10 due with 4 settled shows 6. The
// amount is c_cur_qty times the incoming price c_in_price, not the outgoing price c_out_price.
void dx_detail_v6() {
  const char* d = "t_finance_recpay_dx_detail_v6";
  ColumnDef cur = stored(host::dw::dec_col("c_cur_qty", 4), d);
  cur.tab_order = 10;
  cur.validation = "dec(gettext()) <= c_dx_qty";
  cur.validation_msg = "结算数量不大于应结数量";
  // The remark is the second typed column; its tab order 20 puts it after the quantity's 10.
  ColumnDef memo = stored(host::dw::char_col("memo", 20), d);
  memo.tab_order = 20;
  // No table column stands behind this one: the query returns the constant 0 under this name, and
  // the source repeats that select expression. It skips stored() so that it is not marked for the
  // update, and a freshly retrieved line starts at 0.
  ColumnDef cost = host::dw::long_col("c_cost_sum");
  cost.source = "0 AS c_cost_sum";
  // Two dates of different types sit side by side: c_operation_date is text of 10 characters and
  // gets no date format, while in_c_operation_date is a datetime and does. The outgoing and
  // incoming document kinds also use different lists, sa_d_sheetno_all and sa_d_sheetno. c_taxsum
  // spells out the product that c_ac_amount also computes, so a change to the amount's formula has
  // to be made in both.
  host::dw::LayoutDef def =
      LayoutBuilder("dw_finance_dx_detail_v6")
          .select(
              "SELECT d.c_seq_id, d.c_bill_no, d.c_seq_no, d.c_branch_no, d.c_convert_no, "
              "d.c_receipt_no, d.c_operation_date, d.c_entry_no, d.c_out_qty, d.c_out_price, "
              "d.c_out_sum, d.c_batch_no, d.in_c_operation_date, d.in_c_convert_no, "
              "d.c_acc_date, d.c_in_price, d.c_dx_qty, d.c_al_qty, d.c_cur_qty, d.c_paid_tag, "
              "d.tax, d.c_ac_rtn_rate, d.c_ac_rtn_sum, d.memo, d.c_other1, d.c_other2, "
              "d.c_num1, d.c_num2, 0 AS c_cost_sum, e.c_entry_subno, e.c_entry_name, "
              "e.c_entry_clsno, e.c_dw_no, e.c_entry_size, e.c_product_extent, e.price "
              "FROM t_finance_recpay_dx_detail_v6 d JOIN t_base_entry_message e "
              "ON e.c_entry_no = d.c_entry_no WHERE d.c_bill_no = :as_sheetno")
          .arg("as_sheetno", ColType::Char)
          .update_table(d)
          .column(key(stored(host::dw::dec_col("c_seq_id", 0), d)))
          .column(stored(host::dw::char_col("c_bill_no", 14), d))
          .column(stored(host::dw::dec_col("c_seq_no", 0), d))
          .column(warehouse(stored(host::dw::char_col("c_branch_no", 6), d)))
          .column(dropdown(stored(host::dw::char_col("c_convert_no", 2), d), "sa_d_sheetno_all"))
          .column(stored(host::dw::char_col("c_receipt_no", 14), d))
          .column(stored(host::dw::char_col("c_operation_date", 10), d))
          .column(stored(host::dw::char_col("c_entry_no", 20), d))
          .column(stored(host::dw::dec_col("c_out_qty", 4), d))
          .column(stored(host::dw::dec_col("c_out_price", 4), d))
          .column(stored(host::dw::dec_col("c_out_sum", 4), d))
          .column(stored(host::dw::char_col("c_batch_no", 14), d))
          .column(formatted(stored(host::dw::datetime_col("in_c_operation_date"), d), "yyyy-mm-dd"))
          .column(dropdown(stored(host::dw::char_col("in_c_convert_no", 2), d), "sa_d_sheetno"))
          .column(stored(host::dw::datetime_col("c_acc_date"), d))
          .column(stored(host::dw::dec_col("c_in_price", 4), d))
          .column(stored(host::dw::dec_col("c_dx_qty", 4), d))
          .column(stored(host::dw::dec_col("c_al_qty", 4), d))
          .column(cur)
          .column(stored(host::dw::char_col("c_paid_tag", 1), d))
          .column(stored(host::dw::dec_col("tax", 4), d))
          .column(stored(host::dw::dec_col("c_ac_rtn_rate", 4), d))
          .column(stored(host::dw::dec_col("c_ac_rtn_sum", 4), d))
          .column(memo)
          .column(stored(host::dw::char_col("c_other1", 20), d))
          .column(stored(host::dw::char_col("c_other2", 20), d))
          .column(stored(host::dw::dec_col("c_num1", 4), d))
          .column(stored(host::dw::dec_col("c_num2", 4), d))
          .column(cost)
          .column(item_col(host::dw::char_col("c_entry_subno", 15)))
          .column(item_col(host::dw::char_col("c_entry_name", 100)))
          .column(item_col(host::dw::char_col("c_entry_clsno", 18)))
          .column(item_col(host::dw::char_col("c_dw_no", 4)))
          .column(item_col(host::dw::char_col("c_entry_size", 100)))
          .column(item_col(host::dw::char_col("c_product_extent", 18)))
          .column(item_col(host::dw::dec_col("price", 4)))
          .compute("cur_yj", "c_dx_qty - c_al_qty")
          .compute("c_ac_amount", "c_cur_qty * c_in_price")
          .compute("c_taxsum", "(c_cur_qty * c_in_price) * tax / (1 + tax)")
          .compute("c_total_amount", "sum(c_ac_amount for all)", ComputeBand::Summary)
          .compute("c_total_tax", "sum(c_taxsum for all)", ComputeBand::Summary)
          .compute("compute_2", "sum(c_out_sum for all)", ComputeBand::Summary)
          .compute("sum_c_cost_sum", "sum(c_cost_sum for all)", ComputeBand::Summary)
          .summary_text("t_total", "合计:")
          .zero_test("c_cur_qty")
          .build();
  // compute_2 belongs here because in this layout it sums the outgoing amounts c_out_sum; in
  // dx_detail() the same name is a sum of quantities.
  bill::show_money(def, {"c_out_sum", "c_ac_rtn_sum", "c_cost_sum", "c_ac_amount", "c_taxsum",
                         "c_total_amount", "c_total_tax", "compute_2", "sum_c_cost_sum"});
  // The grid has its own order, independent of the select list: warehouse, item and settlement
  // figures come first, the movement's origin after them. c_ac_rtn_sum is formatted as money above
  // but has no heading in this list.
  host::dw::show_as_grid(def, {{"c_branch_no", "仓库"},
                               {"c_entry_no", "商品编码"},
                               {"c_entry_name", "商品名称"},
                               {"cur_yj", "本次应结"},
                               {"c_cur_qty", "本次实结"},
                               {"c_in_price", "结算价格"},
                               {"c_ac_amount", "结算金额"},
                               {"c_dx_qty", "应结数量"},
                               {"c_al_qty", "已结数量"},
                               {"tax", "税率"},
                               {"c_taxsum", "税额"},
                               {"c_operation_date", "日期"},
                               {"c_convert_no", "出库业务"},
                               {"c_receipt_no", "出库业务号"},
                               {"c_out_qty", "出库数量"},
                               {"c_out_price", "出库价格"},
                               {"c_out_sum", "出库金额"},
                               {"c_batch_no", "入库批次号"},
                               {"in_c_operation_date", "入库日期"},
                               {"in_c_convert_no", "入库业务"},
                               {"c_entry_subno", "自定义码"},
                               {"c_cost_sum", "售价金额"},
                               {"c_acc_date", "应结日期"},
                               {"memo", "备注"},
                               {"c_entry_clsno", "类别"},
                               {"c_dw_no", "单位"},
                               {"c_entry_size", "规格"},
                               {"c_product_extent", "产地"}});
  LayoutRegistry::add(std::move(def));
}

// Daily sales lines, where the settled amount c_ac_amount is a stored column rather than a
// compute. Changing c_ac_qty or c_ac_price therefore does not change the amount through this
// layout; whatever fills the line must supply all three. No column is given a tab order, and
// zero_test names the amount instead of a settled quantity.
void dx_detail_v4() {
  const char* d = "t_finance_recpay_dx_detail_v4";
  host::dw::LayoutDef def =
      LayoutBuilder("dw_finance_dx_detail_v4")
          .select(
              "SELECT d.c_operation_date, d.c_entry_no, d.c_branch_no, d.c_sale_qty, "
              "d.c_ac_qty, d.c_ac_amount, d.c_ac_price, d.tax, d.c_num1, d.c_num2, d.c_other1, "
              "d.c_other2, d.c_bill_no, d.c_seq_id, e.c_entry_subno, e.c_entry_name "
              "FROM t_finance_recpay_dx_detail_v4 d JOIN t_base_entry_message e "
              "ON e.c_entry_no = d.c_entry_no WHERE d.c_bill_no = :as_sheetno")
          .arg("as_sheetno", ColType::Char)
          .update_table(d)
          .column(formatted(stored(host::dw::datetime_col("c_operation_date"), d), "yyyy-mm-dd"))
          .column(formatted(stored(host::dw::char_col("c_entry_no", 20), d), "[general]"))
          .column(warehouse(stored(host::dw::char_col("c_branch_no", 6), d)))
          .column(formatted(stored(host::dw::dec_col("c_sale_qty", 4), d), "[general]"))
          .column(stored(host::dw::dec_col("c_ac_qty", 4), d))
          .column(stored(host::dw::dec_col("c_ac_amount", 4), d))
          .column(stored(host::dw::dec_col("c_ac_price", 4), d))
          .column(stored(host::dw::dec_col("tax", 4), d))
          .column(stored(host::dw::dec_col("c_num1", 4), d))
          .column(stored(host::dw::dec_col("c_num2", 4), d))
          .column(stored(host::dw::char_col("c_other1", 20), d))
          .column(stored(host::dw::char_col("c_other2", 20), d))
          .column(stored(host::dw::char_col("c_bill_no", 14), d))
          .column(key(stored(host::dw::dec_col("c_seq_id", 0), d)))
          .column(item_col(host::dw::char_col("c_entry_subno", 15)))
          .column(item_col(host::dw::char_col("c_entry_name", 40)))
          .summary_text("t_sum", "合计:")
          .compute("c_total_amount", "sum(c_ac_amount for all)", ComputeBand::Summary, "[GENERAL]")
          .compute("compute_1", "sum(c_num1 for all)", ComputeBand::Summary)
          .zero_test("c_ac_amount")
          .build();
  // Here compute_1 is the sum of the sales amounts c_num1 and so counts as money, unlike the
  // compute_1 of dx_detail().
  bill::show_money(def, {"c_ac_amount", "c_num1", "c_total_amount", "compute_1"});
  host::dw::show_as_grid(def, {{"c_entry_no", "商品编码"},
                               {"c_entry_subno", "自定义码"},
                               {"c_entry_name", "商品名称"},
                               {"c_branch_no", "机构"},
                               {"c_operation_date", "销售日期"},
                               {"c_sale_qty", "销售数量"},
                               {"c_ac_price", "结算单价"},
                               {"c_ac_amount", "结算金额"},
                               {"c_num1", "销售金额"}});
  LayoutRegistry::add(std::move(def));
}

// Starts from the columns shared by settlement lists and adds the settled and the concession
// amount, then builds the list over the same master table that the bill windows use.
void dx_browse() {
  std::vector<host::BillListColumn> columns =
      settlement_list_columns({{"c_sum_amount", "结算金额", ""}, {"c_dct_amount", "让利金额", ""}});
  // Addresses a column by position in what settlement_list_columns() returns. At least three
  // entries are needed, and if their order changes there, the date and time format lands on
  // another column.
  columns[2].format = "[shortdate] [time]";
  LayoutRegistry::add(
      host::bill_list_layout({"dw_finance_recpay_supcust_dx_browse", "t_finance_recpay_dx_master",
                              "approve_c_tag1", std::move(columns)}));
}

// A detail print shares the rows of the bill's lines, so its result set is
// the lines' own: a copy of the lines' layout under the print's name, with
// the bill's title, that writes nothing.
void print_of(const char* lines, const char* print) {
  // The lines must already be registered. Under an unknown name the function returns without a
  // message and the print layout is simply absent. The print definition is a separate object, so
  // the title added below does not reach the lines' own layout.
  const host::dw::LayoutDef* detail = LayoutRegistry::find(lines);
  if (detail == nullptr) return;
  host::dw::LayoutDef def = host::print_layout_of(*detail, print);
  def.objects.push_back({host::dw::ObjectKind::Text, "t_title", "供应商代销结算单", "", true, ""});
  // Where the copy carries an explicit object order, the title has to be named in it too. An empty
  // order stays empty, since adding the title would turn it into an order that lists nothing but
  // the title.
  if (!def.object_order.empty()) def.object_order.push_back("t_title");
  LayoutRegistry::add(std::move(def));
}

// The masters of both windows, one table, and the header print, which shares
// the consignment bill's master row. The totals come from the generation and
// the save; the concession and the deduction, which no script reads, are
// shown, not typed. The pay way shows by name, as on the purchase bill.
void dx_masters() {
  // Built once and used for both masters, so the two windows cannot drift apart in their wording.
  const host::Labels labels = settlement_labels({{"c_sum_amount", "结算金额"},
                                                 {"c_dct_amount", "让利金额"},
                                                 {"noc_taxsum", "不含税金额"},
                                                 {"c_withtax_sum", "含税金额"},
                                                 {"c_get_sum", "扣款合计"},
                                                 {"c_sub_sum", "实结金额"},
                                                 {"c_supplier_name", "供应商名称"},
                                                 {"sup_c_taxno", "税号"},
                                                 {"c_supplier_c_acct_back", "开户银行"},
                                                 {"c_supplier_c_acct_no", "银行账号"}});
  // The two masters differ in their name alone; any setting changed in the loop applies to both
  // windows.
  for (const char* name : {"dw_finance_dx_master", "dw_finance_dx_master_v6"}) {
    // The settings are given by position, so the empty text and empty lists hold places and must
    // not be dropped.
    host::dw::LayoutDef def =
        host::master_layout({name,
                             "t_finance_recpay_dx_master",
                             {{"c_approve_tag", "0"}, {"c_convert_no", "DX"}},
                             {"t_supcust_t", "t_branch_t"},
                             {"cb_c_supplier_no"},
                             {kSupplierByCodeDddw, host::kBranchDddw, host::kPaywayDddw},
                             "",
                             {},
                             {"c_supplier_no"},
                             {},
                             {"c_sum_amount", "noc_taxsum", "c_taxsum", "c_withtax_sum",
                              "c_get_sum", "c_sub_sum", "c_dct_amount", "c_get_sum_sub1"},
                             labels})
            .build();
    // This and show_money() change the definition in place, so both have to run before it is moved
    // into the registry.
    mark_approval(def);
    bill::show_money(def, {"c_sum_amount", "c_dct_amount", "noc_taxsum", "c_taxsum",
                           "c_withtax_sum", "c_get_sum_sub1", "c_get_sum", "c_sub_sum"});
    LayoutRegistry::add(std::move(def));
  }
  // Comes after the loop because the print is derived from a master that must already be
  // registered. It is made from dw_finance_dx_master; the v6 master gets no header print of its
  // own here.
  host::register_print_of("dw_finance_dx_master", "dw_finance_dx_master_print");
}

}  // namespace

// The order matters for the prints: each print_of() looks up its lines by name, so the three
// detail layouts have to be registered first. Moved ahead of them on a first call, a print would
// be skipped silently.
void register_dx_layouts() {
  dx_masters();
  dx_detail();
  dx_detail_v6();
  dx_detail_v4();
  dx_browse();
  print_of("dw_finance_dx_detail", "dw_finance_dx_detail_print");
  print_of("dw_finance_dx_detail_v6", "dw_finance_dx_detail_print_v6");
  print_of("dw_finance_dx_detail_v4", "dw_finance_dx_detail_print_v4");
}

}  // namespace fin::settlement
