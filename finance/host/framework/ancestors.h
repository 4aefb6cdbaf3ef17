// The host's other ancestor windows: base data with a tree
// (`w_parent_basemessage`), the multi-page inquiry (`w_parent_search_multi`),
// the response frame (`w_parent_reponse`), `w_main` and the main frame
// `w_system_main_frame`.
//
// Their events are hooks that do nothing visible unless noted: the windows
// extend them and rely on them not to insert, delete, save or change state.
// The user events their toolbars fire (ue_insert, ue_find, ue_query...)
// have no script here: a window scripts those it answers, and its toolbar
// offers only those.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/ui/controls.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/script_table.h"

namespace fin::host {

class w_parent_basemessage : public Window {
 public:
  explicit w_parent_basemessage(std::string class_name = "w_parent_basemessage")
      : Window(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;

  TreeView* tv_1 = nullptr;
  DwControl* dw_1 = nullptr;
  DwControl* dw_2 = nullptr;  // hidden
  DwControl* dw_3 = nullptr;
  GroupBox* gb_1 = nullptr;
  GroupBox* gb_2 = nullptr;
  UserObject* uo_1 = nullptr;
  StaticText* st_vertical = nullptr;
  StaticText* st_horizontal = nullptr;
  n_toolbar_object* dw_toolbar = nullptr;
  fin::host::uo_statusbar* uo_statusbar = nullptr;

  dw::DataStore ids_data;
  std::string is_data;
  long il_level = 0;
  int ii_opr_status = 0;      // 0 browsing; 1 and 100 entry
  bool ib_allow_save = true;  // set at opening from the operator's right 1
  int ii_saveexit = 0;
  int ii_tab1 = 0;
  int ii_tab2 = 0;
  std::string is_sheetname;

  // Sets the datastore's object and transaction and retrieves it; extra
  // arguments beyond the layout's are ignored. The retrieve's row count.
  long wf_tv_getdata(const std::vector<std::string>& args, std::string_view object,
                     dw::DataStore& ds);
  // One child item of `handle` per row (data and label from the columns).
  int wf_tv_populate(long handle, std::string_view data_column, std::string_view label_column,
                     dw::DataStore& ds);
  // Asked before the grid shows another list. With unsaved changes it asks
  // whether to save them: Cancel, or Yes with a save that leaves changes,
  // gives -1 (the grid stays); otherwise the entry under way ends (status
  // 0) and 1 lets the list change.
  virtual int wf_tv_change(long old_handle, long new_handle);
  // The close question: with unsaved changes it asks whether to save them
  // ("数据已修改，是否保存？", No by default). Cancel, or Yes with a save
  // that leaves changes, keeps the window open (1); otherwise 0 lets it close.
  long long closequery(Event&);
  long wf_get_dwmodi(DwControl& dw1, DwControl& dw2) const;
  long wf_insert_dw(int n);
  long wf_dw_insert(DwControl& dw);
  // The first row whose column equals the text, -1 when none; asks the text
  // through the chooser when it is empty.
  long wf_find_dw(std::string_view column, std::string text, DwControl& dw);
  // The text to look for in a column, asked through the chooser; "" when
  // none was given.
  std::string wf_ask_find_text(std::string_view column) const;
  // 0 when data is a code of the column's drop-down list, else 1.
  int wf_check_dddw(DwControl& dw, std::string_view column, long row, std::string_view data,
                    std::string_view list_column);
  int wf_dw_getmaxtab(DwControl& dw, int n) const;
  int wf_set_tab(DwControl& dw, int from, int n, std::string_view column);
  void wf_set_astatus() { wf_set_statusbar(1); }
  void wf_set_statusbar(int n);
  // -1 when the operator lacks right 1 on the window (read at opening):
  // such an operator may browse but not write.
  virtual int wf_check_save_right() { return ib_allow_save ? 1 : -1; }
  virtual int wf_check_change() { return 1; }

 protected:
  long long open(Event&);
  long long hook(Event&) { return 0; }
  long long dw_1_ue_enter_tab(Event& e);
  long long dw_toolbar_constructor(Event&);
};

class w_parent_search_multi : public Window {
 public:
  explicit w_parent_search_multi(std::string class_name = "w_parent_search_multi")
      : Window(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;

  uo_dw_input_gr* dw_where = nullptr;
  n_toolbar_object* dw_toolbar = nullptr;
  StaticText* st_1 = nullptr;
  Tab* tab_1 = nullptr;
  GroupBox* gb_1 = nullptr;
  CommandButton* cb_query = nullptr;
  uo_dw_view_gr* dw_1 = nullptr;  // tab_1.tabpage_1.dw_1
  uo_dw_view_gr* dw_2 = nullptr;
  uo_dw_view_gr* dw_3 = nullptr;
  uo_dw_view_gr* dw_4 = nullptr;

  DwControl* dw_cur = nullptr;  // the selected page's list
  std::string is_condition;
  bool ib_inprc_invisible = false;

  // Applies the page caption as the list's title text.
  void wf_dw_modify(DwControl& dw, std::string_view caption);
  // The list on a page (1-based over all pages, hidden ones included): the
  // first DataWindow found on it, nullptr when none.
  DwControl* page_list(int page) const;

 protected:
  // Pages a descendant places before the ancestor's four (made with
  // tab_1->add_page inside this hook, so they come first) and after them.
  // `selectedtab` counts every page in that order.
  virtual void create_pages_before() {}
  virtual void create_pages_after() {}

  long long open(Event&);
  long long tab_1_selectionchanged(Event& e);
  void ue_print(Event&);
  void ue_filter(Event& e);
  void ue_sort(Event& e);
  long long dw_where_buttonclicked(Event& e);
  long long cb_query_clicked(Event&);
  long long hook(Event&) { return 0; }
  long long dw_toolbar_constructor(Event&);
};

class w_parent_reponse : public Window {
 public:
  explicit w_parent_reponse(std::string class_name = "w_parent_reponse")
      : Window(std::move(class_name), WindowType::response) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();
  void create() override;
  CommandButton* cb_exit = nullptr;
  UserObject* uo_leftbar = nullptr;
  UserObject* uo_syslogoline = nullptr;

 protected:
  long long hook(Event&) { return 0; }
  long long cb_exit_clicked(Event&);
};

class w_main : public Window {
 public:
  explicit w_main(std::string class_name = "w_main") : Window(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 protected:
  long long hook(Event&) { return 0; }
};

class w_system_main_frame : public Window {
 public:
  w_system_main_frame() : Window("w_system_main_frame") {}
  std::string is_module_name = "finance";
  long pointerx() const { return m_px; }
  long pointery() const { return m_py; }

 private:
  long m_px = 0;
  long m_py = 0;
};

}  // namespace fin::host
