// Layouts of the stock-flow and joint-operation bills: their lines layouts
// (with the detail prints, which share the lines' rows and so have the same
// result set), and what the bill windows need of the host's master layouts
// beyond their columns (the supplier's header texts, the generation button,
// the joint-operation supplier name) with master prints that share the
// master's row.
#pragma once

namespace fin::settlement {

// dw_finance_kldx_detail and dw_finance_kldx_detail_print; the master
// dw_finance_kldx_master completed, with dw_finance_kldx_master_print.
void register_kldx_layouts();
// dw_finance_ly_detail, dw_finance_ly_detail_print, the completed
// dw_finance_ly_master with dw_finance_ly_master_print, and the bill list
// dw_finance_recpay_supcust_ly_browse.
void register_ly_layouts();

}  // namespace fin::settlement
