// The host's own windows and structures: the inquiry ancestor `w_bill` (also
// the class of the print window variable), the print windows `w_fm_print`,
// `w_report_report_new` and `w_report_bill_preview`, the filter and sort
// dialogs, the calendar, and the drill-down to a source bill.
//
// A print window records its request (layout, rows shown, the structure's
// fields, the modify text applied to a copy) through the services layer and
// closes; nothing is printed in a headless host.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/framework/dw_control.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/script_table.h"

namespace fin::host {

class Runtime;
class ClassRegistry;

struct rpt_s_report {
  DwControl* adw_current = nullptr;
  std::string as_mainname;
  std::string as_handletype;  // "BROWSE", "BASEINFO"
  std::string as_handleobject;
  std::string as_modify_string;
  std::string as_report_title;
  std::string as_condition;
};

struct rpt_s_sheet_preview {
  std::string c_main_name;
  DwControl* sheet_master = nullptr;
  DwControl* sheet_detail = nullptr;
  DwControl* sheet_footer = nullptr;
  std::string temp_name;
  std::string attr_master;
  std::string attr_detail;
};

// Inquiry ancestor: open, resize, ue_query, ue_filter and ue_print are hooks
// that do nothing visible.
class w_bill : public Window {
 public:
  explicit w_bill(std::string class_name = "w_bill") : Window(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 protected:
  long long hook(Event&) { return 0; }
  void user_hook(Event&) {}
};

// The print windows. `open` reads the structure from message.powerobjectparm,
// applies its modify text to a copy of the DataWindow, records the request
// and closes the window.
class w_fm_print : public w_bill {
 public:
  explicit w_fm_print(std::string class_name = "w_fm_print") : w_bill(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 private:
  long long open(Event&);
};

class w_report_bill_preview : public w_bill {
 public:
  w_report_bill_preview() : w_bill("w_report_bill_preview") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 private:
  long long open(Event&);
};

// Opens a print window (w_fm_print or w_report_report_new) as a sheet with
// the structure as its parameter. 1, or -1 when it could not be opened.
int open_print_window(Runtime& rt, std::string_view class_name, const rpt_s_report& report);

// The drill-down: opens the window of the source bill named by the first two
// letters of `document_no` (t_system_bill_setup: w_code, parm) as a sheet,
// with the number and the part of parm before its first "/". -1 when the
// bill kind or its window is unknown.
int open_source_bill(Runtime& rt, std::string_view document_no, Window* parent);

}  // namespace fin::host
