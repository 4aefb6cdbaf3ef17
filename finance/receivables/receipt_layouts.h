// The receipt bills' own DataWindow objects: the customer settlement bill's
// master `dw_finance_rp_master` and lines `dw_finance_rp_detail`, the
// internal receipt bill's master `dw_finance_zp_master` and lines
// `dw_finance_zp_detail`, and the bill list of both,
// `dw_finance_recpay_master_grid`.
#pragma once

namespace fin::receivables {

// Registers the five layouts (again replaces them).
void register_receipt_layouts();

}  // namespace fin::receivables
