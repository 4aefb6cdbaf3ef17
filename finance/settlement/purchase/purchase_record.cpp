// The record of the purchase settlement; see purchase_record.h.
#include "finance/settlement/purchase/purchase_record.h"

#include <memory>

#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"
#include "finance/settlement/purchase/cp_demo_rows.h"
#include "finance/settlement/purchase/cp_layouts.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"
#include "finance/settlement/settlement_record.h"

namespace fin::settlement {

const host::WindowRecord& purchase_record() {
  static const host::WindowRecord record{
      .name = "the purchase settlement (finance/settlement/purchase)",
      .classes = {{"w_finance_bill_cp", "w_parent_bill",
                   [] { return std::make_unique<w_finance_bill_cp>(); },
                   "supplier settlement: pays a supplier's open ledger items, with rebate", "CP"}},
      .menus = {{"m_parent_bill_cp",
                 [](host::Menu& m) { host::bill_menu_items(m, "ue_generate", false); }}},
      .layouts = &register_cp_layouts,
      .demo_rows = {&fill_purchase_demo_rows},
      .uses = {&settlement_record()},
  };
  return record;
}

void register_purchase_window(host::Runtime& runtime) {
  host::install_record(runtime, purchase_record());
}

}  // namespace fin::settlement
