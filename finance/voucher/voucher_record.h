// The record of the voucher export set-up: what the host needs to open its
// three windows.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::voucher {

// Registers w_finance_sys_setup, w_finance_c_account_preview and
// w_finance_supplier_import (and the framework beneath them).
void register_voucher_windows(host::Runtime& runtime);
// What the host needs to open the three windows.
const host::WindowRecord& voucher_record();

}  // namespace fin::voucher
