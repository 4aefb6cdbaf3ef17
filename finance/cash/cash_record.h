// The record of the cash windows: what the host needs to open the cash
// bills, the cash accounts and the cash-flow analysis.
#pragma once

namespace fin::host {
struct WindowRecord;
}

namespace fin::cash {

const host::WindowRecord& cash_record();

}  // namespace fin::cash
