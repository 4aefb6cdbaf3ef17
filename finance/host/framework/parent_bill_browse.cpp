// The bill ancestor's browse page: the search form's period, the list of
// bills it finds with the lines of the chosen one beneath, and opening a
// listed bill on the entry page. See parent_bill.h.
#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/parent_bill.h"
#include "finance/host/framework/parent_bill_internal.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

using namespace parent_bill_internal;

void w_parent_bill::write_find_period() {
  dw::DataWindow& f = dw_find->dw();
  dw::CellDateTime to = id_to.date_only();
  to.hour = 23;
  to.minute = 59;
  to.second = 59;
  to.micro = 999000;
  f.set_item(1, "date_from", id_from.date_only());
  f.set_item(1, "date_to", to);
}

long long w_parent_bill::tab_1_selectionchanged(Event& e) {
  const bool browse = e.arg_long(1) == 2;
  for (Control* c : std::initializer_list<Control*>{dw_1, dw_2, dw_footer}) c->visible = !browse;
  for (Control* c :
       std::initializer_list<Control*>{dw_find, dw_browse_up, dw_browse_detail, st_spli})
    c->visible = browse;
  keep_entry_void(browse);
  // Every page change puts the window's period back into the search form;
  // only the browse page searches.
  if (dw_find->dw().rowcount() < 1) dw_find->dw().insertrow(0);
  write_find_period();
  if (!browse) return 0;
  dw_browse_up->settransobject_sqlca();
  dw_browse_detail->settransobject_sqlca();
  dw_find->trigger_event("buttonclicked");
  return 0;
}

void w_parent_bill::keep_entry_void(bool browse) {
  if (dw_toolbar != nullptr && browse && !m_entry_void) {
    m_entry_void = dw_toolbar->of_get_property("作废", "enabled");
  } else if (!browse && m_entry_void) {
    set_toolbar("作废", *m_entry_void);
    m_entry_void.reset();
  }
}

long long w_parent_bill::dw_find_buttonclicked(Event&) {
  dw::DataWindow& f = dw_find->dw();
  if (f.rowcount() < 1 || dw_browse_up->dw().layout() == nullptr) return 0;
  std::vector<Value> args{Value("%"), f.getitem(1, "date_from"), f.getitem(1, "date_to")};
  if (dw_browse_up->dw().layout()->args.size() > 3) args.emplace_back(is_sheetcode);
  dw_browse_up->dw().retrieve(args);
  list_lines_of(dw_browse_up->getrow());
  follow_listed_bill(dw_browse_up->getrow());
  return 0;
}

void w_parent_bill::follow_listed_bill(long row) {
  if (!m_entry_void || !has_column(dw_browse_up, "c_approve_tag")) return;
  const bool listed = row > 0 && row <= static_cast<long>(dw_browse_up->dw().rowcount());
  set_toolbar("作废", listed && text_of(dw_browse_up, row, "c_approve_tag") != "1");
}

void w_parent_bill::list_lines_of(long row) {
  if (row > 0 && row <= static_cast<long>(dw_browse_up->dw().rowcount()) &&
      dw_browse_detail->dw().layout() != nullptr) {
    dw_browse_detail->dw().retrieve({Value(text_of(dw_browse_up, row, "c_bill_no"))});
  } else {
    dw_browse_detail->dw().reset();
  }
}

// The lines shown under the list are those of the bill the user chose.
long long w_parent_bill::dw_browse_up_rowfocuschanged(Event& e) {
  const long row = is_null(e.arg(0)) ? 0 : static_cast<long>(e.arg_long(0));
  list_lines_of(row);
  follow_listed_bill(row);
  return 0;
}

long long w_parent_bill::dw_browse_up_doubleclicked(Event& e) {
  if (is_null(e.arg(2)) || e.arg_long(2) < 1) return 0;
  of_open_listed(static_cast<long>(e.arg_long(2)));
  return 0;
}

int w_parent_bill::of_open_listed(long row) {
  if (row < 1 || row > static_cast<long>(dw_browse_up->dw().rowcount())) return -1;
  const std::string bill_no = text_of(dw_browse_up, row, "c_bill_no");
  if (bill_no.empty()) return -1;
  if (of_ask_save_on_close(true) != 0) return -1;
  const std::string kept_no = is_sheetno;
  const std::string kept_type = is_optype;
  is_sheetno = bill_no;
  is_optype = "MOD";
  if (wf_data_init() != 1) {
    // The listed bill could not be read whole: the entry page shows again
    // the bill it had (stored, or a new one), never a part of the other.
    is_sheetno = kept_no;
    is_optype = kept_type;
    wf_data_init();
    if (is_optype == "MOD") wf_stored_bill_loaded();
    if (m_entry_void) {
      m_entry_void = dw_toolbar->of_get_property("作废", "enabled");
      follow_listed_bill(dw_browse_up->getrow());
    }
    return -1;
  }
  // The entry page's toolbar is the opened bill's now.
  m_entry_void.reset();
  tab_1->selecttab(1);
  wf_stored_bill_loaded();
  return 1;
}

}  // namespace fin::host
