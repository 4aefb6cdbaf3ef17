// The fee bills' own layouts: the supplier fee bill's header
// `dw_finance_fg_master`, and the lines `dw_finance_fg_detail`, the same
// definition registered also as `dw_finance_ng_detail`. The other fee
// layouts are the host's.
#pragma once

#include "finance/host/dw/layout.h"

namespace fin::fees {

void register_fee_layouts();

// Draws a fee bill header as every fee bill shows and prints it: the form's
// fields in its order, each beside its label, the counterpart's text beside
// its code under the counterpart's label; the direction through its code
// table, refusing any other value where it is typed; every other column
// held out of sight.
void draw_fee_header(host::dw::LayoutDef& def, const char* counterpart);

}  // namespace fin::fees
