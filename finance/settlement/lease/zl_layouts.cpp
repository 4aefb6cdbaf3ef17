// Layouts of the counter-lease bill; see zl_layouts.h.
#include "finance/settlement/lease/zl_layouts.h"

#include <utility>
#include <vector>

#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/layouts_lists.h"
#include "finance/host/framework/master_layout.h"
#include "finance/settlement/settlement_layouts.h"

namespace fin::settlement {

namespace {

using host::dw::LayoutBuilder;
using host::dw::LayoutRegistry;

void zl_master() {
  // No object named like the branch column: the renter is not a branch,
  // and a new bill looks no store code up as a renter. The renter's texts
  // are text objects; the print reads the master's own result set.
  LayoutBuilder b = host::master_layout(
      {"dw_finance_zl_master",
       "t_finance_recpay_zl_master",
       {{"c_approve_tag", "0"}, {"c_apport_amount1", "0"}, {"c_apport_amount2", "0"}},
       {"t_supcust_t"},
       {},
       {host::kSupplierDddw},
       "",
       {"c_branch_no"},
       {},
       {},
       // The counter entry sets the contract, the generation the
       // contract's terms and the period's sales, the rent computation the
       // total; the user writes the counter, the period and the
       // apportioned amounts.
       {"c_compact_no", "c_fixed_charge1", "c_fixed_charge2", "c_fixed_charge3", "c_fixed_charge4",
        "c_fixed_rent", "c_sale_amount", "c_sale_rate", "c_card_amount", "c_card_rate",
        "c_apport_rate1", "c_apport_rate2", "c_sum_amount"},
       settlement_labels({{"c_supplier_no", "承租人"},
                          {"c_counter_id", "柜台"},
                          {"c_compact_no", "合同号"},
                          {"c_fixed_charge1", "固定费用1"},
                          {"c_fixed_charge2", "固定费用2"},
                          {"c_fixed_charge3", "固定费用3"},
                          {"c_fixed_charge4", "固定费用4"},
                          {"c_fixed_rent", "固定租金"},
                          {"c_sale_amount", "销售金额"},
                          {"c_sale_rate", "提成比率"},
                          {"c_card_amount", "刷卡金额"},
                          {"c_card_rate", "刷卡比率"},
                          {"c_apport_rate1", "分摊比率1"},
                          {"c_apport_rate2", "分摊比率2"},
                          {"c_apport_amount1", "分摊金额1"},
                          {"c_apport_amount2", "分摊金额2"},
                          {"c_sum_amount", "结算金额"},
                          {"t_supcust_t", "承租人信息"}})});
  for (const char* t : {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"}) {
    b.text(t, "");
  }
  host::dw::LayoutDef def = b.build();
  mark_approval(def);
  bill::show_money(def, {"c_fixed_charge1", "c_fixed_charge2", "c_fixed_charge3", "c_fixed_charge4",
                         "c_fixed_rent", "c_sale_amount", "c_card_amount", "c_apport_amount1",
                         "c_apport_amount2", "c_sum_amount"});
  LayoutRegistry::add(def);
  LayoutRegistry::add(host::print_layout_of(def, "dw_finance_zl_master_print"));
}

// The sales lines under the headings the stock-flow lines give the same
// columns, the card amount as the header names it; the line id and the bill
// number are held but not shown. The totals of the sales and card amounts
// stand under their columns after the summary label.
void zl_detail() {
  LayoutBuilder b = host::detail_layout("dw_finance_zl_detail", "t_finance_recpay_zl_detail", "");
  b.summary_text("t_total", "合计:");
  b.compute("c_c_sale_amount", "sum(c_sale_amount for all)", host::dw::ComputeBand::Summary);
  b.compute("c_c_card_amount", "sum(c_card_amount for all)", host::dw::ComputeBand::Summary);
  host::dw::LayoutDef def = b.build();
  for (host::dw::ColumnDef& c : def.columns) {
    if (c.name == "c_operation_date") c.format = "yyyy-mm-dd";
  }
  bill::show_money(def, {"c_sale_amount", "c_card_amount", "c_c_sale_amount", "c_c_card_amount"});
  host::dw::show_as_grid(def, {{"c_operation_date", "销售日期"},
                               {"c_entry_no", "条码"},
                               {"c_entry_subno", "自编码"},
                               {"c_entry_name", "品名"},
                               {"c_branch_no", "机构"},
                               {"c_sale_qty", "销售数量"},
                               {"c_sale_amount", "销售金额"},
                               {"c_card_amount", "刷卡金额"}});
  LayoutRegistry::add(def);
  LayoutRegistry::add(host::print_layout_of(def, "dw_finance_zl_detail_print"));
}

// The bills of a period, the renter under its own heading and the counter
// beside it.
void zl_list() {
  std::vector<host::BillListColumn> columns =
      settlement_list_columns({{"c_sum_amount", "结算金额", ""}});
  columns[1].heading = "承租人";
  columns.insert(columns.begin() + 2, {"c_counter_id", "柜台", ""});
  LayoutRegistry::add(
      host::bill_list_layout({"dw_finance_zl_master_grid", "t_finance_recpay_zl_master",
                              "approve_c_tag1", std::move(columns)}));
}

}  // namespace

void register_zl_layouts() {
  zl_master();
  zl_detail();
  zl_list();
}

}  // namespace fin::settlement
