// Host print layouts of the consignment settlement bills. A detail print
// shares the rows of the bill's lines, so its result set must be the lines'
// own: `dw_finance_dx_detail_print` carries that of the consignment bill's
// lines, and the later window prints through the layout of its mode,
// `dw_finance_dx_detail_print_v6` (batches) or `dw_finance_dx_detail_print_v4`
// (daily sales).
#pragma once

namespace fin::host {

// REQUIRES: the line layouts are registered (each print copies the result
// set of its lines).
void register_dx_host_layouts();

}  // namespace fin::host
