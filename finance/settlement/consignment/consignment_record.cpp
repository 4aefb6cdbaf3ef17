// The record of the consignment settlements; see consignment_record.h.
#include "finance/settlement/consignment/consignment_record.h"

#include <memory>

#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"
#include "finance/settlement/consignment/dx_demo_rows.h"
#include "finance/settlement/consignment/dx_layouts.h"
#include "finance/settlement/consignment/w_finance_bill_dx.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"
#include "finance/settlement/settlement_record.h"

namespace fin::settlement {

const host::WindowRecord& consignment_record() {
  static const host::WindowRecord record{
      .name = "the consignment settlements (finance/settlement/consignment)",
      .classes = {{"w_finance_bill_dx", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_dx>(); },
                   "consignment settlement of consigned goods from open out-batches", "DX"},
                  {"w_finance_bill_dx_v6", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_dx_v6>(); },
                   "consignment settlement, later layout: by batch or by daily sales", "DX"}},
      .menus = {{"m_parent_bill_dx",
                 [](host::Menu& m) { host::bill_menu_items(m, "ue_compute", true); }}},
      .layouts = &register_dx_layouts,
      .demo_rows = {&fill_consignment_demo_rows},
      .uses = {&settlement_record()},
  };
  return record;
}

void register_consignment_windows(host::Runtime& runtime) {
  host::install_record(runtime, consignment_record());
}

}  // namespace fin::settlement
