// The voucher export set-up's DataWindow objects: the module's settings
// `dw_finance_system`, the column templates `dw_finance_setup` (argument:
// bill type and direction), their two-row preview `dw_finance_temp`, and the
// partner and warehouse codes `dw_finance_supplier_set` (argument: the kind).
#pragma once

namespace fin::voucher {

// Registers the four layouts (again replaces them).
void register_voucher_layouts();

}  // namespace fin::voucher
