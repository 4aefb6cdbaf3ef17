// The opening balances of the internal accounts; see internal_init.h.
#include "finance/receivables/internal_init.h"

#include <vector>

#include "finance/host/dw/row_status.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/builtins.h"
#include "finance/receivables/receipt_bill.h"

namespace fin::receivables {

using host::Buttons;
using host::Event;
using host::gvar;
using host::Icon;
using host::Value;

namespace {

// Data of the tree's root item. The handlers compare an item's data with it to tell the root from
// a branch, whose data is the code used as the counterpart, so the root's own data must never
// reach a row or a retrieval.
constexpr const char* kRootData = "INTERNAL_INFO";
// wf_check_data writes this into c_other3 of each row, and every retrieval of the grid passes it
// as the second argument; the two uses must keep the same value.
constexpr const char* kMarker = "INIT";
constexpr const char* kCounterpart = "c_supplierclient_no";
// The icon of the deletion's and the prompts' message boxes.
constexpr Icon kPromptIcon = Icon::exclamation;

// Null, empty and all-blank text all count as blank: on "" the search finds no character either
// and yields npos.
bool blank_text(const std::optional<std::string>& s) {
  return !s || s->find_first_not_of(' ') == std::string::npos;
}

// A row the database already holds (retrieved or saved since).
bool stored(host::dw::RowStatus status) {
  // Any other status counts as new, and only a new row gets a number and a direction in
  // wf_check_data.
  return status == host::dw::RowStatus::NotModified || status == host::dw::RowStatus::DataModified;
}

}  // namespace

// A code of blanks only begins with a blank: the one test covers both.
bool counterpart_missing(const std::optional<std::string>& code) {
  // The order matters: front() may not be called on an empty string. " Q1" counts as missing
  // although text follows the blank, while "Q1 " passes.
  return !code || code->empty() || code->front() == ' ';
}

w_base_internal_init::w_base_internal_init() : w_parent_basemessage("w_base_internal_init") {
  title = "供应商期初帐款设置";
}

const host::ScriptTable& w_base_internal_init::table() {
  using W = w_base_internal_init;
  // Built once, on first use. Each entry ties a control and an event to a method, with an empty
  // control name for the window itself; the base's table is passed along as the parent.
  static const host::ScriptTable t(
      "w_base_internal_init", &w_parent_basemessage::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "ue_postopen", &W::ue_postopen),
          host::script("", "ue_insert", &W::ue_insert),
          host::script("", "ue_delete", &W::ue_delete),
          host::script("", "ue_save", &W::ue_save),
          host::script("", "ue_find", &W::ue_find),
          host::script("tv_1", "itempopulate", &W::tv_1_itempopulate),
          host::script("tv_1", "clicked", &W::tv_1_clicked),
          host::script("tv_1", "selectionchanged", &W::tv_1_selectionchanged),
          host::script("dw_1", "constructor", &W::dw_1_constructor),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged),
          host::script("dw_1", "ue_enter_tab", &W::dw_1_ue_enter_tab),
      });
  return t;
}

void w_base_internal_init::create() {
  w_parent_basemessage::create();
  x = 96;
  y = 276;
  width = 2939;
  height = 1684;
  tv_1->width = 832;
  tv_1->height = 1256;
  dw_1->set_dataobject("dw_base_internalm_init");
  dw_1->x = 969;
  dw_1->width = 1906;
  dw_1->height = 1184;
  dw_1->hscrollbar = true;
  dw_1->vscrollbar = true;
  gb_1->x = 946;
  gb_1->width = 1970;
  gb_1->height = 1348;
  // The second group and grid are hidden and disabled but must go on existing: the checks for
  // unsaved changes pass dw_2 along, and wf_save resets its update flags.
  gb_2->visible = false;
  gb_2->enabled = false;
  gb_2->y = 948;
  gb_2->width = 2199;
  gb_2->height = 616;
  dw_2->visible = false;
  dw_2->enabled = false;
  dw_2->x = 672;
  dw_2->y = 1000;
  dw_2->width = 2139;
  dw_2->height = 536;
}

void w_base_internal_init::show_row_count() {
  uo_statusbar->of_settext(2, "记录数：" + std::to_string(dw_1->dw().rowcount()));
}

// ---------------------------------------------------------------- window and tree

