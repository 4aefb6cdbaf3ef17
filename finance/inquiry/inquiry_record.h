// The record of the account inquiries: what the host needs to open the
// three inquiry windows.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::inquiry {

// Registers the three windows (and the framework beneath them).
void register_inquiry_windows(host::Runtime& runtime);
// What the host needs to open the three inquiries.
const host::WindowRecord& inquiry_record();

}  // namespace fin::inquiry
