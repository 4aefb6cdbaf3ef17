// The host's own test windows on the other ancestors; see test_windows.h.
#include "finance/host/framework/test_windows.h"

#include "finance/host/framework/globals.h"
#include "finance/host/framework/test_bill.h"
#include "finance/host/framework/test_demo_bill.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

namespace {

// The control's text is the only store of the count, and empty text counts as 0. Other text has to
// be a number, since std::stol throws on anything else.
void count_up(StaticText& counter) {
  counter.text = std::to_string(std::stol(counter.text.empty() ? "0" : counter.text) + 1);
}

}  // namespace

// Adds each class with the name of its ancestor, then the layouts they need.
// w_host_test_basemessage uses dw_host_test_master as well as the test bill, so the layouts must
// be in place before either window is opened.
void register_host_test_windows(Runtime& runtime) {
  ClassRegistry& c = runtime.classes();
  c.add<w_host_test_bill>("w_host_test_bill", "w_parent_bill");
  c.add<w_host_test_basemessage>("w_host_test_basemessage", "w_parent_basemessage");
  c.add<w_host_test_search>("w_host_test_search", "w_parent_search_multi");
  c.add<w_host_test_inquiry>("w_host_test_inquiry", "w_bill");
  c.add<w_host_test_reponse>("w_host_test_reponse", "w_parent_reponse");
  c.add<w_host_test_main>("w_host_test_main", "w_main");
  c.add<w_host_test_form>("w_host_test_form", "w_main");
  // These names must match the ones added above. The demo bill is absent because
  // register_demo_bill() sets its purpose itself.
  for (const char* name :
       {"w_host_test_bill", "w_host_test_basemessage", "w_host_test_search", "w_host_test_inquiry",
        "w_host_test_reponse", "w_host_test_main", "w_host_test_form"}) {
    c.set_purpose(name, "a test window of the host's ancestors, for the host's own tests");
  }
  register_test_bill_layouts();
  register_demo_bill(runtime);
}

// ---------------------------------------------------------------- base data

const ScriptTable& w_host_test_basemessage::table() {
  using W = w_host_test_basemessage;
  // Scripts for tv_1 and dw_1 are bound by control name, so those names have to match the controls
  // the ancestor gives this window.
  static const ScriptTable t("w_host_test_basemessage", &w_parent_basemessage::table(),
                             {
                                 script("", "open", &W::open),
                                 script("", "ue_rebuild", &W::ue_rebuild),
                                 script("tv_1", "itempopulate", &W::tv_1_itempopulate),
                                 script("tv_1", "selectionchanged", &W::tv_1_selectionchanged),
                                 script("dw_1", "ue_enter_tab", &W::dw_1_ue_enter_tab),
                             });
  return t;
}

// The ancestor goes first because dw_1 is used below. Three counters start at "0" and record how
// often a node was filled, a selection changed and Enter was handled, so a test can read them from
// the window.
void w_host_test_basemessage::create() {
  w_parent_basemessage::create();
  title = "测试基础资料";
  st_populated = &add<StaticText>("st_populated");
  st_populated->text = "0";
  st_selected = &add<StaticText>("st_selected");
  st_selected->text = "0";
  st_enter = &add<StaticText>("st_enter");
  st_enter->text = "0";
  dw_1->set_dataobject("dw_host_test_master");
}

// The transaction is set before the first row is inserted, and the tree gets its root only after
// that.
long long w_host_test_basemessage::open(Event&) {
  dw_1->settransobject_sqlca();
  wf_dw_insert(*dw_1);
  build_root();
  return 0;
}

// Adds one top-level item, under parent 0. Only the root is made here; the branches below it are
// loaded by tv_1_itempopulate().
void w_host_test_basemessage::build_root() {
  TreeViewItem root;
  root.label = "全部机构";
  root.data = std::string("%");
  // Marks the root as having children although none exist yet, so it can be expanded and its
  // children loaded at that moment.
  root.children = true;
  root.pictureindex = 1;
  root.selectedpictureindex = 3;
  tv_1->insertitemlast(0, root);
}

