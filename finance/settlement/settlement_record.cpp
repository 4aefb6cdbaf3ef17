// The record of the settlement windows' shared parts; see settlement_record.h.
#include "finance/settlement/settlement_record.h"

#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"
#include "finance/settlement/settlement_cells.h"

namespace fin::settlement {

const host::WindowRecord& settlement_record() {
  static const host::WindowRecord record{
      .name = "the settlement windows (finance/settlement)",
      .menus = {{"m_fm_bill_ds",
                 [](host::Menu& m) { host::bill_menu_items(m, "ue_generate", false); }}},
      .layouts = &register_item_lookup_layout,
  };
  return record;
}

}  // namespace fin::settlement
