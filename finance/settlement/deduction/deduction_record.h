// The record of the deduction-rate settlement: what the host needs to open
// w_finance_bill_kldx.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// Registers the host framework (when not done yet), the window and its
// layouts.
void register_deduction_window(host::Runtime& runtime);
// What the host needs to open the window.
const host::WindowRecord& deduction_record();

}  // namespace fin::settlement
