// The cash transfer window; see w_finance_bill_az.h.
#include "finance/cash/bills/w_finance_bill_az.h"

#include <optional>
#include <string>
#include <utility>

#include "finance/cash/bills/cash_layouts.h"
#include "finance/cash/bills/w_finance_bill_cash.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/framework/stamp.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"

namespace fin::cash {

using host::Event;
using host::gvar;

// Handles the entry, listing and approval of a bill that moves cash from one account to another.
// It builds on w_parent_bill: create binds the layouts, and the script table routes control events
// to the handlers here. The amount is entered in the header, dw_1, and copied to the one hidden
// line in dw_2 just before the parent saves. Tab page 2 replaces the entry form with the bill
// list, and approval then works on the bill selected there. The approval stamp is drawn through an
// event on dw_1.
w_finance_bill_az::w_finance_bill_az() : w_parent_bill("w_finance_bill_az") {
  title = "现金转帐单";
  tag = title;
  is_sheetname = title;
  set_approval_steps({.show_all_lines = true, .log_approval = true, .kind_steps = true});
}

// Built once and linked to the parent's table, so events without an entry here are still served
// there. The tab handler is registered as a replacement because it decides the visibility of the
// pages by itself.
const host::ScriptTable& w_finance_bill_az::table() {
  using W = w_finance_bill_az;
  static const host::ScriptTable t(
      "w_finance_bill_az", &host::w_parent_bill::table(),
      {
          host::script("", "ue_approve", &W::ue_approve),
          host::script("tab_1", "selectionchanged", &W::tab_1_selectionchanged,
                       host::ScriptMode::replace),
          host::script("dw_1", "of_mark", &W::dw_1_of_mark),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged),
      });
  return t;
}

// The parent's create has to run first: the lines after it use controls that this class does not
// create.
void w_finance_bill_az::create() {
  w_parent_bill::create();
  dw_1->set_dataobject("dw_finance_az_master");
  dw_1->height = 836;
  // The layout that reads by bill number and takes no input, fit for a line that is never shown.
  dw_2->set_dataobject("dw_finance_az_line");
  dw_2->visible = false;
  // The amount is the header's; the hidden line only carries it.
  set_no_lines_shown();
  dw_browse_up->set_dataobject("dw_finance_cash_in_browse");
  dw_browse_detail->visible = false;
}

// Passes the request on as an event of dw_1. The order show, text, kind is what dw_1_of_mark reads
// as arguments 0, 1 and 2. The views are copied into strings for the event.
void w_finance_bill_az::of_stamp(bool show, std::string_view text, std::string_view kind) {
  dw_1->trigger_event("of_mark", {show, std::string(text), std::string(kind)});
}

void w_finance_bill_az::dw_1_of_mark(Event& e) {
  // A missing flag counts as "draw"; only an explicit false removes the stamp.
  const bool draw = host::is_null(e.arg(0)) || host::as_bool(e.arg(0));
  // The stamp consists of two objects in the DataWindow, and both have to go.
  if (!draw) {
    dw_1->modify("destroy zq_mask");
    dw_1->modify("destroy zq_mask_band");
    return;
  }
  // Placed by the width and position dw_1 has at this moment, so the stamp is computed for the
  // current layout of the window.
  const host::StampModify m =
      host::stamp_create_texts(host::kApprovalStamp, static_cast<int>(dw_1->width),
                               static_cast<int>(dw_1->y), e.arg_string(1), e.arg_string(2));
  dw_1->modify(m.frame);
  dw_1->modify(m.text);
}

// Refuses a transfer from an account to itself while the code is being entered. Returning 1
// rejects the new value; an empty result raises no objection.
host::EventResult w_finance_bill_az::dw_1_itemchanged(Event& e) {
  if (!host::is_null(e.arg(0)) && e.arg_long(0) < 1) return std::nullopt;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string column = e.arg_dwo(1);
  // Finds the opposite account field: a change of c_account_no is compared with c_d_account_no and
  // the reverse. Other columns are not checked.
  const char* other = host::same_name(column, "c_account_no")     ? "c_d_account_no"
                      : host::same_name(column, "c_d_account_no") ? "c_account_no"
                                                                  : nullptr;
  if (other == nullptr) return std::nullopt;
  // The new value is still only in the event, so it is compared with the stored value of the other
  // field. If that holds "102" and "102" is entered here, the entry is refused. A null on either
  // side passes, so the first account can be chosen freely.
  const std::optional<std::string> there = dw_1->string_at(row, other);
  if (!host::is_null(e.arg(2)) && there && *there == e.arg_string(2)) {
    host::messagebox(gvar.apptitle, "转出帐户与转入帐户不能相同!");
    return 1;
  }
  return std::nullopt;
}

void w_finance_bill_az::ue_approve(Event&) {
  // The list's number serves this approval only.
  const std::string entry_sheetno = is_sheetno;
  // On the list page the approval is for the current row of the list, not for the bill open in the
  // entry form.
  if (tab_1->selectedtab() == 2) {
    is_sheetno = dw_browse_up->text_at(dw_browse_up->getrow(), "c_bill_no");
  }
  const host::dw::CellDateTime now = host::host_now();
  wf_approve_sheet(host::approval_statement("t_finance_cash_master", gvar.operinfo.operid,
                                            now.to_string(), is_sheetno));
  // Without this the entry form would keep the list's number and later steps would act on the
  // wrong bill. A return added above must restore it as well.
  is_sheetno = entry_sheetno;
}

