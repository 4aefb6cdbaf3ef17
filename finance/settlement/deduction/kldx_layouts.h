// Layouts of the deduction-rate bill: its master with the master print, its
// lines layout with the detail print, and its bill list.
#pragma once

namespace fin::settlement {

// dw_finance_kldx_master with dw_finance_kldx_master_print,
// dw_finance_kldx_detail with dw_finance_kldx_detail_print, and the bill
// list dw_finance_kldx_master_grid.
void register_kldx_layouts();

}  // namespace fin::settlement
