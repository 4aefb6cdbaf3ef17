// The record of the purchase settlement: what the host needs to open
// w_finance_bill_cp.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// Registers the host framework (when not done yet), then the purchase
// settlement window and its layouts.
void register_purchase_window(host::Runtime& runtime);
// What the host needs to open the window.
const host::WindowRecord& purchase_record();

}  // namespace fin::settlement
