// The DataWindow control over the engine; see dw_control.h.
#include "finance/host/framework/dw_control.h"

#include "finance/host/framework/globals.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

namespace {

struct Snapshot {
  dw::Item value;
  dw::RowStatus item_status = dw::RowStatus::NotModified;
  dw::RowStatus row_status = dw::RowStatus::NotModified;
};

}  // namespace

class DwControl::EngineStore : public CellStore {
 public:
  explicit EngineStore(dw::DataWindow& dw) : m_dw(dw) {}

  long row_count() const override { return static_cast<long>(m_dw.rowcount()); }
  bool has_column(std::string_view column) const override {
    return m_dw.layout() != nullptr && m_dw.layout()->column_index(column) >= 0;
  }
  std::string item_text(long row, std::string_view column) const override {
    auto t = m_dw.getitem(row, column).as_text();
    if (!t) return "";
    const dw::Item v = m_dw.getitem(row, column);
    if (v.is_datetime()) return v.dt().to_string();
    return *t;
  }
  std::optional<std::string> validate(long row, std::string_view column,
                                      std::string_view text) override {
    m_dw.scrolltorow(row);
    m_dw.setcolumn(column);
    m_dw.settext(text);
    std::string message;
    bool ok = m_dw.validate_pending(&message);
    m_dw.settext("");
    if (ok) return std::nullopt;
    return message;
  }
  Store store_text(long row, std::string_view column, std::string_view text) override {
    m_dw.scrolltorow(row);
    m_dw.setcolumn(column);
    // A date typed without a time keeps the time of day the cell holds.
    const dw::Item old = m_dw.getitem(row, column);
    dw::Item value = text.empty() ? dw::Item() : dw::Item(std::string(text));
    const int c = m_dw.layout()->column_index(column);
    const dw::ColumnDef& def = m_dw.layout()->columns[static_cast<std::size_t>(c)];
    if (!text.empty() && def.type != dw::ColType::Char) {
      const dw::DateTime* keep = old.is_datetime() ? &old.dt() : nullptr;
      auto converted = dw::convert_to_column(value, def.type, def.scale, keep);
      if (!converted || converted->is_null()) return Store::type_error;
      if (def.type == dw::ColType::Datetime && keep != nullptr &&
          !dw::DateTime::has_time_part(text) && converted->is_datetime()) {
        dw::DateTime d = converted->dt();
        d.hour = keep->hour;
        d.minute = keep->minute;
        d.second = keep->second;
        d.micro = keep->micro;
        value = d;
      } else {
        value = *converted;
      }
    }
    return m_dw.setitem(row, column, value) == 1 ? Store::stored : Store::type_error;
  }
  std::any snapshot(long row, std::string_view column) const override {
    return Snapshot{m_dw.getitem(row, column), m_dw.getitemstatus(row, column, dw::Buffer::Primary),
                    m_dw.getrowstatus(row, dw::Buffer::Primary)};
  }
  void restore(long row, std::string_view column, const std::any& snapshot) override {
    const auto* s = std::any_cast<Snapshot>(&snapshot);
    if (s == nullptr) return;
    m_dw.setitem(row, column, s->value);
    m_dw.setitemstatus(row, column, dw::Buffer::Primary, s->item_status);
    m_dw.setitemstatus(row, "", dw::Buffer::Primary, s->row_status);
  }

 private:
  dw::DataWindow& m_dw;
};

class DwControl::Observer : public dw::DataWindowObserver {
 public:
  explicit Observer(DwControl& c) : m_c(c) {}
  int accept_text(dw::DataWindow&) override { return m_c.DataWindowControl::accepttext(); }
  int dberror(dw::DataWindow&, const dw::DbErrorEvent& e) override {
    m_c.m_last_error = e;
    if (!m_c.attached()) return 0;
    EventArgs args{static_cast<long long>(e.code), e.text, static_cast<long long>(e.row),
                   static_cast<long long>(e.buffer)};
    EventResult r = m_c.trigger_event_ref("dberror", args);
    return r.value_or(0) == 1 ? 1 : 0;
  }
  void report_dberror(dw::DataWindow&, const dw::DbErrorEvent& e) override {
    messagebox(gvar.apptitle, "数据库错误：" + e.text, Icon::stop);
  }
  void row_focus_changed(dw::DataWindow&, int64_t row) override {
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

DwControl::~DwControl() { m_dw->set_observer(nullptr); }

int DwControl::set_dataobject(std::string_view name) {
  dataobject = std::string(name);
  return m_dw->set_dataobject(name);
}

void DwControl::settransobject_sqlca() { m_dw->settransobject(host().sqlca_port); }

int DwControl::setitem(long row, std::string_view column, const dw::Item& value) {
  int rc = m_dw->setitem(row, column, value);
  if (rc == 1) note_script_write(row, column);
  return rc;
}

int DwControl::scrolltorow(long row) {
  int rc = m_dw->scrolltorow(row);
  DataWindowControl::setrow(static_cast<long>(m_dw->getrow()));
  return rc;
}

std::string DwControl::text_at(long row, std::string_view column) const {
  return string_at(row, column).value_or("");
}

std::optional<std::string> DwControl::string_at(long row, std::string_view column) const {
  const dw::Item v = m_dw->getitem(row, column);
  if (v.is_null()) return std::nullopt;
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text();
}

}  // namespace fin::host
