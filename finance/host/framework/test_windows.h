// The host's own test windows on the other ancestors, so that their
// behaviour can be played through `finhost run` without a module window:
// base data with a tree, the multi-page inquiry, the inquiry ancestor
// `w_bill`, the response frame and `w_main`. Each shows what it observed in
// static texts (counts as digits), which scripts read with expect-property.
// They ship in no host: tests and the test console host register them with
// register_host_test_windows().
#pragma once

#include "finance/host/framework/ancestors.h"
#include "finance/host/framework/host_windows.h"

namespace fin::host {

class Runtime;

// Registers the test bill (with its layouts) and every test window below
// with the runtime, after register_framework() has registered their
// ancestors.
void register_host_test_windows(Runtime& runtime);

// Base data over the branch list: tv_1 starts with one root item "全部机构"
// whose children are the branches, loaded on its first expansion. Selecting
// an item expands it. `ue_rebuild` empties the tree and makes the root again.
// st_populated counts itempopulate, st_selected selectionchanged. dw_1 holds
// one new row of the test bill's master, for moving through with Enter.
class w_host_test_basemessage : public w_parent_basemessage {
 public:
  w_host_test_basemessage() : w_parent_basemessage("w_host_test_basemessage") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;

  StaticText* st_populated = nullptr;
  StaticText* st_selected = nullptr;
  StaticText* st_enter = nullptr;  // counts dw_1's Enter, which the window extends

 private:
  long long open(Event&);
  long long dw_1_ue_enter_tab(Event&);
  long long tv_1_itempopulate(Event& e);
  long long tv_1_selectionchanged(Event& e);
  void ue_rebuild(Event&);
  void build_root();
};

// The multi-page inquiry with a fifth page appended (its list bound only by
// its own class), the query form dw_public_search_cond_fm2, and lists over
// the branches (page 1) and the suppliers (pages 2 to 5). `ue_query` accepts
// the form and retrieves the selected page's list (dw_cur). st_changes
// counts tab_1.selectionchanged.
class w_host_test_search : public w_parent_search_multi {
 public:
  w_host_test_search() : w_parent_search_multi("w_host_test_search") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;

  uo_dw_view_gr* dw_5 = nullptr;  // tab_1.tabpage_5.dw_5
  StaticText* st_changes = nullptr;
  StaticText* st_enter = nullptr;  // counts dw_where's Enter, which the window extends

 protected:
  void create_pages_after() override;

 private:
  long long dw_where_ue_enter_tab(Event&);
  long long tab_1_selectionchanged(Event&);
  void ue_query(Event&);
};

// An inquiry on `w_bill` over the supplier list, as the cash-flow window
// uses it: its toolbar (m_base_toolbar_search) fires ue_query, ue_filter and
// ue_print; the window's own ue_filter opens the filter dialog over dw_1 and
// its ue_print previews dw_1.
class w_host_test_inquiry : public w_bill {
 public:
  w_host_test_inquiry() : w_bill("w_host_test_inquiry") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;

  n_toolbar_object* dw_toolbar = nullptr;
  uo_dw_view_gr* dw_1 = nullptr;

 private:
  long long dw_toolbar_constructor(Event&);
  long long open(Event&);
  void ue_query(Event&);
  void ue_filter(Event&);
  void ue_print(Event&);
};

// A response window on `w_parent_reponse`, titled "测试应答".
class w_host_test_reponse : public w_parent_reponse {
 public:
  w_host_test_reponse() : w_parent_reponse("w_host_test_reponse") { title = "测试应答"; }
};

// A window on `w_main` whose own open replaces the ancestor's: the title
// becomes "测试主窗口" followed by the open parameter.
class w_host_test_main : public w_main {
 public:
  w_host_test_main() : w_main("w_host_test_main") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 private:
  long long open(Event&);
};

// A form of plain controls for playing a user on them: the single-line edit
// sle_name, the edit mask em_lines ("####0"), the drop-down list ddlb_type
// ("入库", "出库"), the check box cbx_global, the radio buttons rb_in and
// rb_out, the hidden cb_hidden and the disabled cb_disabled, and dw_1 (a
// `uo_dw_6` over the supplier list) whose key event adds a line on the
// down-arrow. st_log shows the latest event seen with its arguments;
// st_enter counts dw_1's ue_enter_tab. `ue_change_report(n, text)` titles
// the window "测试表单" + n; cb_print previews dw_1 with a modify text and a
// condition; cb_sheet opens w_host_test_main as a sheet with parm "P1".
class w_host_test_form : public w_main {
 public:
  w_host_test_form() : w_main("w_host_test_form") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;

  SingleLineEdit* sle_name = nullptr;
  EditMask* em_lines = nullptr;
  DropDownListBox* ddlb_type = nullptr;
  CheckBox* cbx_global = nullptr;
  RadioButton* rb_in = nullptr;
  RadioButton* rb_out = nullptr;
  CommandButton* cb_print = nullptr;
  CommandButton* cb_sheet = nullptr;
  CommandButton* cb_hidden = nullptr;
  CommandButton* cb_disabled = nullptr;
  uo_dw_6* dw_1 = nullptr;
  StaticText* st_log = nullptr;
  StaticText* st_enter = nullptr;

 private:
  long long log(Event& e);
  long long dw_1_ue_dwkey(Event& e);
  long long dw_1_ue_enter_tab(Event&);
  void ue_change_report(Event& e);
  long long cb_print_clicked(Event&);
  long long cb_sheet_clicked(Event&);
};

}  // namespace fin::host
