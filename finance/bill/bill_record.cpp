// The record of the shared bill menus; see bill_record.h.
#include "finance/bill/bill_record.h"

#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"

namespace fin::bill {

const host::WindowRecord& bill_record() {
  static const host::WindowRecord record{
      .name = "the shared bill menus (finance/bill)",
      .menus = {{"m_parent_bill_sp",
                 [](host::Menu& m) { host::bill_menu_items(m, "ue_generate", false); }}},
  };
  return record;
}

}  // namespace fin::bill
