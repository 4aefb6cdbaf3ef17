// The fee bills' own layouts: the supplier fee bill's header
// `dw_finance_fg_master`, and the lines `dw_finance_fg_detail`, the same
// definition registered also as `dw_finance_ng_detail`. The other fee
// layouts are the host's.
#pragma once

namespace fin::fees {

void register_fee_layouts();

}  // namespace fin::fees
