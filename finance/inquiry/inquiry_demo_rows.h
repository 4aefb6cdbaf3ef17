// Demo rows of the account inquiries, beside the host's demo data: two
// suppliers, a customer and two franchise branches with ledger items around
// 2009-10-20 (open, partly and fully settled; due before, on and after that
// day), document numbers of every drill-down case, bill types for them,
// approved settlements and receipts for the paid and received pages, orders
// for the order lists and rows for every list of the internal accounts'
// chooser.
#pragma once

namespace fin::host::sql {
class Transaction;
}

namespace fin::inquiry {

// 0 on success; otherwise the transaction holds the error.
long fill_inquiry_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::inquiry
