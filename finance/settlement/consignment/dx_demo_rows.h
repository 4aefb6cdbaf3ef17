// Demo rows of the consignment settlement road, added to a demo database
// after the host's own demo data. The road's clock is 2026-12-14 at branch
// "01": consignment suppliers with each kind of settlement terms, one
// frozen, one settled at another branch, one not on consignment, one with
// an unapproved bill; open and settled out-batches on both sides of the
// cut-off date (stocktaking "PD" batches and movements that are never
// settled among them); unsettled and settled daily sales of 2026-11 and
// 2026-12; and the setting that shows the stocktaking button.
#pragma once

namespace fin::host::sql {
class Transaction;
}

namespace fin::settlement {

// Inserts the rows and commits; returns the transaction's sqlcode (rolled
// back on failure). REQUIRES: schema created, host demo data present.
long fill_consignment_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::settlement
