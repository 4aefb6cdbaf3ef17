// The record of the consignment settlements: what the host needs to open
// w_finance_bill_dx and w_finance_bill_dx_v6.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// Registers the host framework (when not done yet), then both consignment
// windows, their layouts and the host print layouts they need.
void register_consignment_windows(host::Runtime& runtime);
// What the host needs to open the two windows.
const host::WindowRecord& consignment_record();

}  // namespace fin::settlement
