// Demo rows of the customer settlement bill and the internal receipt bill,
// added after the host's demo data: customers settled at branch "01" and at
// "02" (one without a tag, one whose code holds a LIKE wildcard beside its
// look-alike), franchise branches (trade type "2" or null) and branches that
// are none, receivable items open, settled, open only in the second amounts
// and credit items issued by branches of every kind, internal items of
// several kinds, receipt methods with rates 7, 1.5 and none, "RTN" and
// "GIF", and stored customer and internal receipt bills, approved and not,
// each unapproved one with a line whose ledger item is gone.
#pragma once

namespace fin::host::sql {
class Transaction;
}

namespace fin::receivables {

// Inserts the rows and commits; returns the transaction's sqlcode (rolled
// back on failure). REQUIRES: schema created, host demo data present.
long fill_receipt_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::receivables
