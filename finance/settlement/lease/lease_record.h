// The record of the counter-lease settlement: what the host needs to open
// w_finance_bill_zl.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// Registers the host framework (when not done yet) and the window.
void register_lease_window(host::Runtime& runtime);
// What the host needs to open the window.
const host::WindowRecord& lease_record();

}  // namespace fin::settlement