// Loads the branch list into ids_data and hangs it under the item whose handle is argument 0. The
// load has to come first, because wf_tv_populate() takes its rows from ids_data.
long long w_host_test_basemessage::tv_1_itempopulate(Event& e) {
  count_up(*st_populated);
  wf_tv_getdata({}, "dw_base_internal_ds_message", ids_data);
  wf_tv_populate(static_cast<long>(e.arg_long(0)), "c_branch_no", "c_branch_name", ids_data);
  return 0;
}

long long w_host_test_basemessage::tv_1_selectionchanged(Event& e) {
  count_up(*st_selected);
  // Argument 1 is the newly selected item. Expanding it can in turn raise itempopulate, so one
  // selection may move both counters.
  tv_1->expanditem(static_cast<long>(e.arg_long(1)));
  return 0;
}

// Deleting item 0 empties the whole tree. Without it build_root() would add a second root beside
// the old one.
void w_host_test_basemessage::ue_rebuild(Event&) {
  tv_1->deleteitem(0);
  build_root();
}

// ---------------------------------------------------------------- inquiry

const ScriptTable& w_host_test_search::table() {
  using W = w_host_test_search;
  // The three scripts sit on the window, its tab control and the condition row; the rest comes
  // from the ancestor's table.
  static const ScriptTable t("w_host_test_search", &w_parent_search_multi::table(),
                             {
                                 script("", "ue_query", &W::ue_query),
                                 script("tab_1", "selectionchanged", &W::tab_1_selectionchanged),
                                 script("dw_where", "ue_enter_tab", &W::dw_where_ue_enter_tab),
                             });
  return t;
}

// Sets up the condition row and four lists on the controls of the ancestor, whose create()
// therefore runs first. Both counters start at "0".
void w_host_test_search::create() {
  w_parent_search_multi::create();
  title = "测试查询";
  st_changes = &add<StaticText>("st_changes");
  st_changes->text = "0";
  st_enter = &add<StaticText>("st_enter");
  st_enter->text = "0";
  dw_where->set_dataobject("dw_public_search_cond_fm2");
  const char* captions[] = {"机构", "供应商一", "供应商二", "供应商三"};
  uo_dw_view_gr* lists[] = {dw_1, dw_2, dw_3, dw_4};
  for (int i = 0; i < 4; ++i) {
    // Pages count from 1 and the arrays from 0, so captions[0] goes to page 1.
    tab_1->page(i + 1)->text = captions[i];
    // The first list shows branches and the other three show suppliers, matching the captions.
    lists[i]->set_dataobject(i == 0 ? "dw_base_branch_ds_message" : "dw_base_supplier_ds_message");
  }
}

// Adds one more page after the four that create() fills. Its list belongs to the page and not
// directly to the window.
void w_host_test_search::create_pages_after() {
  // Made with its layout, as a painted page is: the list's own class binds
  // it when it is constructed; no script of the window does.
  TabPage& page = tab_1->add_page("tabpage_5", "供应商(附加)");
  dw_5 = &page.add<uo_dw_view_gr>("dw_5");
  dw_5->set_dataobject("dw_base_supplier_ds_message");
}

// Enter, after the ancestor's: moves on itself, as the module's windows do.
long long w_host_test_basemessage::dw_1_ue_enter_tab(Event&) {
  count_up(*st_enter);
  // Moves on from the current column, within the range from 1 to the highest tab order found in
  // dw_1.
  wf_set_tab(*dw_1, 1, wf_dw_getmaxtab(*dw_1, 0), dw_1->dw().getcolumnname());
  return 1;
}

// Counts the key and lets the condition row step to its next field by itself, where the base data
// window works out the move with wf_set_tab().
long long w_host_test_search::dw_where_ue_enter_tab(Event&) {
  count_up(*st_enter);
  dw_where->tab_on();
  return 1;
}

// Only counts, so a test can tell how many times the page change reached the window.
long long w_host_test_search::tab_1_selectionchanged(Event&) {
  count_up(*st_changes);
  return 0;
}

void w_host_test_search::ue_query(Event&) {
  // accepttext() puts a condition still being typed into the row first, and any result but 1 stops
  // the query. dw_cur may be null, in which case there is no list to fill.
  if (dw_where->accepttext() != 1 || dw_cur == nullptr) return;
  dw_cur->dw().retrieve();
}

