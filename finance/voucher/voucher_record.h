// The record of the voucher export set-up: what the host needs to open its
// three windows.
#pragma once

namespace fin::host {
struct WindowRecord;
}  // namespace fin::host

namespace fin::voucher {

// What the host needs to open the three windows.
const host::WindowRecord& voucher_record();

}  // namespace fin::voucher