long long w_base_internal_init::open(Event&) {
  for (const char* item : {"自动增加", "自动编码"}) {
    dw_toolbar->of_set_property(item, "visible", false);
  }
  // ids_data has to be loaded before ue_postopen runs, because tv_1_itempopulate fills the
  // branches under the root from it.
  wf_tv_getdata(std::vector<std::string>(10), "dw_base_internal_ds_message", ids_data);
  // "%" stands where a selected branch would pass its code, so the window starts with the same
  // list that selecting the root gives.
  dw_1->dw().retrieve({Value("%"), Value(kMarker)});
  is_sheetname = title;
  tag = title;
  // The grid stays locked while browsing. wf_init_dwvalue unlocks it for a new row; a successful
  // save or a change of the tree selection locks it again.
  dw_1->modify("DataWindow.ReadOnly=Yes");
  show_row_count();
  trigger_event("ue_postopen");
  return 0;
}

void w_base_internal_init::ue_postopen(Event&) {
  host::TreeViewItem root;
  root.label = "帐款来往单位信息";
  root.data = std::string(kRootData);
  // Lets the root be expanded while it has no items yet; they are added when it is populated.
  root.children = true;
  root.pictureindex = 1;
  root.selectedpictureindex = 3;
  const long handle = tv_1->insertitemlast(0, root);
  if (handle == -1) return;
  tv_1->expanditem(handle);
}

long long w_base_internal_init::tv_1_itempopulate(Event& e) {
  const long handle = static_cast<long>(e.arg_long(0));
  host::TreeViewItem item;
  if (tv_1->getitem(handle, item) == -1) return 0;
  il_level = item.level;
  // Only the root is filled here; a branch gets no items beneath it.
  if (host::as_string(item.data) == kRootData) {
    wf_tv_populate(handle, "c_branch_no", "c_branch_name", ids_data);
  }
  return 0;
}

long long w_base_internal_init::tv_1_clicked(Event& e) {
  host::TreeViewItem item;
  if (tv_1->getitem(static_cast<long>(e.arg_long(0)), item) == -1) return 0;
  is_data = host::as_string(item.data);
  il_level = item.level;
  // is_data already holds the root's marker at this point, which wf_init_dwvalue later turns into
  // a null counterpart for a new row.
  if (host::iequals(is_data, kRootData)) return 0;
  // A branch clicked while rows are being entered becomes the current
  // row's counterpart.
  if (il_level == 2 && entry_under_way()) {
    dw_1->setitem(dw_1->getrow(), kCounterpart, host::dw::Item(is_data));
  }
  return 0;
}

long long w_base_internal_init::tv_1_selectionchanged(Event& e) {
  // On -1 the method leaves at once, so the list, the lock and is_data stay as they were.
  if (wf_tv_change(static_cast<long>(e.arg_long(0)), static_cast<long>(e.arg_long(1))) == -1) {
    return 0;
  }
  dw_1->modify("DataWindow.ReadOnly=Yes");
  host::TreeViewItem item;
  if (tv_1->getitem(static_cast<long>(e.arg_long(1)), item) == -1) return 0;
  is_data = host::as_string(item.data);
  // The root lists with "%", a branch with its own code; at any other level the rows stay as they
  // are.
  if (item.level == 1) {
    dw_1->dw().retrieve({Value("%"), Value(kMarker)});
  } else if (item.level == 2) {
    dw_1->dw().retrieve({Value(is_data), Value(kMarker)});
  }
  show_row_count();
  return 0;
}

void w_base_internal_init::wf_refresh_tvdw() {
  ids_data.retrieve();
  tv_1->deleteitem(0);
  trigger_event("ue_postopen");
}

// Narrows the drop-down list of column colname to the rows whose colno equals the flag in upper
// case: flag "b" keeps the rows holding "B". Returns -1 when the column has no such list,
// otherwise 1.
int w_base_internal_init::wf_filter_type(std::string_view flag, host::DwControl& dw,
                                         const std::string& colname, const std::string& colno) {
  host::dw::DataWindow* child = nullptr;
  if (dw.dw().getchild(colname, child) == -1 || child == nullptr) return -1;
  const std::string upper = host::upper(Value(std::string(flag))).as_string();
  child->settransobject(host::host().sqlca_port);
  child->retrieve();
  // The flag goes between quotes as a literal, whatever it holds.
  child->setfilter(colno + "=" + host::expr_literal(upper));
  child->filter();
  return 1;
}

// ---------------------------------------------------------------- rows

