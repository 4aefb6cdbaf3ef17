// The host's other ancestor windows; see ancestors.h.
#include "finance/host/framework/ancestors.h"

#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

// ---------------------------------------------------------------- base data

const ScriptTable& w_parent_basemessage::table() {
  using W = w_parent_basemessage;
  // Built once, on the first call, and shared by all windows of the class. A row with an empty
  // control name binds an event of the window itself; the rows bound to hook give descendants an
  // ancestor script that does nothing and returns 0.
  static const ScriptTable t("w_parent_basemessage", nullptr,
                             {
                                 script("", "open", &W::open),
                                 script("", "closequery", &W::closequery),
                                 script("", "resize", &W::hook),
                                 script("tv_1", "clicked", &W::hook),
                                 script("tv_1", "itempopulate", &W::hook),
                                 script("tv_1", "selectionchanged", &W::hook),
                                 script("dw_1", "constructor", &W::hook),
                                 script("dw_1", "itemchanged", &W::hook),
                                 script("dw_1", "ue_enter_tab", &W::dw_1_ue_enter_tab),
                                 script("dw_toolbar", "constructor", &W::dw_toolbar_constructor),
                             });
  return t;
}

// The control pointers are null until this has run, and most methods dereference them without a
// test, so it must come before any event except closequery, which tests the two grids it needs.
void w_parent_basemessage::create() {
  Window::create();
  tv_1 = &add<TreeView>("tv_1");
  dw_1 = &add<DwControl>("dw_1");
  dw_2 = &add<DwControl>("dw_2");
  // Hidden, yet its changes still count: wf_get_dwmodi adds its rows to those of dw_1, so it can
  // bring up the save question on its own.
  dw_2->visible = false;
  dw_3 = &add<DwControl>("dw_3");
  gb_1 = &add<GroupBox>("gb_1");
  gb_2 = &add<GroupBox>("gb_2");
  uo_1 = &add<UserObject>("uo_1", "userobject");
  st_vertical = &add<StaticText>("st_vertical");
  st_horizontal = &add<StaticText>("st_horizontal");
  dw_toolbar = &add<n_toolbar_object>("dw_toolbar");
  uo_statusbar = &add<fin::host::uo_statusbar>("uo_statusbar");
}

long long w_parent_basemessage::open(Event&) {
  // The operator may change the window's data only with right 1 on it (the
  // window's tag, or its title while it has none).
  ib_allow_save = gfunc.of_check_grant(tag.empty() ? title : tag, 1);
  return 0;
}

long long w_parent_basemessage::dw_toolbar_constructor(Event&) {
  dw_toolbar->of_readmenu("m_base_toolbar_message", 1);
  return 0;
}

long long w_parent_basemessage::dw_1_ue_enter_tab(Event& e) {
  // A window that extends Enter moves by its own wf_set_tab: once.
  if (e.descendant_scripted()) return 1;
  const std::string col = dw_1->dw().getcolumnname();
  wf_set_tab(*dw_1, 1, wf_dw_getmaxtab(*dw_1, 0), col);
  return 1;
}

// The data object is set first because its layout tells how many arguments the retrieve takes.
// Without a layout that count is 0 and the retrieve runs with no arguments.
long w_parent_basemessage::wf_tv_getdata(const std::vector<std::string>& args,
                                         std::string_view object, dw::DataStore& ds) {
  ds.set_dataobject(object);
  ds.settransobject(host().sqlca_port);
  std::vector<Value> use;
  const std::size_t n = ds.layout() != nullptr ? ds.layout()->args.size() : 0;
  // Stops at the shorter of the two lists: with a layout of one argument and three values given,
  // only args[0] is passed; with fewer values than arguments, only those given are passed.
  for (std::size_t i = 0; i < n && i < args.size(); ++i) use.emplace_back(args[i]);
  return static_cast<long>(ds.retrieve(use));
}

