// Demo rows of the deduction-rate bill, beside the stock-flow sales it
// shares with the joint-operation bill: suppliers of sale way "F" with every
// refusal (frozen, settled at another branch, without sale way, of another
// sale way) and a minimum share, stored bills of October with their lines,
// and the road's operator's right to approve.
#pragma once

#include "finance/host/sql/transaction.h"

namespace fin::settlement {

// 0, or the failing statement's status. REQUIRES: the stock-flow demo rows
// (fill_stock_flow_demo_rows) present.
long fill_deduction_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::settlement
