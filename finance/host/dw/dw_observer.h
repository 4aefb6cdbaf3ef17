// The hooks through which the window layer takes part in what a DataWindow
// does: the edit cycle of accepttext, the report of a database error, focus and
// current-row changes.
//
// The DataWindow engine owns rows and layouts, never windows. A control of the
// window layer installs an observer with DataWindow::set_observer(); without
// one (a DataStore, a test) the defaults below apply. The observer must outlive
// the DataWindow or be removed with set_observer(nullptr).
#pragma once

#include <cstdint>
#include <string>

#include "finance/host/dw/row_status.h"

namespace fin::host::dw {

class DataWindow;

struct DbErrorEvent {
  long long code = 0;
  std::string text;
  std::string sql;  // the statement that failed, parameters as placeholders
  Buffer buffer = Buffer::Primary;
  int64_t row = 0;  // 0 for retrieve
};

class DataWindowObserver {
 public:
  virtual ~DataWindowObserver() = default;

  // The edit cycle for a pending edit (validation rule, itemchanged, store).
  // Returns 1 when the value was stored, -1 when it was refused. Called only
  // when an edit is pending. The default stores the text with
  // DataWindow::store_pending_text().
  virtual int accept_text(DataWindow& dw);

  // A failed retrieve or update. Return 1 to suppress the default report
  // (the control's `dberror` returning 1); 0 lets report_dberror() run.
  virtual int dberror(DataWindow& /*dw*/, const DbErrorEvent& /*e*/) { return 0; }
  // The default report of a database error (a message box in the window layer).
  virtual void report_dberror(DataWindow& /*dw*/, const DbErrorEvent& /*e*/) {}

  // setfocus() on the control.
  virtual void focus_requested(DataWindow& /*dw*/) {}
  // The current row changed (scrolltorow, insertrow into an empty one, …).
  virtual void row_focus_changed(DataWindow& /*dw*/, int64_t /*row*/) {}
};

}  // namespace fin::host::dw
