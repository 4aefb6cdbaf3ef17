// The record of what the bill windows of several folders share.
#pragma once

namespace fin::host {
struct WindowRecord;
}  // namespace fin::host

namespace fin::bill {

// The record of what the bill windows of several folders share: the menu
// m_parent_bill_sp of the fee and receipt bills, and the settlement lines
// (t_finance_recpay_detail) the purchase settlement and the receipts write.
const host::WindowRecord& bill_record();

}  // namespace fin::bill