// ---------------------------------------------------------------- w_bill

const ScriptTable& w_host_test_inquiry::table() {
  using W = w_host_test_inquiry;
  // The constructor script is bound to dw_toolbar itself, while the others belong to the window.
  static const ScriptTable t("w_host_test_inquiry", &w_bill::table(),
                             {
                                 script("", "open", &W::open),
                                 script("", "ue_query", &W::ue_query),
                                 script("", "ue_filter", &W::ue_filter),
                                 script("", "ue_print", &W::ue_print),
                                 script("dw_toolbar", "constructor", &W::dw_toolbar_constructor),
                             });
  return t;
}

// Makes its own toolbar and list, as the names in the script table require. The toolbar's menu is
// not set here but in dw_toolbar_constructor().
void w_host_test_inquiry::create() {
  w_bill::create();
  title = "测试供应商查询";
  dw_toolbar = &add<n_toolbar_object>("dw_toolbar");
  dw_1 = &add<uo_dw_view_gr>("dw_1");
  dw_1->set_dataobject("dw_base_supplier_ds_message");
}

long long w_host_test_inquiry::dw_toolbar_constructor(Event&) {
  dw_toolbar->of_readmenu("m_base_toolbar_search", 1);
  return 0;
}

// Retrieves at once, so the list has its rows without a query; ue_query() repeats the same
// retrieval, with no arguments.
long long w_host_test_inquiry::open(Event&) {
  dw_1->dw().retrieve();
  return 0;
}

void w_host_test_inquiry::ue_query(Event&) { dw_1->dw().retrieve(); }

void w_host_test_inquiry::ue_filter(Event&) {
  // The dialog is given dw_1 itself, so it works on the list the user sees and not on a copy.
  open_dw_dialog(runtime(), "w_public_dw_filter", *dw_1);
}

void w_host_test_inquiry::ue_print(Event&) {
  gfunc.pub_f_direct_preview(dw_1->dw(), title, "", "", "");
}

// ---------------------------------------------------------------- w_main

const ScriptTable& w_host_test_main::table() {
  // Replace mode makes this script stand in for the ancestor's open instead of adding to it.
  static const ScriptTable t("w_host_test_main", &w_main::table(),
                             {script("", "open", &w_host_test_main::open, ScriptMode::replace)});
  return t;
}

long long w_host_test_main::open(Event&) {
  // Shows the string the window was opened with, which proves it arrived: the sheet opened by
  // cb_sheet_clicked() with "P1" is titled 测试主窗口P1.
  title = "测试主窗口" + runtime().message().stringparm;
  return 0;
}

// ---------------------------------------------------------------- form

const ScriptTable& w_host_test_form::table() {
  using W = w_host_test_form;
  // Six controls share log(), which tells them apart by the type of the event's source.
  static const ScriptTable t("w_host_test_form", &w_main::table(),
                             {
                                 script("", "ue_change_report", &W::ue_change_report),
                                 script("sle_name", "modified", &W::log),
                                 script("em_lines", "modified", &W::log),
                                 script("ddlb_type", "selectionchanged", &W::log),
                                 script("cbx_global", "clicked", &W::log),
                                 script("rb_in", "clicked", &W::log),
                                 script("rb_out", "clicked", &W::log),
                                 script("dw_1", "ue_dwkey", &W::dw_1_ue_dwkey),
                                 script("dw_1", "ue_enter_tab", &W::dw_1_ue_enter_tab),
                                 script("cb_print", "clicked", &W::cb_print_clicked),
                                 script("cb_sheet", "clicked", &W::cb_sheet_clicked),
                             });
  return t;
}

