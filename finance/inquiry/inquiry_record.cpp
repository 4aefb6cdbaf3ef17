// The record of the account inquiries; see inquiry_record.h.
#include "finance/inquiry/inquiry_record.h"

#include <memory>

#include "finance/host/framework/menus.h"
#include "finance/host/framework/window_record.h"
#include "finance/inquiry/inquiry_demo_rows.h"
#include "finance/inquiry/inquiry_layouts.h"
#include "finance/inquiry/inquiry_window.h"

namespace fin::inquiry {

// Describes the three inquiry windows to the host in a static record, built on the first call and
// shared by later ones. Each class entry pairs a window name with its ancestor's name and a
// factory, so building the record creates no window. Layouts and demo rows are likewise given as
// functions to call, not as data. Registration hands this record to install_record; asking for the
// record alone registers nothing. A new inquiry needs its class, menu and layouts entered here
// under the names its definition uses.
const host::WindowRecord& inquiry_record() {
  static const host::WindowRecord record{
      .name = "the account inquiries (finance/inquiry)",
      .classes = {{"w_finance_summary", "w_parent_search_multi",
                   [] { return std::make_unique<w_finance_summary>(); },
                   "payables inquiry: suppliers' accounts, due, detail and paid"},
                  {"w_finance_summary_rp", "w_parent_search_multi",
                   [] { return std::make_unique<w_finance_summary_rp>(); },
                   "receivables inquiry: customers' accounts and credit lines"},
                  {"w_finance_summary_zp", "w_parent_search_multi",
                   [] { return std::make_unique<w_finance_summary_zp>(); },
                   "internal-account inquiry: the franchise branches' accounts"}},
      .menus = {{"m_base_toolbar_search_fin", &host::search_menu_items},
                {"m_base_toolbar_search_fin_rp", &host::search_menu_items},
                {"m_base_toolbar_search_fin_zp", &host::search_menu_items}},
      .layouts = &register_inquiry_layouts,
      .demo_rows = {&fill_inquiry_demo_rows},
  };
  return record;
}

void register_inquiry_windows(host::Runtime& runtime) {
  host::install_record(runtime, inquiry_record());
}

}  // namespace fin::inquiry
