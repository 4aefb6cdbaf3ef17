// w_finance_sys_setup ("系统设置"): the settings of the voucher export to an
// outside bookkeeping package, kept as (class, entry, value) rows of
// t_finance_system through the hidden dw_1. Opening shows the rows in the
// controls (and writes the nine defaults into an empty table first);
// "确定(&S)" writes the controls back, registers the export's ODBC data
// source for the two 金蝶 packages, saves and closes.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/framework/ancestors.h"
#include "finance/host/framework/control_classes.h"

namespace fin::host {
class Runtime;
}

namespace fin::voucher {

using host::Event;
using host::EventResult;

// One settings row as (class, entry, value).
struct SettingRow {
  const char* cls;
  const char* entry;
  const char* value;
};
// The rows an empty table receives, in order.
const std::vector<SettingRow>& default_settings();

// The package code of a list text (trimmed), "QT" for any other text; and
// the list text of a stored code, "用友" for any other code.
std::string package_code(std::string_view list_text);
std::string package_text(std::string_view code);

// The registry values of the export's data source, in the order written.
struct RegistryValue {
  std::string key;
  std::string name;
  bool number;
  std::string data;
};
std::vector<RegistryValue> data_source_values(std::string_view appdir, std::string_view system_dir);

class w_finance_sys_setup : public host::w_parent_reponse {
 public:
  w_finance_sys_setup();
  const host::ScriptTable* script_table() const override { return &table(); }
  static const host::ScriptTable& table();
  void create() override;

  // Registers the data source; false when a write was refused (the values
  // written before it stay).
  bool wf_set_reg();

  host::GroupBox* gb_1 = nullptr;
  host::uo_radiobutton* rb_pz_detail = nullptr;
  host::uo_radiobutton* rb_pz_total = nullptr;
  host::uo_radiobutton* rb_pz_eday = nullptr;
  host::GroupBox* gb_2 = nullptr;
  host::uo_radiobutton* rb_c_supplier_name = nullptr;
  host::uo_radiobutton* rb_c_supplier_no = nullptr;
  host::uo_radiobutton* rb_sup_new = nullptr;
  host::uo_text* st_4 = nullptr;
  host::SingleLineEdit* sle_syc = nullptr;
  host::uo_text* st_5 = nullptr;
  host::uo_text* st_3 = nullptr;
  host::SingleLineEdit* sle_filepath = nullptr;
  host::CommandButton* cb_2 = nullptr;
  host::uo_text* st_filename = nullptr;
  host::SingleLineEdit* sle_filename = nullptr;
  host::uo_text* st_1 = nullptr;
  host::EditMask* em_lines = nullptr;
  host::uo_checkbox* cbx_export = nullptr;
  host::uo_checkbox* cbx_global = nullptr;
  host::uo_text* st_2 = nullptr;
  host::DropDownListBox* ddlb_type = nullptr;
  host::CommandButton* cb_1 = nullptr;
  host::DropDownListBox* ddlb_fileclass = nullptr;
  host::DwControl* dw_1 = nullptr;

 private:
  EventResult open(Event& e);
  EventResult resize(Event& e);
  EventResult cb_1_clicked(Event& e);
  EventResult cb_2_clicked(Event& e);
  // Shows the rows of dw_1 in the controls.
  void show_rows();
  host::uo_radiobutton* radio(std::string_view name) const;
};

}  // namespace fin::voucher