int w_base_internal_init::wf_init_dwvalue() {
  // Works on the current row, so the caller must have made the new row current first.
  const long row = dw_1->getrow();
  // Before any tree item was clicked or selected the data is empty: no
  // counterpart either.
  if (is_data.empty() || host::iequals(is_data, kRootData)) {
    dw_1->setitem(row, kCounterpart, host::dw::Item());
  } else {
    dw_1->setitem(row, kCounterpart, host::dw::Item(is_data));
  }
  dw_1->setitem(row, "c_operation_date", host::dw::Item(host::host_now()));
  dw_1->modify("DataWindow.ReadOnly=No");
  return 1;
}

// The insertion has to come first, since wf_init_dwvalue fills whichever row is current.
void w_base_internal_init::add_row() {
  wf_insert_dw(1);
  wf_init_dwvalue();
}

// Checks and completes the rows in one pass, stopping with -1 at the first that fails. Rows before
// it keep what was filled in, so a number already drawn is not drawn again at the next attempt.
int w_base_internal_init::wf_check_data() {
  host::dw::DataWindow& grid = dw_1->dw();
  const int64_t rows = grid.rowcount();
  for (int64_t r = 1; r <= rows; ++r) {
    const long row = static_cast<long>(r);
    if (counterpart_missing(dw_1->string_at(row, kCounterpart))) {
      host::messagebox(gvar.apptitle, "帐款往来单位必须输入！");
      ii_saveexit = -1;
      return -1;
    }
    // A stored row keeps its number and direction: a save elsewhere (a
    // branch's, say) must not turn another login's rows around.
    const bool is_new = !stored(grid.getrowstatus(r));
    if (is_new && blank_text(dw_1->string_at(row, "c_receipt_no"))) {
      const std::optional<std::string> no = host::gfunc.pub_f_get_sheeno("RC");
      if (!no) {
        // Without its number the balance cannot be told from the others:
        // nothing is written.
        host::messagebox(gvar.apptitle, host::gfunc.sheet_number_failure(), Icon::stop);
        ii_saveexit = -1;
        return -1;
      }
      dw_1->setitem(row, "c_receipt_no", host::dw::Item(*no));
    }
    dw_1->setitem(row, "c_convert_no", host::dw::Item("RC"));
    dw_1->setitem(row, "c_currency_no", host::dw::Item("RMB"));
    // The direction is -1 when is_branch is true and 1 when it is false; while is_branch is null,
    // the column is left untouched.
    if (is_new && gvar.is_branch.has_value()) {
      dw_1->setitem(row, "c_pay_type", host::dw::Item(*gvar.is_branch ? -1 : 1));
    }
    dw_1->setitem(row, "c_other3", host::dw::Item(kMarker));
  }
  return 1;
}

// Returns 1 when saved, 0 when nothing was sent to the database (saving not allowed, an entry
// refused, a check failed) and -1 when the update or the commit failed.
int w_base_internal_init::wf_save() {
  if (!ib_allow_save) return 0;
  // Takes over the text still being edited, so that wf_check_data and the update see it.
  if (dw_1->accepttext() == -1) return 0;
  if (wf_check_data() == -1) return 0;
  host::sql::Transaction& tx = host::sqlca();
  // The rows keep their changes until the commit holds: a failed commit
  // leaves them to be saved again.
  if (dw_1->dw().update(true, false) != 1) {
    tx.rollback();
    ii_saveexit = -1;
    return -1;
  }
  if (tx.commit() != 0) {
    host::report_read_error(gvar.apptitle);
    ii_saveexit = -1;
    return -1;
  }
  // From here the rows count as stored, so a later save leaves their number and direction alone.
  dw_1->dw().resetupdate();
  dw_1->modify("DataWindow.ReadOnly=Yes");
  ii_saveexit = 1;
  dw_2->dw().resetupdate();
  wf_refresh_tvdw();
  dw_1->dw().setredraw(true);
  return 1;
}

// ---------------------------------------------------------------- toolbar

void w_base_internal_init::ue_insert(Event&) {
  // During entry a further row simply joins the unsaved ones, without a question about saving.
  if (entry_under_way()) {
    wf_set_astatus();
    add_row();
    return;
  }
  if (ii_opr_status != 0) return;
  wf_set_astatus();
  // Without changes no question is asked. Answer 2 (no) adds the row and leaves the changes
  // unsaved in the grid; answer 1 goes on to save below.
  if (wf_get_dwmodi(*dw_1, *dw_2) == 0 ||
      host::messagebox(gvar.apptitle, "数据已修改，需要保存吗？", kPromptIcon, Buttons::yesno, 2) ==
          2) {
    add_row();
    return;
  }
  if (wf_save() != 1 && host::messagebox(gvar.apptitle, "保存修改数据失败，继续'增加'操作吗？",
                                         kPromptIcon, Buttons::yesno, 2) == 2) {
    return;
  }
  add_row();
}