int w_finance_bill_az::wf_save_sheet() {
  if (dw_2->dw().rowcount() >= 1 && dw_1->getrow() >= 1) {
    dw_2->dw().set_item(1, "c_fee_sum", dw_1->dw().item(dw_1->getrow(), "c_bill_sum"));
  }
  return w_parent_bill::wf_save_sheet();
}

// Gives -1 without a current row, 1 when both accounts are filled, and otherwise the result of
// refuse_save for the first blank one. The paying account is checked first, so one message appears
// at a time.
int w_finance_bill_az::wf_check_data() {
  const long row = dw_1->getrow();
  if (row < 1) return -1;
  for (const auto& [column, message] : {std::pair{"c_account_no", "请选择转出帐户！"},
                                        std::pair{"c_d_account_no", "请选择转入帐户！"}}) {
    if (blank_code(dw_1->string_at(row, column))) {
      return refuse_save(*dw_1, row, column, message);
    }
  }
  return 1;
}

// Argument 1 is the page now selected; page 2 is the list, and a null counts as the entry page.
long long w_finance_bill_az::tab_1_selectionchanged(Event& e) {
  const bool browse = !host::is_null(e.arg(1)) && e.arg_long(1) == 2;
  for (host::Control* c :
       std::initializer_list<host::Control*>{dw_find, dw_browse_up, dw_browse_detail, st_spli}) {
    c->visible = browse;
  }
  dw_1->visible = !browse;
  dw_2->visible = !browse;
  // Must follow the assignments above, because it overrides them: the line, the list's detail and
  // the splitter stay hidden on both pages. What remains is dw_1 on the entry page, and dw_find
  // with dw_browse_up on the list page.
  for (host::Control* c : std::initializer_list<host::Control*>{dw_2, dw_browse_detail, st_spli}) {
    c->visible = false;
  }
  keep_entry_void(browse);
  write_find_period();
  // The lists need their transaction before they can retrieve, so it is set before the search
  // button's event is fired to fill the list at once.
  if (browse) {
    dw_browse_up->settransobject_sqlca();
    dw_browse_detail->settransobject_sqlca();
    dw_find->trigger_event("buttonclicked");
  }
  return 0;
}

// Lays out from top to bottom, with later positions built on earlier ones, so the order matters.
// Redrawing is off meanwhile and must be switched on again at the end.
void w_finance_bill_az::of_resize(long al_width, long al_height) {
  setredraw(false);
  dw_toolbar->x = st_1->x;
  dw_toolbar->width = al_width + 8;
  uo_statusbar->width = al_width;
  uo_statusbar->y = al_height - uo_statusbar->height;
  // The related-bills strip takes 1172 units from st_1's height when it is shown and nothing
  // otherwise.
  const long r = is_relative ? 1172 : 0;
  uo_relative->visible = is_relative;
  uo_relative->height = r;
  st_1->height = al_height - uo_statusbar->height - st_1->y - r;
  st_1->width = al_width;
  if (is_relative) {
    uo_relative->y = dw_toolbar->y + 1000;
    uo_relative->x = dw_toolbar->width - 2000;
    uo_relative->width = 1770;
  }
  tab_1->y = dw_toolbar->y + dw_toolbar->height + 1;
  tab_1->width = al_width;
  dw_1->y = tab_1->y + tab_1->height + 5;
  dw_find->width = 800;
  dw_find->y = tab_1->y + tab_1->height + 5;
  // The search form keeps 800 units and the list gets the rest: a width of 4000 leaves 3200.
  dw_browse_up->width = al_width - dw_find->width;
  dw_browse_detail->width = al_width - dw_find->width;
  st_spli->width = al_width - dw_find->width;
  dw_browse_up->move(dw_find->width + 5, tab_1->y + tab_1->height + 5);
  st_spli->move(dw_find->width + 5, st_spli->y);
  dw_browse_detail->move(dw_find->width + 5,
                         tab_1->y + tab_1->height + 5 + dw_browse_up->height + 18);
  dw_browse_detail->width = al_width - dw_find->width;
  dw_browse_detail->height = al_height - dw_browse_up->height - 150;
  dw_find->height = al_height - dw_toolbar->height - tab_1->height;
  st_spli->y = dw_browse_up->y + dw_browse_up->height;
  dw_1->x = 0;
  // Needs dw_1's x set first. With x at 0 this comes to st_1's width plus twice st_1's x.
  dw_1->width = st_1->width - 2 * (dw_1->x - st_1->x);
  // Form and list share the search form's height, so switching pages keeps the same area filled.
  dw_1->height = dw_find->height;
  dw_browse_up->height = dw_1->height;
  dw_2->x = dw_1->x;
  dw_2->y = dw_1->y + dw_1->height + 10;
  dw_2->width = dw_1->width;
  dw_2->height = 0;
  setredraw(true);
}

}  // namespace fin::cash
