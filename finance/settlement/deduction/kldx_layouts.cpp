// Layouts of the deduction-rate bill; see kldx_layouts.h.
#include "finance/settlement/deduction/kldx_layouts.h"

#include "finance/settlement/stock_flow/stock_flow_layouts.h"

namespace fin::settlement {

void register_kldx_layouts() {
  register_stock_flow_lines({"dw_finance_kldx_detail", "dw_finance_kldx_detail_print",
                             "t_finance_recpay_kldx_detail", "c_supplier_rate", "c_supplier_amount",
                             "c_c_supplier_amount", "[general]", true, "合计:"});
  complete_stock_flow_master("dw_finance_kldx_master", "dw_finance_kldx_master_print", false);
}

}  // namespace fin::settlement
