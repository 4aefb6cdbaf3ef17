// Layouts of both joint-operation bills, which keep one master table: the
// lines layout with the detail print, the host's master completed (with
// the supplier name) with the master print, and the bill list.
#pragma once

namespace fin::settlement {

// dw_finance_ly_detail, dw_finance_ly_detail_print, the completed
// dw_finance_ly_master with dw_finance_ly_master_print, and the bill list
// dw_finance_recpay_supcust_ly_browse.
void register_ly_layouts();

}  // namespace fin::settlement
