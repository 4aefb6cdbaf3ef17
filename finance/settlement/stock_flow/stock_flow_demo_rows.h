// Demo rows of the stock-flow settlement bills (deduction-rate and current
// joint-operation): suppliers of sale way "F" and "C" with every refusal,
// items of both share modes, stock movements of every kind around the demo
// period, the last daily close, and stored bills.
#pragma once

#include "finance/host/sql/transaction.h"

namespace fin::settlement {

// 0, or the failing statement's status.
long fill_stock_flow_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::settlement
