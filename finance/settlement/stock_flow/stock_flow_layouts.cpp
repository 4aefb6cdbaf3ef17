// What the stock-flow bills' layouts share; see stock_flow_layouts.h.
#include "finance/settlement/stock_flow/stock_flow_layouts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/settlement/settlement_layouts.h"

namespace fin::settlement {

namespace {

using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::ComputeBand;
using host::dw::LayoutBuilder;
using host::dw::LayoutDef;
using host::dw::LayoutRegistry;

// Ties a column to the bill's own lines table and lets it be saved. The column's name is used as
// the database name, so the two must be the same.
ColumnDef stored(ColumnDef c, const char* table) {
  c.source = std::string(table) + "." + c.name;
  c.updatable = true;
  return c;
}

// For columns read through the join with the item table. Unlike stored(), it doesn't mark the
// column updatable, as saving a bill's lines must not write to the items.
ColumnDef item_col(ColumnDef c) {
  c.source = "t_base_entry_message." + c.name;
  return c;
}

ColumnDef formatted(ColumnDef c, const char* format) {
  c.format = format;
  return c;
}

// Looks among the columns as well as the texts and buttons, because a header name may already be
// taken by either. column_index gives a negative number for an unknown name.
bool has_object(const LayoutDef& d, const std::string& name) {
  return d.column_index(name) >= 0 ||
         std::any_of(d.objects.begin(), d.objects.end(),
                     [&](const host::dw::ObjectDef& o) { return o.name == name; });
}

}  // namespace

// Builds the select and the columns in step, adds the computed fields, then formats and arranges
// the finished definition before registering it with its print. A column added here needs its
// place in both the select list and the builder chain.
void register_stock_flow_lines(const StockFlowLines& l) {
  using host::dw::char_col;
  using host::dw::datetime_col;
  using host::dw::dec_col;
  // stored() makes the column updatable, so the reset to false must come after it. The id is the
  // row's key and an identity the database assigns, so a save must not write it.
  ColumnDef seq = stored(dec_col("c_seq_id", 0), l.table);
  seq.key = true;
  seq.identity = true;
  seq.updatable = false;
  // The inner join drops a line whose item isn't in t_base_entry_message. The item's share mode is
  // selected only when `share_mode` is set, under the same condition as its column below. Ordering
  // by the id keeps the lines in a stable order.
  std::string select =
      "SELECT d.c_seq_id, d.c_operation_date, d.c_entry_no, d.c_branch_no, d.c_sale_qty, "
      "d.c_sale_amount, d.c_ac_amount, d." +
      std::string(l.rate) + ", d." + l.share +
      ", d.tax, d.c_num1, d.c_num2, d.c_other1, d.c_other2, d.c_bill_no, e.c_entry_subno, "
      "e.c_entry_name" +
      (l.share_mode ? ", e.c_supplier_ly_type" : "") + " FROM " + l.table +
      " d JOIN t_base_entry_message e ON e.c_entry_no = d.c_entry_no WHERE d.c_bill_no = "
      ":as_sheetno ORDER BY d.c_seq_id";
  LayoutBuilder b(l.name);
  b.select(select)
      .arg("as_sheetno", ColType::Char)
      .update_table(l.table)
      .column(seq)
      .column(formatted(stored(datetime_col("c_operation_date"), l.table), "yyyy-mm-dd"))
      .column(formatted(stored(char_col("c_entry_no", 20), l.table), "[general]"))
      .column(stored(char_col("c_branch_no", 6), l.table))
      .column(formatted(stored(dec_col("c_sale_qty", 4), l.table), "[general]"))
      .column(stored(dec_col("c_sale_amount", 4), l.table))
      .column(stored(dec_col("c_ac_amount", 4), l.table))
      .column(formatted(stored(dec_col(l.rate, 4), l.table), l.rate_format))
      .column(stored(dec_col(l.share, 4), l.table))
      .column(stored(dec_col("tax", 4), l.table))
      .column(stored(dec_col("c_num1", 4), l.table))
      .column(stored(dec_col("c_num2", 4), l.table))
      .column(stored(char_col("c_other1", 20), l.table))
      .column(stored(char_col("c_other2", 20), l.table))
      .column(stored(char_col("c_bill_no", 14), l.table))
      .column(item_col(char_col("c_entry_subno", 15)))
      .column(item_col(char_col("c_entry_name", 40)));
  if (l.share_mode) {
    ColumnDef mode = item_col(char_col("c_supplier_ly_type", 1));
    // A new line starts with mode "0", the ratio; "1" is the quantity ratio.
    mode.initial = "0";
    mode.code_table = {{"比率", "0"}, {"数量比", "1"}};
    b.column(mode);
  }
  // The sales amount includes the tax, so the tax is taken out of it: 100 at 0.25 gives 100 × 0.25
  // / 1.25 = 20. c_c_ac_amount totals c_sale_amount, not c_ac_amount.
  b.compute("c_taxsum", "(c_sale_amount * tax) / (1 + tax)")
      .summary_text("t_total", l.summary_label)
      .compute("c_c_ac_amount", "sum(c_sale_amount for all)", ComputeBand::Summary, "[GENERAL]")
      .compute(l.share_total, "sum(" + std::string(l.share) + " for all)", ComputeBand::Summary)
      .compute("c_c_taxsum", "sum(c_taxsum for all)", ComputeBand::Summary);
  LayoutDef def = b.build();
  // Needs the built definition, since it also names the computed fields. Quantity, rate and tax
  // rate are left out because they are not amounts.
  bill::show_money(def, {"c_sale_amount", "c_ac_amount", l.share, "c_taxsum", "c_c_ac_amount",
                         l.share_total, "c_c_taxsum"});
  // The line id, bill number, settled amount, figures and free texts are
  // held but not shown. The totals stand under the columns they sum, after
  // the summary label.
  std::vector<std::pair<std::string, std::string>> grid = {
      {"c_entry_no", "条码"},       {"c_entry_subno", "自编码"},      {"c_entry_name", "品名"},
      {"c_branch_no", "机构"},      {"c_operation_date", "销售日期"}, {"c_sale_qty", "销售数量"},
      {"c_sale_amount", "销售金额"}};
  // Added between the two halves of the list so that the mode stands right before the rate it
  // governs.
  if (l.share_mode) grid.emplace_back("c_supplier_ly_type", "分成方式");
  grid.insert(grid.end(),
              {{l.rate, "扣率"}, {l.share, "分成"}, {"tax", "税率"}, {"c_taxsum", "税额"}});
  host::dw::show_as_grid(def, grid);
  LayoutRegistry::add(def);
  // The print is derived from the definition as it stands here, so any change to the lines'
  // columns or formats belongs above these two calls.
  LayoutRegistry::add(host::print_layout_of(def, l.print));
}

// noc_taxsum is labelled as a ratio and c_withtax_sum as the amount withheld, which agrees with
// the header's money formats: the first is left out there.
host::Labels deduction_labels() {
  return {{"c_sum_amount", "销售金额"}, {"c_num1", "扣分成后金额"},    {"c_num2", "保底分成"},
          {"noc_taxsum", "扣税比例"},   {"c_withtax_sum", "扣税金额"}, {"c_get_sum", "其他扣款"},
          {"c_sub_sum", "应付金额"}};
}

// Takes the host's master layout and changes it in place: code entry, approval mark, money
// formats, then whatever texts, button and name column it still lacks. Registration comes last so
// that the print gets all of it.
void register_stock_flow_master(const char* name, const char* table, const char* print,
                                host::Labels labels, bool supplier_name_column) {
  // The totals of a generated settlement follow from its lines and the
  // entered deductions; the user types none of them, nor the concession
  // that only the bill list shows.
  LayoutDef def = host::master_layout({name,
                                       table,
                                       {{"c_approve_tag", "0"}},
                                       {"t_supcust_t", "t_branch_t"},
                                       {"cb_c_supplier_no"},
                                       {kSupplierByCodeDddw, host::kBranchDddw},
                                       "",
                                       {},
                                       {},
                                       {},
                                       {"c_sum_amount", "c_num1", "c_num2", "c_taxsum",
                                        "c_withtax_sum", "c_sub_sum", "c_dct_amount"},
                                       settlement_labels(std::move(labels))})
                      .build();
  // Codes are typed and judged by the bill's own checks (a supplier of
  // another sale way gets its message, "ALL" is every branch): the lists
  // only offer.
  for (ColumnDef& c : def.columns) {
    if (c.name == "c_supplier_no" || c.name == "c_branch_no") c.dddw_allow_edit = true;
  }
  mark_approval(def);
  // noc_taxsum holds the tax rate of the deduction, no amount.
  bill::show_money(def, {"c_sum_amount", "c_num1", "c_num2", "c_taxsum", "c_withtax_sum",
                         "c_get_sum", "c_get_sum_sub1", "c_sub_sum"});
  // c_dct_amount serves as the sign of the table that also has the two further deductions. A table
  // that has only one of the three would not fit this test.
  if (def.column_index("c_dct_amount") >= 0) {
    bill::show_money(def, {"c_dct_amount", "c_get_sum_sub2", "c_get_sum_sub3"});
  }
  // This second builder only collects what the header still lacks; a text or button the host
  // layout already has keeps its own definition.
  LayoutBuilder extra(name);
  for (const char* t : {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"}) {
    if (!has_object(def, t)) extra.text(t, "");
  }
  if (!has_object(def, "cb_gen")) extra.button("cb_gen", "生成");
  const LayoutDef more = extra.build();
  def.objects.insert(def.objects.end(), more.objects.begin(), more.objects.end());
  // An empty order is left empty: appending to it would produce an order that names the added
  // objects and none of the others.
  if (!def.object_order.empty()) {
    def.object_order.insert(def.object_order.end(), more.object_order.begin(),
                            more.object_order.end());
  }
  if (supplier_name_column && def.column_index("t_c_supplier_name") < 0) {
    ColumnDef c = host::dw::char_col("t_c_supplier_name", 60);
    // The column selects a constant under its own name instead of a table column, so retrieving a
    // bill brings no supplier name with it.
    c.source = "'' AS t_c_supplier_name";
    def.columns.push_back(c);
    if (!def.object_order.empty()) def.object_order.push_back(c.name);
    // The caption takes the column's name with "_t" added. Column and caption are both entered in
    // the object order, again only if there is one.
    def.objects.push_back(
        {host::dw::ObjectKind::Text, "t_c_supplier_name_t", "供应商名称", "", true, ""});
    if (!def.object_order.empty()) def.object_order.push_back("t_c_supplier_name_t");
  }
  LayoutRegistry::add(def);
  LayoutRegistry::add(host::print_layout_of(def, print));
}

}  // namespace fin::settlement
