// The record of what the settlement windows share.
#pragma once

namespace fin::host {
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// The record of what the settlement windows share: the item look-up layout
// and the daily-summary windows' menu m_fm_bill_ds.
const host::WindowRecord& settlement_record();

}  // namespace fin::settlement
