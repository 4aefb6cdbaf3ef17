// The voucher export set-up's demo rows.
#pragma once

namespace fin::host {
namespace sql {
class Transaction;
}
}  // namespace fin::host

namespace fin::voucher {

// Template setup rows of "PI" in both directions, the two preview records
// and partner and warehouse codes; t_finance_system stays empty. 0 on
// success; otherwise the transaction holds the error.
long fill_voucher_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::voucher
