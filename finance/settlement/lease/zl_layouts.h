// Layouts of the counter-lease bill: its master with the master print,
// its lines with their print, and its bill list.
#pragma once

namespace fin::settlement {

// dw_finance_zl_master with dw_finance_zl_master_print (the renter's texts
// are text objects; the print reads the master's own result set),
// dw_finance_zl_detail with dw_finance_zl_detail_print (the sales and card
// totals in the summary), and the bill list dw_finance_zl_master_grid.
void register_zl_layouts();

}  // namespace fin::settlement
