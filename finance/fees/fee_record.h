// The record of the fee bills: what the host needs to open the four fee
// bill windows.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::fees {

// Registers the host framework (when not done yet), the fee layouts and the
// four fee bill classes.
void register_fee_windows(host::Runtime& runtime);
// What the host needs to open the four windows.
const host::WindowRecord& fee_record();

}  // namespace fin::fees
