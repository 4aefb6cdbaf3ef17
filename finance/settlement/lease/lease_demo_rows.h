// Demo rows of the counter-lease bill: renters, counters' contracts, the
// counters' daily sales and stored bills.
#pragma once

#include "finance/host/sql/transaction.h"

namespace fin::settlement {

// 0, or the status of the first insert that failed (nothing kept then).
long fill_lease_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::settlement
