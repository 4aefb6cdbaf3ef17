// Layouts of the deduction-rate bill; see kldx_layouts.h.
#include "finance/settlement/deduction/kldx_layouts.h"

#include "finance/host/dw/layout.h"
#include "finance/host/framework/layouts_lists.h"
#include "finance/settlement/settlement_layouts.h"
#include "finance/settlement/stock_flow/stock_flow_layouts.h"

namespace fin::settlement {

// Registers the deduction-rate bill's master, lines and bill list, each through a shared
// settlement helper that is told this bill's table and column names.
void register_kldx_layouts() {
  register_stock_flow_master("dw_finance_kldx_master", "t_finance_recpay_kldx_master",
                             "dw_finance_kldx_master_print", deduction_labels(), false);
  // The rate, share and share-total names are the same strings that kKldx holds in
  // w_finance_bill_kldx.cpp, so a rename has to be made in both places.
  register_stock_flow_lines({"dw_finance_kldx_detail", "dw_finance_kldx_detail_print",
                             "t_finance_recpay_kldx_detail", "c_supplier_rate", "c_supplier_amount",
                             "c_c_supplier_amount", "[general]", true});
  host::dw::LayoutRegistry::add(host::bill_list_layout(
      {"dw_finance_kldx_master_grid", "t_finance_recpay_kldx_master", "approve_c_tag1",
       settlement_list_columns(
           {{"c_sum_amount", "销售金额", ""}, {"c_sub_sum", "应付金额", ""}})}));
}

}  // namespace fin::settlement
