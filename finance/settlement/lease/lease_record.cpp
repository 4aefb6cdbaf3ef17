// The record of the counter-lease settlement; see lease_record.h.
#include "finance/settlement/lease/lease_record.h"

#include <memory>

#include "finance/host/framework/window_record.h"
#include "finance/settlement/lease/lease_demo_rows.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"
#include "finance/settlement/lease/zl_layouts.h"
#include "finance/settlement/settlement_record.h"

namespace fin::settlement {

const host::WindowRecord& lease_record() {
  static const host::WindowRecord record{
      .name = "the counter-lease settlement (finance/settlement/lease)",
      .classes = {{"w_finance_bill_zl", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_zl>(); },
                   "counter-lease settlement: rent and commission of a leased counter", "ZL"}},
      .layouts = &register_zl_layouts,
      .demo_rows = {&fill_lease_demo_rows},
      .uses = {&settlement_record()},
  };
  return record;
}

void register_lease_window(host::Runtime& runtime) {
  host::install_record(runtime, lease_record());
}

}  // namespace fin::settlement