// Rows count from 1. The first insertion that fails ends the loop with -1, and the items already
// added stay in the tree; a datastore without rows adds nothing and returns 1.
int w_parent_basemessage::wf_tv_populate(long handle, std::string_view data_column,
                                         std::string_view label_column, dw::DataStore& ds) {
  for (int64_t r = 1; r <= ds.rowcount(); ++r) {
    TreeViewItem item;
    item.data = ds.item_text(r, data_column);
    item.label = ds.item_text(r, label_column);
    item.children = false;
    item.pictureindex = 1;
    item.selectedpictureindex = 3;
    if (tv_1->insertitemlast(handle, item) < 0) return -1;
  }
  return 1;
}

int w_parent_basemessage::wf_tv_change(long, long) {
  // wf_get_dwmodi accepts pending text before it counts, so a value still being typed also raises
  // the question.
  if (wf_get_dwmodi(*dw_1, *dw_2) != 0) {
    // The answers are 1 for Yes, 2 for No and 3 for Cancel. No falls through to the status reset
    // and returns 1 without touching the changed rows. The last argument makes Yes the default
    // here, while closequery defaults to No.
    int answer = messagebox(gvar.apptitle, "数据已修改，是否保存？", Icon::question,
                            Buttons::yesnocancel, 1);
    if (answer == 3) return -1;
    if (answer == 1) {
      trigger_event("ue_save");
      // A save that was refused or failed leaves the changes: the grid
      // keeps them rather than losing them to the next list.
      if (wf_get_dwmodi(*dw_1, *dw_2) != 0) return -1;
    }
  }
  // The grid is about to show another list: any entry under way ends.
  wf_set_statusbar(0);
  return 1;
}

long long w_parent_basemessage::closequery(Event&) {
  // A window closed before create() has made its grids has nothing to save, so it closes without a
  // question.
  if (dw_1 == nullptr || dw_2 == nullptr || wf_get_dwmodi(*dw_1, *dw_2) == 0) return 0;
  const int answer =
      messagebox(gvar.apptitle, "数据已修改，是否保存？", Icon::question, Buttons::yesnocancel, 2);
  if (answer == 3) return 1;
  if (answer == 1) {
    trigger_event("ue_save");
    // A save that was refused or failed leaves the changes: the window
    // stays open with them rather than losing them.
    if (wf_get_dwmodi(*dw_1, *dw_2) != 0) return 1;
  }
  return 0;
}

// Accepting the text comes first because an edit in progress is not in the buffers that the counts
// read. The result is a plain sum: two modified rows and one deleted row in dw1 with a clean dw2
// give 3. Callers only compare it with 0.
long w_parent_basemessage::wf_get_dwmodi(DwControl& dw1, DwControl& dw2) const {
  dw1.accepttext();
  dw2.accepttext();
  return static_cast<long>(dw1.dw().modifiedcount() + dw1.dw().deletedcount() +
                           dw2.dw().modifiedcount() + dw2.dw().deletedcount());
}

long w_parent_basemessage::wf_insert_dw(int) { return wf_dw_insert(*dw_1); }

long w_parent_basemessage::wf_dw_insert(DwControl& dw) {
  // Row 0 asks for a new row after the last one. The grid scrolls only when the insertion worked;
  // otherwise the failing result goes back to the caller unchanged.
  long row = static_cast<long>(dw.dw().insertrow(0));
  if (row > 0) dw.scrolltorow(row);
  return row;
}

// No services, a dismissed chooser and an empty choice all give the same empty text, which
// wf_find_dw treats as a search called off.
std::string w_parent_basemessage::wf_ask_find_text(std::string_view column) const {
  if (host().services == nullptr) return {};
  auto answer = host().services->take_pick("chooser", "查找：" + std::string(column));
  if (!answer || answer->empty()) return {};
  return answer->front();
}

long w_parent_basemessage::wf_find_dw(std::string_view column, std::string text, DwControl& dw) {
  if (text.empty()) text = wf_ask_find_text(column);
  if (text.empty()) return -1;
  int64_t row = dw.dw().find(std::string(column) + "=" + expr_literal(text), 1, dw.dw().rowcount());
  // Covers both no match (0) and a failed search (negative). Either becomes -1 and the current row
  // does not move.
  if (row < 1) return -1;
  dw.scrolltorow(static_cast<long>(row));
  return static_cast<long>(row);
}

