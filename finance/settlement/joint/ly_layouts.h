// Layouts of both joint-operation bills, which keep one master table: the
// master (with the supplier name) with the master print, the lines layout
// with the detail print and the item summary print, and the bill list.
#pragma once

namespace fin::settlement {

// dw_finance_ly_master with dw_finance_ly_master_print, dw_finance_ly_detail
// with dw_finance_ly_detail_print, the item summary print
// dw_finance_ly_detail_amount_print (argument: the bill number; one row per
// item, rate and tax of the bill's lines, by item code), and the bill list
// dw_finance_recpay_supcust_ly_browse.
void register_ly_layouts();

}  // namespace fin::settlement
