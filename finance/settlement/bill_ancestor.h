// BillAncestor: the settlement bills' view of the host's bill ancestor
// `w_parent_bill`: its controls (master `dw_1`, lines `dw_2`, the toolbar,
// the browse page), its variables and the functions the bill windows call
// (save with numbering, the approval runner, the zero-line filter, the
// print permission, the supplier picker, the header amounts, the stamps).
//
// Every call the settlement scripts make on the ancestor goes through this
// one class, so the windows do not depend on how the host arranges its
// ancestor internally. Until the host's own ancestor window is available in
// the framework, the behaviour lives here.
//
// Ownership: the controls belong to the window (made in `create`); the
// window belongs to the runtime.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/host/dw/item.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/ui/controls.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/script_table.h"

namespace fin::host {
class ClassRegistry;
}

namespace fin::settlement {

using host::DwControl;
using host::Event;
using host::EventResult;
using host::ScriptTable;

class BillAncestor : public host::Window {
 public:
  // `master` and `detail` are the DataWindow objects of dw_1 and dw_2.
  BillAncestor(std::string class_name, std::string master, std::string detail);
  ~BillAncestor() override;

  static const ScriptTable& table();
  const ScriptTable* script_table() const override { return &table(); }

  void create() override;
  void destroy() override;

  // ---- Controls (valid between create and destroy).
  DwControl& dw_1() const { return *m_dw_1; }
  DwControl& dw_2() const { return *m_dw_2; }
  host::n_toolbar_object& dw_toolbar() const { return *m_toolbar; }
  host::StaticText& st_1() const { return *m_st_1; }
  host::Tab& tab_1() const { return *m_tab_1; }
  DwControl& dw_find() const { return *m_dw_find; }
  DwControl& dw_browse_up() const { return *m_dw_browse_up; }
  DwControl& dw_browse_detail() const { return *m_dw_browse_detail; }

  // ---- Variables of the ancestor.
  std::string is_sheetno;
  std::string is_sheetname;
  std::string is_sheetcode;
  std::string is_optype = "ADD";
  bool is_relative = false;
  host::dw::Decimal id_rate = host::dw::Decimal::from_int(1);

  // ---- Functions of the ancestor.
  // Saves dw_1 and dw_2, numbering a new bill. 1 saved, -1 failed (the
  // failure has been shown).
  int wf_save_sheet();
  // Runs an approval statement after its guards and a confirmation; commits
  // or rolls back and shows the outcome. nullopt or "" is never run.
  int wf_approve_sheet(const std::optional<std::string>& as_updatesql);
  // Filters the zero lines out of dw_2: 1 applied, 0 not.
  int wf_filter_iszero();
  // -1 when printing is refused now (setting print_need_approve, default
  // on, and the bill not approved).
  int wf_allow_print();
  // The supplier picker: offers the drop-down list of the column the
  // button stands for and puts the chosen code into dw_1 at `row`; a cancel
  // leaves the column as it was. 1 chosen, 0 cancelled, -1 no such column.
  int wf_botton_select(std::string_view name, long row);
  // The header's c_bill_sum from the detail's summary c_total_amount.
  void wf_set_amount();
  // Display text of a code; windows define their own.
  virtual std::string wf_textset(const std::string& as_type, const std::string& as_data);
  virtual int wf_check_data() { return 1; }
  virtual int wf_check_data1() { return 1; }

  // uo_dw_6's stamps over the master.
  void uf_mark(bool show, std::string_view text, std::string_view kind);
  void uf_paid_mark(bool show, std::string_view text, std::string_view kind);

  // Registers the ancestor class name (for is_a checks and drill-down).
  static void register_class(host::ClassRegistry& classes);

 protected:
  // Ancestor scripts, run before the windows' own.
  EventResult on_open(Event& e);
  EventResult on_ue_new(Event& e);
  EventResult on_ue_save(Event& e);
  EventResult on_ue_print(Event& e);
  EventResult on_ue_deletesheet(Event& e);
  EventResult on_find_clicked(Event& e);

  // A new bill: both DataWindows emptied to one row each.
  void new_rows();
  void set_readonly(bool on);

 private:
  std::string m_master_object;
  std::string m_detail_object;
  DwControl* m_dw_1 = nullptr;
  DwControl* m_dw_2 = nullptr;
  host::n_toolbar_object* m_toolbar = nullptr;
  host::StaticText* m_st_1 = nullptr;
  host::Tab* m_tab_1 = nullptr;
  DwControl* m_dw_find = nullptr;
  DwControl* m_dw_browse_up = nullptr;
  DwControl* m_dw_browse_detail = nullptr;
};

}  // namespace fin::settlement