int w_parent_basemessage::wf_check_dddw(DwControl& dw, std::string_view column, long,
                                        std::string_view data, std::string_view list_column) {
  dw::DataWindow* child = nullptr;
  // A column without a drop-down list gives 1, the same result as a code that is not in the list.
  if (dw.dw().getchild(column, child) != 1 || child == nullptr) return 1;
  int64_t row =
      child->find(std::string(list_column) + "=" + expr_literal(data), 1, child->rowcount());
  return row > 0 ? 0 : 1;
}

int w_parent_basemessage::wf_dw_getmaxtab(DwControl& dw, int) const {
  int best = 0;
  if (const dw::LayoutDef* l = dw.dw().layout()) {
    for (const auto& c : l->columns) best = std::max(best, dw.dw().taborder(c.name));
  }
  return best;
}

// Moves to the column with the smallest tab order above the current one. With orders 10, 20 and
// 30, leaving 10 goes to 20, while leaving 30 finds nothing and wraps to 10 on the next row. An
// empty column name counts as order 0, so the search starts at the first column.
int w_parent_basemessage::wf_set_tab(DwControl& dw, int, int, std::string_view column) {
  const dw::LayoutDef* l = dw.dw().layout();
  if (l == nullptr) return -1;
  // As Tab does: the pending edit is accepted first; a refused one keeps
  // the cell.
  if (dw.accepttext() != 1) return -1;
  const int current = column.empty() ? 0 : dw.dw().taborder(column);
  std::string next;
  int best = 0;
  for (const auto& c : l->columns) {
    const int order = dw.dw().taborder(c.name);
    // Here 0 in best means nothing found yet. The layout need not be sorted by tab order; of two
    // columns with equal order, the first in the layout wins.
    if (order > current && (best == 0 || order < best)) {
      best = order;
      next = c.name;
    }
  }
  if (next.empty()) {
    // Past the last column: the first column of the next row.
    for (const auto& c : l->columns) {
      const int order = dw.dw().taborder(c.name);
      // best is still 0 on entry, since the first search found nothing. Columns with order 0 are
      // outside the tab sequence and are skipped.
      if (order > 0 && (best == 0 || order < best)) {
        best = order;
        next = c.name;
      }
    }
    // On the last row there is nowhere to scroll, so the focus returns to the first column of that
    // same row.
    if (dw.getrow() < dw.dw().rowcount()) dw.scrolltorow(dw.getrow() + 1);
  }
  if (next.empty()) return -1;
  // Both the data side and the control are given the new column. dw_1_ue_enter_tab reads the
  // column name from the data side, so the next Enter continues from here.
  dw.dw().setcolumn(next);
  dw.setcolumn(next);
  return 1;
}

void w_parent_basemessage::wf_set_statusbar(int n) {
  ii_opr_status = n;
  // Any value but 0 shows the entry text, so 1 and 100 look the same on the bar and differ only in
  // ii_opr_status.
  uo_statusbar->of_settext(1, n == 0 ? "浏览状态" : "编辑状态");
}

// ---------------------------------------------------------------- inquiry

const ScriptTable& w_parent_search_multi::table() {
  using W = w_parent_search_multi;
  static const ScriptTable t("w_parent_search_multi", nullptr,
                             {
                                 script("", "open", &W::open),
                                 script("", "resize", &W::hook),
                                 script("", "ue_print", &W::ue_print),
                                 script("", "ue_filter", &W::ue_filter),
                                 script("", "ue_sort", &W::ue_sort),
                                 script("tab_1", "selectionchanged", &W::tab_1_selectionchanged),
                                 script("dw_where", "buttonclicked", &W::dw_where_buttonclicked),
                                 script("tab_1.tabpage_3.dw_3", "doubleclicked", &W::hook),
                                 script("cb_query", "clicked", &W::cb_query_clicked),
                                 script("dw_toolbar", "constructor", &W::dw_toolbar_constructor),
                             });
  return t;
}

