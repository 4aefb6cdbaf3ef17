// The purchase settlement bill's own DataWindow objects: the master
// `dw_finance_cp_master` over t_finance_recpay_gx_master, the allocation
// lines `dw_finance_cp_detail` over t_finance_recpay_detail joined to the
// ledger with their print, and the bill list
// `dw_finance_recpay_supcust_gx_browse`.
#pragma once

namespace fin::settlement {

void register_cp_layouts();

}  // namespace fin::settlement
