// The receipt bills' own DataWindow objects: the customer settlement bill's
// master `dw_finance_rp_master` and lines `dw_finance_rp_detail`, and the
// internal receipt bill's lines `dw_finance_zp_detail` (its master is the
// host's `dw_finance_zp_master`).
#pragma once

namespace fin::receivables {

// Registers the three layouts (again replaces them).
void register_receipt_layouts();

}  // namespace fin::receivables
