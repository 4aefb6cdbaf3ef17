// Demo rows of both joint-operation bills, beside the stock-flow sales the
// current one shares with the deduction-rate bill: suppliers of sale way
// "C" with every refusal and a minimum share, the earlier window's supplier
// J001 with its daily summaries, stored bills of both windows with their
// lines, the setting that opens the share rate to the user, and the road's
// operator's right to approve.
#pragma once

#include "finance/host/sql/transaction.h"

namespace fin::settlement {

// 0, or the failing statement's status. REQUIRES: the stock-flow demo rows
// (fill_stock_flow_demo_rows) and the deduction-rate ones
// (fill_deduction_demo_rows) present.
long fill_joint_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::settlement