// Makes one control of each kind the script table names, and st_log to show the last event.
void w_host_test_form::create() {
  w_main::create();
  title = "测试表单";
  sle_name = &add<SingleLineEdit>("sle_name");
  em_lines = &add<EditMask>("em_lines", "####0");
  ddlb_type = &add<DropDownListBox>("ddlb_type");
  ddlb_type->additem("入库");
  ddlb_type->additem("出库");
  cbx_global = &add<CheckBox>("cbx_global");
  rb_in = &add<RadioButton>("rb_in");
  rb_out = &add<RadioButton>("rb_out");
  // One radio button starts checked, so the pair has a choice from the beginning.
  rb_in->set_checked(true);
  cb_print = &add<CommandButton>("cb_print");
  cb_sheet = &add<CommandButton>("cb_sheet");
  // These two have no script: one stands for a control that cannot be seen and the other for one
  // that cannot be used.
  cb_hidden = &add<CommandButton>("cb_hidden");
  cb_hidden->visible = false;
  cb_disabled = &add<CommandButton>("cb_disabled");
  cb_disabled->enabled = false;
  dw_1 = &add<uo_dw_6>("dw_1");
  dw_1->set_dataobject("dw_base_supplier_ds_message");
  st_log = &add<StaticText>("st_log");
  st_enter = &add<StaticText>("st_enter");
  st_enter->text = "0";
}

// Writes the control's name and its new state to st_log, replacing the previous line. Typing abc
// gives "sle_name abc", and ticking the box gives "cbx_global on".
long long w_host_test_form::log(Event& e) {
  std::string line = e.source().name();
  // Each cast gives null when the source is of another type, so only the matching branch adds its
  // part.
  if (auto* sle = dynamic_cast<SingleLineEdit*>(&e.source())) line += " " + sle->text;
  if (auto* em = dynamic_cast<EditMask*>(&e.source())) line += " " + em->text();
  if (auto* dd = dynamic_cast<DropDownListBox*>(&e.source())) {
    // The list box adds the index from the event and then its text, so a test can check that the
    // two agree.
    line += " " + std::to_string(e.arg_long(0)) + " " + dd->text;
  }
  if (auto* cb = dynamic_cast<CheckBox*>(&e.source())) line += cb->checked ? " on" : " off";
  if (auto* rb = dynamic_cast<RadioButton*>(&e.source())) line += rb->checked() ? " on" : " off";
  st_log->text = line;
  return 0;
}

// Logs the key's name and the number that came with it. The down arrow also appends an empty row
// to the list, whichever row is current.
long long w_host_test_form::dw_1_ue_dwkey(Event& e) {
  st_log->text = "ue_dwkey " + e.arg_string(0) + " " + std::to_string(e.arg_long(1));
  if (e.arg_string(0) == "downarrow") dw_1->dw().insertrow(0);
  return 0;
}

// Only counts and moves nothing, unlike the Enter scripts of the base data and search windows.
long long w_host_test_form::dw_1_ue_enter_tab(Event&) {
  count_up(*st_enter);
  return 1;
}

void w_host_test_form::ue_change_report(Event& e) {
  // A number argument arrives as one: a text would not be a long.
  const bool whole = std::holds_alternative<long long>(e.arg(0));
  // With the number 7 and the text x, the title becomes 测试表单7 and the log reads "ue_change_report
  // long 7 x". The word "text" in place of "long" shows that the first argument lost its type on
  // the way.
  title = "测试表单" + std::to_string(e.arg_long(0));
  st_log->text = "ue_change_report " + std::string(whole ? "long " : "text ") +
                 std::to_string(e.arg_long(0)) + " " + e.arg_string(1);
}

// Fills more of the report than the demo bill does. The w_fm_print in print_window_cp.cpp passes
// on the name and the modify text, but not as_condition.
long long w_host_test_form::cb_print_clicked(Event&) {
  rpt_s_report report;
  // Only a pointer to dw_1 is stored, so its rows are read when the print window opens.
  report.adw_current = dw_1;
  report.as_mainname = "测试打印";
  report.as_modify_string = "t_title.text='测试' t_branch.text='总部'";
  report.as_condition = "全部";
  open_print_window(runtime(), "w_fm_print", report);
  return 0;
}

long long w_host_test_form::cb_sheet_clicked(Event&) {
  Window* sheet = nullptr;
  // "P1" reaches the new sheet as message().stringparm, which w_host_test_main::open() puts into
  // its title. The returned sheet pointer is not kept.
  runtime().opensheetwithparm(sheet, "P1", "w_host_test_main", nullptr, 0, 1);
  return 0;
}

}  // namespace fin::host
