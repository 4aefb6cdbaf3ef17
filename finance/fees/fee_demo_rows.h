// Demo rows of the fee bills, added after the host's demo data: customers
// and suppliers with and without postcode, telephone and extra text (one
// with a postcode of blanks), franchise branches and branches that fail
// either test, fee items whose default amounts include 0 and a negative
// one, and stored fee bills of all four kinds, approved and not, with
// lines.
#pragma once

namespace fin::host::sql {
class Transaction;
}

namespace fin::fees {

// Inserts the rows and commits; returns the transaction's sqlcode (rolled
// back on failure). REQUIRES: schema created, host demo data present.
long fill_fee_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::fees
