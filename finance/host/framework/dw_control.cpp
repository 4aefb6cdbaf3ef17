// The DataWindow control over the engine; see dw_control.h.
#include "finance/host/framework/dw_control.h"

#include "finance/host/framework/globals.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

// Joins the window-layer control and the DataWindow engine in both directions. The edit cycle
// reaches the rows through EngineStore, which turns its questions and writes into engine calls.
// The engine reaches the control through Observer, to have a pending edit accepted, to report a
// database error and to pass on a change of row. The constructor sets both up around the one
// engine object the control owns. Of the wrappers, setitem and scrolltorow act on the engine first
// and then bring the control into step.
class DwControl::EngineStore : public CellStore {
 public:
  explicit EngineStore(dw::DataWindow& dw) : m_dw(dw) {}

  long row_count() const override { return static_cast<long>(m_dw.rowcount()); }
  void make_current(long row) override { m_dw.scrolltorow(row); }
  bool has_column(std::string_view column) const override {
    return m_dw.layout() != nullptr && m_dw.layout()->column_index(column) >= 0;
  }
  bool enterable(long row, std::string_view column) const override {
    return !m_dw.protected_at(row, column);
  }
  std::string item_text(long row, std::string_view column) const override {
    return m_dw.item_text(row, column);
  }
  std::optional<std::string> validate(long row, std::string_view column,
                                      std::string_view text) override {
    // A drop-down's list is consulted before anything else sees the value:
    // its current row follows the code, so the scripts read the item typed.
    // A code the list refuses goes to itemerror (outside_list).
    m_dw.follow_list(column, text);
    return m_dw.validate_text(row, column, text);
  }
  bool outside_list(long row, std::string_view column, std::string_view text) override {
    return m_dw.outside_list(row, column, text);
  }
  bool beyond_range(long, std::string_view column, std::string_view text) override {
    return m_dw.beyond_range(column, text);
  }
  Store store_text(long row, std::string_view column, std::string_view text) override {
    // The engine's current cell moves to the one being written before the store, so code that asks
    // for the current row or column meanwhile finds this cell.
    m_dw.scrolltorow(row);
    m_dw.setcolumn(column);
    return m_dw.store_text(row, column, text) == 1 ? Store::stored : Store::type_error;
  }
  std::any snapshot(long row, std::string_view column) const override {
    return m_dw.snapshot(row, column);
  }
  uint64_t row_key(long row) const override { return m_dw.row_key(row); }
  long row_of_key(uint64_t key) const override { return static_cast<long>(m_dw.row_of_key(key)); }
  // The shown text is turned into its code before the edit limit applies; the other way round, a
  // long shown text could be cut short and no longer match its list entry.
  std::string typed_text(long, std::string_view column, std::string_view text) const override {
    // The shown text of a code stands for the code, as a choice from the
    // list would: the scripts and the store see the code.
    return m_dw.limit_edit_text(column, m_dw.code_of_typed_text(column, text));
  }
  void restore(long row, std::string_view column, const std::any& snapshot) override {
    // The pointer form of any_cast gives null for an empty or foreign snapshot, and the cell is
    // then left as it is.
    if (const auto* s = std::any_cast<dw::DataWindow::CellSnapshot>(&snapshot)) {
      m_dw.restore(row, column, *s);
    }
  }

 private:
  dw::DataWindow& m_dw;
};

class DwControl::Observer : public dw::DataWindowObserver {
 public:
  explicit Observer(DwControl& c) : m_c(c) {}
  int accept_text(dw::DataWindow&) override { return m_c.DataWindowControl::accepttext(); }
  int dberror(dw::DataWindow&, const dw::DbErrorEvent& e) override {
    // A control that is not attached runs no script and answers 0, which leaves the default report
    // on.
    if (!m_c.attached()) return 0;
    EventArgs args{static_cast<long long>(e.code), e.text, static_cast<long long>(e.row),
                   static_cast<long long>(e.buffer)};
    EventResult r = m_c.trigger_event_ref("dberror", args);
    // A script that returns nothing counts as 0; only an exact 1 suppresses the report.
    return r.value_or(0) == 1 ? 1 : 0;
  }
  void report_dberror(dw::DataWindow&, const dw::DbErrorEvent& e) override {
    messagebox(gvar.apptitle, "数据库错误：" + e.text, Icon::stop);
  }
  void row_focus_changed(dw::DataWindow&, int64_t row) override {
    // Sets the control's row alone. DwControl::scrolltorow here would send the engine moving again
    // from inside its own notice.
    m_c.DataWindowControl::setrow(static_cast<long>(row));
  }

 private:
  DwControl& m_c;
};

DwControl::DwControl(std::string name, std::string class_name)
    : DataWindowControl(std::move(name), std::move(class_name)),
      m_dw(std::make_unique<dw::DataWindow>()),
      m_observer(std::make_unique<Observer>(*this)) {
  m_dw->set_observer(m_observer.get());
  set_store(std::make_unique<EngineStore>(*m_dw));
}

// Members go in reverse order, the observer before the engine, so the engine has to forget the
// observer first or it could call a destroyed object.
DwControl::~DwControl() { m_dw->set_observer(nullptr); }

int DwControl::set_dataobject(std::string_view name) {
  dataobject = std::string(name);
  return m_dw->set_dataobject(name);
}

void DwControl::settransobject_sqlca() { m_dw->settransobject(host().sqlca_port); }

int DwControl::setitem(long row, std::string_view column, const dw::Item& value) {
  int rc = m_dw->set_item(row, column, value);
  // Only a write the engine took is noted; after a refused one the edit cycle keeps its state for
  // the cell.
  if (rc == 1) note_script_write(row, column);
  return rc;
}

int DwControl::scrolltorow(long row) {
  int rc = m_dw->scrolltorow(row);
  // The row is read back from the engine, not taken from the argument, so the control follows
  // where the engine really stands.
  DataWindowControl::setrow(static_cast<long>(m_dw->getrow()));
  return rc;
}

std::string DwControl::text_at(long row, std::string_view column) const {
  return string_at(row, column).value_or("");
}

std::optional<std::string> DwControl::string_at(long row, std::string_view column) const {
  const dw::Item v = m_dw->item(row, column);
  if (v.is_null()) return std::nullopt;
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text();
}

}  // namespace fin::host