void w_parent_search_multi::create() {
  Window::create();
  dw_where = &add<uo_dw_input_gr>("dw_where");
  dw_toolbar = &add<n_toolbar_object>("dw_toolbar");
  st_1 = &add<StaticText>("st_1");
  tab_1 = &add<Tab>("tab_1");
  // At this point dw_1 to dw_4, gb_1 and cb_query are still null, so an override may add pages to
  // tab_1 but must not use those members.
  create_pages_before();
  uo_dw_view_gr** lists[] = {&dw_1, &dw_2, &dw_3, &dw_4};
  for (int i = 0; i < 4; ++i) {
    // Names follow the ancestor's own count, not the position in the tab. After two pages added by
    // a descendant, tabpage_1 is page 3, yet the script table still finds its controls by name.
    TabPage& page = tab_1->add_page("tabpage_" + std::to_string(i + 1), "");
    *lists[i] = &page.add<uo_dw_view_gr>("dw_" + std::to_string(i + 1));
  }
  create_pages_after();
  gb_1 = &add<GroupBox>("gb_1");
  cb_query = &add<CommandButton>("cb_query");
}

long long w_parent_search_multi::dw_toolbar_constructor(Event&) {
  dw_toolbar->of_readmenu("m_base_toolbar_search", 1);
  return 0;
}

namespace {

// Depth-first in child order: a DataWindow nested in an earlier child is returned before one that
// is a direct child further on.
DwControl* first_dw(const Object& parent) {
  for (const auto& c : parent.children()) {
    if (auto* d = dynamic_cast<DwControl*>(c.get())) return d;
    if (DwControl* deeper = first_dw(*c)) return deeper;
  }
  return nullptr;
}

}  // namespace

DwControl* w_parent_search_multi::page_list(int page) const {
  TabPage* p = tab_1 != nullptr ? tab_1->page(page) : nullptr;
  return p != nullptr ? first_dw(*p) : nullptr;
}

long long w_parent_search_multi::open(Event&) {
  // Only these five controls are connected here; a list on a page that a descendant adds has to be
  // given its transaction by that descendant.
  for (DwControl* c : std::initializer_list<DwControl*>{dw_1, dw_2, dw_3, dw_4, dw_where}) {
    c->settransobject_sqlca();
  }
  // The selected page's list; a descendant's first page without a list
  // leaves the window-level dw_1.
  dw_cur = page_list(tab_1->selectedtab());
  if (dw_cur == nullptr) dw_cur = dw_1;
  return 0;
}

long long w_parent_search_multi::tab_1_selectionchanged(Event& e) {
  // Argument 1 is the page just selected. If that page has no list, dw_cur keeps the previous one,
  // and ue_filter and ue_sort go on working on it.
  if (DwControl* list = page_list(static_cast<int>(e.arg_long(1)))) dw_cur = list;
  return 0;
}

void w_parent_search_multi::wf_dw_modify(DwControl& dw, std::string_view caption) {
  dw.modify("t_title.Text=" + std::string("'") + quote_expr(caption) + "'");
}

void w_parent_search_multi::ue_print(Event&) {
  // Only the ancestor's own four pages; the windows print the pages they
  // add themselves.
  const int page = tab_1->selectedtab();
  // Taken from the selected page rather than from dw_cur, which may still point to the list of a
  // page left earlier.
  DwControl* list = page_list(page);
  if (list == nullptr || (list != dw_1 && list != dw_2 && list != dw_3 && list != dw_4)) return;
  TabPage* p = tab_1->page(page);
  gfunc.pub_f_direct_preview(list->dw(), p != nullptr ? p->text : title, "", "", is_condition);
}

void w_parent_search_multi::ue_filter(Event& e) {
  // A descendant with its own script for this event replaces the dialog rather than adding to it.
  if (e.descendant_scripted() || dw_cur == nullptr) return;
  open_dw_dialog(runtime(), "w_public_dw_filter", *dw_cur);
}

void w_parent_search_multi::ue_sort(Event& e) {
  if (e.descendant_scripted() || dw_cur == nullptr) return;
  open_dw_dialog(runtime(), "w_public_dw_sort", *dw_cur);
}