void w_base_internal_init::ue_save(Event&) {
  if (!ib_allow_save) return;
  if (wf_save() != 1) {
    // wf_save can return 0 without touching ii_saveexit, for example when an entry is refused, so
    // the failure is recorded here too.
    ii_saveexit = -1;
    return;
  }
  ii_saveexit = 1;
  wf_set_statusbar(0);
  host::messagebox(gvar.apptitle, "保存成功！");
}

void w_base_internal_init::ue_delete(Event&) {
  const long row = dw_1->getrow();
  if (row < 1) {
    host::messagebox(gvar.apptitle, "没有帐款信息删除或信息不完整！", kPromptIcon);
    return;
  }
  if (host::messagebox(gvar.apptitle, "确认执行删除操作？", kPromptIcon, Buttons::yesno, 1) == 2) {
    return;
  }
  // While browsing, the deletion is written at once. wf_save checks all remaining rows and writes
  // any other pending change along with it.
  if (ii_opr_status == 0) {
    dw_1->dw().deleterow(row);
    dw_1->dw().setfocus();
    if (wf_save() == -1) {
      host::messagebox(gvar.apptitle, "删除数据失败！");
      return;
    }
  } else if (entry_under_way()) {
    // During entry the row leaves only the grid; the database is not touched until a save.
    dw_1->dw().deleterow(row);
    if (dw_1->dw().rowcount() == 0) wf_set_statusbar(0);
    dw_1->dw().setfocus();
  }
  show_row_count();
}

void w_base_internal_init::ue_find(Event&) {
  host::dw::DataWindow& grid = dw_1->dw();
  // Entry searches the rows already in the grid, because a retrieval would replace the unsaved
  // ones.
  if (entry_under_way()) {
    grid.setredraw(false);
    if (wf_find_dw(kCounterpart, "", *dw_1) == -1) {
      host::messagebox(gvar.apptitle, "未找到匹配的记录！");
    }
    grid.setredraw(true);
    return;
  }
  if (ii_opr_status != 0) return;
  // The search is given up only if there are changes, the user wants them saved, the save fails
  // and the user then declines to go on. Answering no to the first question goes on, and the
  // retrieval below replaces the changed rows.
  if (wf_get_dwmodi(*dw_1, *dw_2) != 0 &&
      host::messagebox(gvar.apptitle, "数据已修改，需要保存吗？", kPromptIcon, Buttons::yesno, 2) ==
          1 &&
      wf_save() != 1 &&
      host::messagebox(gvar.apptitle, "保存修改数据失败，继续操作吗？", kPromptIcon, Buttons::yesno,
                       2) == 2) {
    return;
  }
  // Browsing: the counterpart asked for is listed from the database.
  const std::string text = wf_ask_find_text(kCounterpart);
  if (text.empty()) return;
  grid.setredraw(false);
  // The result is the number of rows read, so the grid scrolls to the last one: with 5 rows found,
  // to row 5. Zero or a negative result gives the message.
  const int64_t found = grid.retrieve({Value(text), Value(kMarker)});
  if (found > 0) {
    dw_1->scrolltorow(static_cast<long>(found));
  } else {
    host::messagebox(gvar.apptitle, "未找到匹配的记录！");
  }
  grid.setredraw(true);
  show_row_count();
}

// ---------------------------------------------------------------- grid

long long w_base_internal_init::dw_1_constructor(Event&) {
  dw_1->settransobject_sqlca();
  // Keeps the grid's highest tab position, which dw_1_ue_enter_tab passes on as the upper end of
  // its range starting at 1.
  ii_tab1 = wf_dw_getmaxtab(*dw_1, ii_tab1);
  return 0;
}

long long w_base_internal_init::dw_1_itemchanged(Event& e) {
  const std::string column = e.arg_dwo(1);
  // Only the counterpart is checked against its drop-down list; a change in another column is
  // accepted with 0.
  if (column != kCounterpart) return 0;
  return wf_check_dddw(*dw_1, column, static_cast<long>(e.arg_long(0)), e.arg_string(2),
                       kCounterpart);
}

long long w_base_internal_init::dw_1_ue_enter_tab(Event&) {
  wf_set_tab(*dw_1, 1, ii_tab1, dw_1->dw().getcolumnname());
  return 1;
}

}  // namespace fin::receivables
