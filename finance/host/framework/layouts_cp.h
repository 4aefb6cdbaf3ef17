// Host DataWindow objects that the purchase settlement bill binds to: its
// header `dw_finance_cp_master`, the print layouts, the item tax look-up,
// the supplier, branch and pay-way lists and the browse page's search form.
// Each is registered only when no layout of that name is registered yet, so
// the framework's own definitions take precedence wherever they exist.
#pragma once

namespace fin::host {

void register_cp_host_layouts();

}  // namespace fin::host
