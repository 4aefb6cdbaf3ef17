// The record of the deduction-rate settlement; see deduction_record.h.
#include "finance/settlement/deduction/deduction_record.h"

#include <memory>

#include "finance/host/framework/window_record.h"
#include "finance/settlement/deduction/kldx_demo_rows.h"
#include "finance/settlement/deduction/kldx_layouts.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/settlement/stock_flow/stock_flow_record.h"

namespace fin::settlement {

const host::WindowRecord& deduction_record() {
  static const host::WindowRecord record{
      .name = "the deduction-rate settlement (finance/settlement/deduction)",
      .classes = {{"w_finance_bill_kldx", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_kldx>(); },
                   "consignment settlement by a deduction rate on the goods' sales", "KL"}},
      .layouts = &register_kldx_layouts,
      .demo_rows = {&fill_deduction_demo_rows},
      .uses = {&stock_flow_record()},
  };
  return record;
}

void register_deduction_window(host::Runtime& runtime) {
  host::install_record(runtime, deduction_record());
}

}  // namespace fin::settlement
