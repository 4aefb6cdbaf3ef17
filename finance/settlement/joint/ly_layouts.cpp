// Layouts of the joint-operation bills; see ly_layouts.h.
#include "finance/settlement/joint/ly_layouts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"
#include "finance/host/framework/layouts_lists.h"
#include "finance/settlement/settlement_layouts.h"
#include "finance/settlement/stock_flow/stock_flow_layouts.h"

namespace fin::settlement {

namespace {

using host::dw::LayoutBuilder;
using host::dw::LayoutRegistry;

// The item summary print.
void ly_amount_print() {
  // The lines summed per item; lines of one item under another rate or
  // tax stay apart, so that each row's share and tax follow from its own
  // rate. The tax contained in the sales is computed as on the lines.
  const char* d = "t_finance_recpay_ly_detail";
  const char* e = "t_base_entry_message";
  LayoutBuilder b("dw_finance_ly_detail_amount_print");
  b.select(
       "SELECT d.c_entry_no, max(e.c_entry_subno), max(e.c_entry_name), dsum(d.c_sale_qty), "
       "dsum(d.c_sale_amount), d.c_supplier_ly_rate, dsum(d.c_supplier_ly_amount), d.tax "
       "FROM t_finance_recpay_ly_detail d LEFT JOIN t_base_entry_message e ON "
       "e.c_entry_no = d.c_entry_no WHERE d.c_bill_no = :as_sheetno "
       "GROUP BY d.c_entry_no, d.c_supplier_ly_rate, d.tax "
       "ORDER BY d.c_entry_no, d.c_supplier_ly_rate, d.tax")
      .arg("as_sheetno", host::dw::ColType::Char)
      .column(host::schema_column(d, "c_entry_no"))
      .column(host::schema_column(e, "c_entry_subno"))
      .column(host::schema_column(e, "c_entry_name"))
      .column(host::schema_column(d, "c_sale_qty"))
      .column(host::schema_column(d, "c_sale_amount"))
      .column(host::schema_column(d, "c_supplier_ly_rate"))
      .column(host::schema_column(d, "c_supplier_ly_amount"))
      .column(host::schema_column(d, "tax"))
      .compute("c_taxsum", "c_sale_amount * tax / (1 + tax)")
      .summary_text("t_total", "合计")
      .compute("c_c_ac_amount", "sum(c_sale_amount for all)", host::dw::ComputeBand::Summary)
      .compute("c_c_supplier_ly_amount", "sum(c_supplier_ly_amount for all)",
               host::dw::ComputeBand::Summary)
      .compute("c_c_taxsum", "sum(c_taxsum for all)", host::dw::ComputeBand::Summary);
  host::dw::LayoutDef def =
      bill::with_money(b.build(), {"c_sale_amount", "c_supplier_ly_amount", "c_taxsum",
                                   "c_c_ac_amount", "c_c_supplier_ly_amount", "c_c_taxsum"});
  // Headed as the bill's lines are, the rate as a percentage, the sums
  // under the columns they total.
  def.columns[static_cast<std::size_t>(def.column_index("c_supplier_ly_rate"))].format = "0.00%";
  host::dw::show_as_grid(def, {{"c_entry_no", "条码"},
                               {"c_entry_subno", "自编码"},
                               {"c_entry_name", "品名"},
                               {"c_sale_qty", "销售数量"},
                               {"c_sale_amount", "销售金额"},
                               {"c_supplier_ly_rate", "扣率"},
                               {"c_supplier_ly_amount", "分成"},
                               {"tax", "税率"},
                               {"c_taxsum", "税额"}});
  LayoutRegistry::add(std::move(def));
}

}  // namespace

void register_ly_layouts() {
  host::Labels labels = {{"c_sum_amount", "结算金额"}, {"c_dct_amount", "让利金额"},
                         {"c_get_sum_sub1", "扣款1"},  {"c_get_sum_sub2", "扣款2"},
                         {"c_get_sum_sub3", "扣款3"},  {"t_c_supplier_name", "供应商名称"}};
  const host::Labels deduction = deduction_labels();
  labels.insert(labels.end(), deduction.begin(), deduction.end());
  register_stock_flow_master("dw_finance_ly_master", "t_finance_recpay_ly_master",
                             "dw_finance_ly_master_print", std::move(labels), true);
  register_stock_flow_lines({"dw_finance_ly_detail", "dw_finance_ly_detail_print",
                             "t_finance_recpay_ly_detail", "c_supplier_ly_rate",
                             "c_supplier_ly_amount", "c_c_supplier_ly_amount", "0.00%", false,
                             "合计"});
  // The bills of both joint-operation windows, which keep one master table;
  // the approval tag is the second column of the result.
  std::vector<host::BillListColumn> columns =
      settlement_list_columns({{"c_sum_amount", "结算金额", ""}, {"c_dct_amount", "让利金额", ""}});
  columns[2].format = "[shortdate] [time]";
  columns[3].format.clear();
  std::rotate(columns.begin() + 1, columns.end() - 1, columns.end());
  LayoutRegistry::add(
      host::bill_list_layout({"dw_finance_recpay_supcust_ly_browse", "t_finance_recpay_ly_master",
                              "approve_c_tag1", std::move(columns)}));
  ly_amount_print();
}

}  // namespace fin::settlement
