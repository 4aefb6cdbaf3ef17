// The record of what the bill windows of several folders share.
#pragma once

namespace fin::host {
struct WindowRecord;
}  // namespace fin::host

namespace fin::bill {

// The record of what the bill windows of several folders share: the menu
// m_parent_bill_sp of the fee and receipt bills.
const host::WindowRecord& bill_record();

}  // namespace fin::bill
