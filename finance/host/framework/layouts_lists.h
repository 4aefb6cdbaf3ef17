// Two host layouts the bill windows bind to besides their own: the
// joint-operation bill's item summary for printing and the plain branch list
// that fee and cash headers show their branch through.
#pragma once

#include <string>
#include <vector>

namespace fin::host {

// Registers `dw_finance_ly_detail_amount_print` (argument: the bill number;
// one row per item, rate and tax of the bill's lines, by item code) and
// `dw_base_ie_c_branch_price` (every branch, code and name, by code).
// Idempotent.
void register_list_host_layouts();

// Their names (for tests).
std::vector<std::string> list_layout_names();

}  // namespace fin::host
