// Demo rows of the opening balance window: opening balances ("INIT") of
// several branches, entered at head office (kind 1) and at a branch (-1),
// open and settled.
#pragma once

namespace fin::host::sql {
class Transaction;
}

namespace fin::receivables {

// Inserts the rows and commits; returns the transaction's sqlcode (rolled
// back on failure). REQUIRES: schema created, host demo data present.
long fill_internal_init_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::receivables
