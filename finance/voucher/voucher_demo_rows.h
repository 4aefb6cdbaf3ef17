// The voucher export set-up: its three windows and their demo rows.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
namespace sql {
class Transaction;
}
}  // namespace fin::host

namespace fin::voucher {

// Registers w_finance_sys_setup, w_finance_c_account_preview and
// w_finance_supplier_import (and the framework beneath them).
void register_voucher_windows(host::Runtime& runtime);
// What the host needs to open the three windows.
const host::WindowRecord& voucher_record();

// Template setup rows of "PI" in both directions, the two preview records
// and partner and warehouse codes; t_finance_system stays empty. 0 on
// success; otherwise the transaction holds the error.
long fill_voucher_demo_rows(host::sql::Transaction& tx);

}  // namespace fin::voucher
