// DwControl: a DataWindow control whose rows live in the DataWindow engine.
// The control (window layer) keeps the user's pending edit and runs the edit
// cycle; the engine keeps rows, layouts and the save path. DwControl joins
// them: its CellStore stores edits into the engine, the engine's observer
// hands `accepttext` back to the control's edit cycle and reports database
// errors through the control's `dberror` event (result 1 suppresses the
// default report, a message box with the database's text).
//
// Scripts reach the engine with dw(); the wrappers below are the calls that
// must also tell the edit cycle (setitem of the cell being edited) or keep
// the control's current cell in step.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "finance/host/dw/datawindow.h"
#include "finance/host/ui/datawindow_control.h"

namespace fin::host {

class DwControl : public DataWindowControl {
 public:
  explicit DwControl(std::string name, std::string class_name = "datawindow");
  ~DwControl() override;

  dw::DataWindow& dw() { return *m_dw; }
  const dw::DataWindow& dw() const { return *m_dw; }

  // Assigning `dataobject`: loads the layout into the engine. 1 or -1.
  int set_dataobject(std::string_view name);
  // Binds the shared transaction `sqlca`.
  void settransobject_sqlca();

  // Script forms that keep the edit cycle and the current cell in step.
  int setitem(long row, std::string_view column, const dw::Item& value);
  long getrow() const { return static_cast<long>(m_dw->getrow()); }
  int scrolltorow(long row);
  int accepttext() { return DataWindowControl::accepttext(); }
  // modify/describe straight through.
  std::string modify(std::string_view text) { return m_dw->modify(text); }
  std::string describe(std::string_view text) const { return m_dw->describe(text); }
  // Text of a cell, "" for null.
  std::string text_at(long row, std::string_view column) const;
  // Null-aware string of a cell.
  std::optional<std::string> string_at(long row, std::string_view column) const;

 private:
  class EngineStore;
  class Observer;
  friend class Observer;

  std::unique_ptr<dw::DataWindow> m_dw;
  std::unique_ptr<Observer> m_observer;
};

}  // namespace fin::host
