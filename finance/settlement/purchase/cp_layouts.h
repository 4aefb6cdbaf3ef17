// The purchase settlement bill's own DataWindow objects: the allocation
// lines `dw_finance_cp_detail` over t_finance_recpay_detail joined to the
// ledger, and the bill list `dw_finance_recpay_supcust_gx_browse`.
#pragma once

namespace fin::settlement {

void register_cp_layouts();

}  // namespace fin::settlement
