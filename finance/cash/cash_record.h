// The record of the cash windows: what the host needs to open the cash
// bills, the cash accounts and the cash-flow analysis.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::cash {

// Registers the host framework (when not done yet), the cash bill objects
// and both windows.
void register_cash_bill_windows(host::Runtime& runtime);
// Registers the host framework (when not done yet), the cash bill objects
// and the window.
void register_transfer_window(host::Runtime& runtime);
// Registers the host framework (when not done yet), the grid's object and
// the window.
void register_account_window(host::Runtime& runtime);
// Registers the host framework (when not done yet), the objects and the
// window.
void register_cash_summary_window(host::Runtime& runtime);

const host::WindowRecord& cash_record();

}  // namespace fin::cash
