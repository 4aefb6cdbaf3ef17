// Demo rows for the purchase settlement road, added to a demo database after
// the host's own demo data: suppliers of each kind settled at branch "01"
// (ordinary with a flat rebate, rate tiers, fixed-amount tiers, frozen,
// settled elsewhere, with an unapproved bill, consignment), a customer, open
// and settled ledger items with due dates on both sides of 2026-12-14, "PI"
// items with their price bills, an item whose source is a supplier fee bill
// (FG012612020002, in the fee bills' demo rows), daily sales rows and the
// settings the road reads.
#pragma once

namespace fin::host::sql {
class Transaction;
}

namespace fin::settlement {

// Inserts the rows and commits; returns the transaction's sqlcode (rolled
// back on failure). REQUIRES: schema created, host demo data present.
long fill_purchase_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::settlement
