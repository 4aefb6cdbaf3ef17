// The record of what the stock-flow settlement bills share.
#pragma once

namespace fin::host {
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// The record of what the stock-flow bills share: the daily sales and
// stock of their demo roads.
const host::WindowRecord& stock_flow_record();

}  // namespace fin::settlement
