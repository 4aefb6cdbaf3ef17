// Demo rows of the cash windows, added after the host's demo data: cash
// accounts of two branches and of every branch whose codes share a prefix,
// a category code of another type, a hidden counterpart, an operator
// without rights and one with the approval right of the three cash bills,
// the bill windows in the bill-type table, and income, expense and transfer
// bills of several branches approved inside, exactly at the ends of and
// outside the period that the cash-flow analysis proposes on 2026-12-14.
#pragma once

namespace fin::host::sql {
class Transaction;
}

namespace fin::cash {

// Inserts the rows and commits; returns the transaction's sqlcode (rolled
// back on failure). REQUIRES: schema created, host demo data present.
long fill_cash_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::cash
