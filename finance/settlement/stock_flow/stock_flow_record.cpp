// The record of the stock-flow bills' shared parts; see stock_flow_record.h.
#include "finance/settlement/stock_flow/stock_flow_record.h"

#include "finance/host/framework/window_record.h"
#include "finance/settlement/settlement_record.h"
#include "finance/settlement/stock_flow/stock_flow_demo_rows.h"

namespace fin::settlement {

const host::WindowRecord& stock_flow_record() {
  static const host::WindowRecord record{
      .name = "the stock-flow settlements (finance/settlement/stock_flow)",
      .demo_rows = {&fill_stock_flow_demo_rows},
      .uses = {&settlement_record()},
  };
  return record;
}

}  // namespace fin::settlement
