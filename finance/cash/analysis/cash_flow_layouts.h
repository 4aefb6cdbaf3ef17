// The objects of the cash-flow analysis: the query form
// `dw_finance_account_search`, the per-account page
// `dw_finance_account_summary`, the account detail grid
// `dw_finance_account_detail` and the per-category page
// `dw_finance_feecode_detail`.
#pragma once

namespace fin::cash {

// Registers the four objects (a name registered again is replaced).
void register_cash_flow_layouts();

}  // namespace fin::cash
