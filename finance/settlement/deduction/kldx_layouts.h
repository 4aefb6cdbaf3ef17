// Layouts of the deduction-rate bill: its lines layout with the detail
// print, and the host's master completed with the master print.
#pragma once

namespace fin::settlement {

// dw_finance_kldx_detail and dw_finance_kldx_detail_print; the master
// dw_finance_kldx_master completed, with dw_finance_kldx_master_print.
void register_kldx_layouts();

}  // namespace fin::settlement
