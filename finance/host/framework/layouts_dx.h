// Host print layouts of the consignment settlement bills. A detail print
// shares the rows of the bill's lines, so its result set must be the lines'
// own: `dw_finance_dx_detail_print` carries that of the consignment bill's
// lines, and the later window prints through the layout of its mode,
// `dw_finance_dx_detail_v6_print` (batches) or `dw_finance_dx_detail_v4_print`
// (daily sales).
#pragma once

namespace fin::host {

// REQUIRES: the line layouts are registered (each print copies the result
// set of its lines). Replaces print layouts of the same names.
void register_dx_host_layouts();

}  // namespace fin::host
