// The consignment settlement bills' own DataWindow objects: the masters
// `dw_finance_dx_master` and `dw_finance_dx_master_v6` with the header print
// `dw_finance_dx_master_print`, the batch lines
// `dw_finance_dx_detail` of the consignment bill, the later window's batch
// lines `dw_finance_dx_detail_v6` and sales lines `dw_finance_dx_detail_v4`,
// the bill list `dw_finance_recpay_supcust_dx_browse`, and the detail prints.
// A detail print shares the rows of the bill's lines, so its result set is
// the lines' own: `dw_finance_dx_detail_print` carries that of the
// consignment bill's lines, and the later window prints through the layout of
// its mode, `dw_finance_dx_detail_print_v6` (batches) or
// `dw_finance_dx_detail_print_v4` (daily sales).
#pragma once

namespace fin::settlement {

// Registers the layouts (idempotent: a second call replaces them with equal
// definitions).
void register_dx_layouts();

}  // namespace fin::settlement
