// Layouts of the counter-lease bill; see zl_layouts.h.
#include "finance/settlement/lease/zl_layouts.h"

#include <utility>
#include <vector>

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
  LayoutRegistry::add(b.build());
  LayoutRegistry::add(host::print_layout_of(b.build(), "dw_finance_zl_master_print"));
}

void zl_detail() {
  LayoutBuilder b = host::detail_layout("dw_finance_zl_detail", "t_finance_recpay_zl_detail", "");
  b.compute("c_c_sale_amount", "sum(c_sale_amount for all)", host::dw::ComputeBand::Summary);
  b.compute("c_c_card_amount", "sum(c_card_amount for all)", host::dw::ComputeBand::Summary);
  LayoutRegistry::add(b.build());
  LayoutRegistry::add(host::print_layout_of(b.build(), "dw_finance_zl_detail_print"));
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
