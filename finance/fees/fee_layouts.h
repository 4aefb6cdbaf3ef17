// The fee bills' own layouts: the headers `dw_finance_cg_master`,
// `dw_finance_fc_master`, `dw_finance_fg_master` and `dw_finance_ng_master`;
// the lines, one definition under the names `dw_finance_cg_detail`,
// `dw_finance_fc_detail`, `dw_finance_fg_detail` and `dw_finance_ng_detail`;
// and the bill list of all four, `dw_finance_fc_master_grid`.
#pragma once

namespace fin::fees {

void register_fee_layouts();

}  // namespace fin::fees
