// The host's own windows and structures: the inquiry ancestor `w_bill` (also
// the class of the print window variable), the print windows `w_fm_print`,
// `w_report_report_new` and `w_report_bill_preview`, the filter and sort
// dialogs `w_public_dw_filter` and `w_public_dw_sort`, the calendar
// `w_public_base_calendar`, the folder chooser `nvo_browseforfolder`, and the
// drill-down to a source bill.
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
namespace sql {
class Cursor;
}

class Runtime;
class ClassRegistry;

struct rpt_s_report {
  WeakRef<DwControl> adw_current;
  // A bill's lines, printed under the rows of adw_current (its header) with
  // their own headings and summary band; none for a page of one DataWindow.
  WeakRef<DwControl> adw_lines;
  std::string as_mainname;
  std::string as_handletype;  // "BROWSE", "BASEINFO"
  std::string as_handleobject;
  std::string as_modify_string;
  std::string as_report_title;
  std::string as_condition;
};

struct rpt_s_sheet_preview {
  std::string c_main_name;
  WeakRef<DwControl> sheet_master;
  WeakRef<DwControl> sheet_detail;
  WeakRef<DwControl> sheet_footer;
  std::string temp_name;
  std::string attr_master;
  std::string attr_detail;
};

// Inquiry ancestor: open and resize are hooks that do nothing visible;
// ue_query, ue_filter and ue_print, which its toolbar fires, are scripted by
// the inquiry that answers them.
class w_bill : public Window {
 public:
  explicit w_bill(std::string class_name = "w_bill") : Window(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 protected:
  long long hook(Event&) { return 0; }
};

// The print windows. `open` reads the structure from message.powerobjectparm,
// applies its modify text to a copy of the DataWindow, records the request
// (with the lines under it, when the structure names them) and closes the
// window.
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

// The filter and sort dialogs. Opened with the DataWindow control to work on
// as message.powerobjectparm (a pointer to the control, as DwControl*, one of
// the control classes or Object*); `open` asks the user for the
// expression through the services ("filter" or "sort", the current
// expression as the prompt), applies it to that control (setfilter + filter,
// setsort + sort) and closes the dialog. A cancel changes nothing; an
// expression the engine refuses shows a message and leaves the control's
// expression and rows as they were. Without a DataWindow the dialog closes
// at once.
class w_public_dw_filter : public Window {
 public:
  explicit w_public_dw_filter(std::string class_name = "w_public_dw_filter")
      : Window(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 private:
  long long open(Event&);
};

class w_public_dw_sort : public Window {
 public:
  explicit w_public_dw_sort(std::string class_name = "w_public_dw_sort")
      : Window(std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 private:
  long long open(Event&);
};

// Opens the filter or sort dialog over `target` as a sheet of the frame
// (position 0, arrangement 2). 1, or -1 when it could not be opened.
int open_dw_dialog(Runtime& rt, std::string_view class_name, DwControl& target);

// The calendar, a response window: opened with a date "yyyy-mm-dd" (or "")
// as its text parameter, it asks the services' calendar and answers the
// chosen date through message.stringparm, "" when cancelled.
class w_public_base_calendar : public Window {
 public:
  w_public_base_calendar() : Window("w_public_base_calendar", WindowType::response) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

 private:
  long long open(Event&);
};

// Opens the calendar with `initial` and returns its answer ("" when
// cancelled or when the calendar could not be opened).
std::string choose_date(Runtime& rt, std::string_view initial);

// The folder chooser: `browseforfolder(owner, prompt)` returns the folder
// the user chose, "" when cancelled (or without services).
class nvo_browseforfolder : public Object {
 public:
  nvo_browseforfolder() : Object("nvo_browseforfolder", "") {}
  std::string browseforfolder(Window* owner, std::string_view prompt);
};

// Opens a print window (w_fm_print or w_report_report_new) as a sheet with
// the structure as its parameter. 1, or -1 when it could not be opened.
int open_print_window(Runtime& rt, std::string_view class_name, const rpt_s_report& report);

// The drill-down from a document number to its source bill, for a bill
// window or any other (an inquiry): the first two letters of the number,
// blanks around it removed, are the bill type, which t_system_bill_setup
// maps to a window class (w_code) and its parameter (parm). That window
// opens as a sheet of `frame` with the number, followed by "/" and the part
// of parm before its first "/" when parm is not empty. 1 when the window
// was asked for, whether or not it opened (`opened`, when given, receives
// it: nullptr when it did not); -1 when the bill type is unknown or the
// lookup failed (nothing shown), or when the type has no window
// (`no_window`, when not empty, is shown under gvar.apptitle).
int open_source_bill(Runtime& rt, std::string_view document_no, Window* frame,
                     std::string_view no_window = {}, Window** opened = nullptr);

// A read of the database that failed (a cursor's fetch, a select): the
// transaction's code and text are kept, the transaction rolled back, the
// cursor (when given) closed, and "错误代码：" + code + "\r\n错误信息：" +
// text shown under `title`.
void report_read_error(std::string_view title, sql::Cursor* cursor = nullptr);

}  // namespace fin::host