long long w_parent_search_multi::dw_where_buttonclicked(Event& e) {
  const long row = static_cast<long>(e.arg_long(0));
  const std::string button = e.arg_dwo(2);
  if (row < 1 || host().services == nullptr) return 0;
  if (button == "b_bdate" || button == "b_edate") {
    // Drops the "b_" of the button name: "b_bdate" gives the column "bdate".
    const std::string column = button.substr(2);
    // Changing the current column accepts the text pending in the one left
    // (the other date typed or chosen a moment ago); a refused text keeps
    // the focus there and the calendar is not opened.
    if (dw_where->accepttext() != 1) return 0;
    dw_where->setcolumn(column);
    dw_where->dw().setcolumn(column);
    // The calendar starts on the date the column holds (none for a null).
    std::string initial;
    // Keeps the date part only: "2024-03-05 23:59" becomes "2024-03-05". This matters for edate,
    // whose text carries the time added below.
    if (auto t = dw_where->string_at(row, column)) initial = t->substr(0, 10);
    std::string date = choose_date(runtime(), initial);
    if (date.empty()) return 0;
    // Makes the range reach the end of the chosen day; a bare date would stand for its midnight
    // and leave out that day's later entries.
    if (column == "edate") date += " 23:59";
    // The text waits as the column's pending edit, as if typed, until the
    // form is accepted (the query accepts it before it reads the form).
    dw_where->put_text(row, column, date);
    return 0;
  }
  // Each row ties a button to the column it fills, the data object listing the choices and the
  // list column whose value is taken. Suppliers and clients use different lists but the same key
  // column.
  struct Party {
    const char* button;
    const char* column;
    const char* object;
    const char* key;
  } parties[] = {
      {"b_c_supplier_no", "c_supplier_no", "dw_base_supplier_ds_message", "c_supplierclient_no"},
      {"b_cust_no", "cust_no", "dw_base_client_ds_message", "c_supplierclient_no"},
      {"b_c_branch_no", "c_branch_no", "dw_base_branch_ds_message", "c_branch_no"},
      {"b_c_order_man", "c_order_man", "dw_system_oper", "c_operation_id"},
  };
  for (const auto& p : parties) {
    if (button != p.button) continue;
    dw::DataStore list(p.object);
    list.settransobject(host().sqlca_port);
    list.retrieve();
    svc::ChooserList rows;
    svc::rows_as_text(list, rows.columns, rows.rows);
    auto chosen = host().services->choose_row(p.column, rows, p.key);
    if (!chosen || chosen->empty()) return -1;  // closed without a choice
    // Stored in the row directly, unlike the dates above, which wait as pending text.
    dw_where->setitem(row, p.column, chosen->front());
  }
  return 0;
}

// The button does no query itself: it fires ue_query, so a window answers the button and the event
// with one script.
long long w_parent_search_multi::cb_query_clicked(Event&) {
  trigger_event("ue_query");
  return 0;
}

// ---------------------------------------------------------------- others

const ScriptTable& w_parent_reponse::table() {
  using W = w_parent_reponse;
  static const ScriptTable t("w_parent_reponse", nullptr,
                             {
                                 script("", "open", &W::hook),
                                 script("", "resize", &W::hook),
                                 script("cb_exit", "clicked", &W::cb_exit_clicked),
                             });
  return t;
}

void w_parent_reponse::create() {
  Window::create();
  cb_exit = &add<CommandButton>("cb_exit");
  // The ampersand makes X the access key of the button.
  cb_exit->text = "退出(&X)";
  uo_leftbar = &add<UserObject>("uo_leftbar", "userobject");
  uo_syslogoline = &add<UserObject>("uo_syslogoline", "userobject");
}

long long w_parent_reponse::cb_exit_clicked(Event&) {
  // Nothing of the window is used after this call, so the handler does not depend on the window
  // outliving its own closing.
  runtime().close(*this);
  return 0;
}

const ScriptTable& w_main::table() {
  // The single row gives descendants an open script to extend; the window itself does nothing on
  // opening.
  static const ScriptTable t("w_main", nullptr, {script("", "open", &w_main::hook)});
  return t;
}

}  // namespace fin::host
