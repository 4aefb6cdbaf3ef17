// The record of the joint-operation settlements: what the host needs to open
// w_finance_bill_ly and w_finance_bill_ly_old.
#pragma once

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// Each registers the host framework (when not done yet), both windows and
// their layouts.
void register_joint_window(host::Runtime& runtime);
void register_joint_old_window(host::Runtime& runtime);
// What the host needs to open both joint-operation windows.
const host::WindowRecord& joint_record();

}  // namespace fin::settlement
