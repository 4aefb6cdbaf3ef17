// The consignment settlement bills' own DataWindow objects: the batch lines
// `dw_finance_dx_detail` of the consignment bill, the later window's batch
// lines `dw_finance_dx_detail_v6` and sales lines `dw_finance_dx_detail_v4`,
// and the bill list `dw_finance_recpay_supcust_dx_browse`.
#pragma once

namespace fin::settlement {

// Registers the layouts (idempotent: a second call replaces them with equal
// definitions).
void register_dx_layouts();

}  // namespace fin::settlement
