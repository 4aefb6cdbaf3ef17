// The DataWindow core: layouts loaded into a run-time object table, rows in
// three buffers, items and their status, editing, filter, sort, find,
// retrieve, children and shared data.
#include "finance/host/dw/datawindow.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "finance/host/dw/display_format.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/builtins.h"

namespace fin::host::dw {

bool Row::any_modified() const {
  if (modified_low != 0) return true;
  return changes && std::find(changes->modified_high.begin(), changes->modified_high.end(), true) !=
                        changes->modified_high.end();
}

Item DwContext::computed_value(int64_t row, int computed) const {
  // A computed field that names itself, directly or not, gives null.
  if (m_depth > 32) return Item();
  ++m_depth;
  // A group band field evaluates at the first (header) or last (trailer) row
  // of the row's group.
  const ComputeDef& def = m_dw.m_layout->computes[static_cast<size_t>(computed)];
  if (def.group > 0 && row >= 1 && row <= row_count()) {
    auto [first, last] = group_range(row, def.group);
    row = def.band == ComputeBand::GroupHeader ? first : last;
  }
  Item v = m_dw.m_computes[static_cast<size_t>(computed)].evaluate(*this, row);
  --m_depth;
  return v;
}

const Item* DwContext::kept_aggregate(uint64_t id) const {
  const RowStore& store = *m_dw.m_store;
  return store.is_primary(m_view) ? store.kept(id, m_depth) : nullptr;
}

void DwContext::keep_aggregate(uint64_t id, const std::vector<int>& columns, bool any_cell,
                               const Item& value) const {
  const RowStore& store = *m_dw.m_store;
  if (store.is_primary(m_view)) store.keep(id, m_depth, columns, any_cell, value);
}

std::optional<Decimal> DwContext::column_sum(int column) const {
  const RowStore& store = *m_dw.m_store;
  return store.is_primary(m_view) ? store.column_sum(column) : std::nullopt;
}

std::pair<int64_t, int64_t> DwContext::group_range(int64_t row, int level) const {
  // The group is the run of neighbours whose keys at this level and the outer
  // ones equal the row's own; keys are columns or expressions over columns.
  const auto& levels = m_dw.m_group_keys;
  const size_t depth = std::min(static_cast<size_t>(std::max(level, 0)), levels.size());
  std::vector<Item> own;
  for (size_t l = 0; l < depth; ++l)
    for (const Expression& k : levels[l]) own.push_back(k.evaluate(*this, row));
  auto same = [&](int64_t r) {
    size_t i = 0;
    for (size_t l = 0; l < depth; ++l)
      for (const Expression& k : levels[l]) {
        // A plain column key is compared in place, without copying the cell.
        const int c = k.column();
        if (c >= 0 ? !(column_value(r, c) == own[i]) : !(k.evaluate(*this, r) == own[i]))
          return false;
        ++i;
      }
    return true;
  };
  int64_t first = row, last = row;
  while (first > 1 && same(first - 1)) --first;
  while (last < row_count() && same(last + 1)) ++last;
  return {first, last};
}

int DataWindowObserver::accept_text(DataWindow& dw) {
  if (!dw.validate_pending(nullptr)) return -1;
  return dw.store_pending_text();
}

namespace {

// The drop-down DataWindow of a column object as describe answers it.
void list_attrs(RuntimeObject& o, const std::string& object, const std::string& display,
                const std::string& data) {
  o.attrs["dddw.name"] = object;
  o.attrs["dddw.displaycolumn"] = display;
  o.attrs["dddw.datacolumn"] = data;
}

class Resolver : public NameResolver {
 public:
  // `computes`: the layout's computed fields compiled so far, in order.
  Resolver(const LayoutDef& def, const std::vector<Expression>& computes)
      : m_def(def), m_computes(computes) {}
  std::optional<NameRef> resolve(std::string_view name) const override {
    for (size_t i = 0; i < m_def.columns.size(); ++i)
      if (iequals(m_def.columns[i].name, name))
        return NameRef{NameRef::Kind::Column, static_cast<int>(i)};
    for (size_t i = 0; i < m_def.computes.size(); ++i)
      if (iequals(m_def.computes[i].name, name))
        return NameRef{NameRef::Kind::Computed, static_cast<int>(i)};
    return std::nullopt;
  }
  int group_count() const override { return static_cast<int>(m_def.groups.size()); }
  std::optional<std::vector<int>> computed_reads(int index) const override {
    // A band field reads the row at its group's edge: not its own row.
    const auto i = static_cast<size_t>(index);
    std::vector<int> columns;
    if (i >= m_computes.size() || m_def.computes[i].group > 0 ||
        !m_computes[i].row_columns(columns))
      return std::nullopt;
    return columns;
  }

 private:
  const LayoutDef& m_def;
  const std::vector<Expression>& m_computes;
};

// Group keys see the columns only, so that finding a group never needs a
// computed field (which may itself ask for a group).
class ColumnResolver : public NameResolver {
 public:
  explicit ColumnResolver(const LayoutDef& def) : m_def(def) {}
  std::optional<NameRef> resolve(std::string_view name) const override {
    int c = m_def.column_index(name);
    if (c < 0) return std::nullopt;
    return NameRef{NameRef::Kind::Column, c};
  }

 private:
  const LayoutDef& m_def;
};

Item initial_value(const ColumnDef& c, std::string_view text) {
  if (text.empty()) return Item();
  auto v = convert_to_column(Item(std::string(text)), c.type, c.scale);
  return v ? *v : Item();
}

}  // namespace

DataWindow::DataWindow() : m_store(std::make_shared<RowStore>()) {}

DataWindow::~DataWindow() { detach_sharing(); }

std::optional<Expression> DataWindow::compile(std::string_view text, std::string* error) const {
  if (!m_layout) {
    if (error) *error = "no DataWindow object";
    return std::nullopt;
  }
  return Expression::compile(text, Resolver(*m_layout, m_computes), error);
}

// ------------------------------------------------------------ object and layout

int DataWindow::set_dataobject(std::string_view name) {
  std::string lower = lower_ascii(name);
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".psr") == 0)
    return load_report(std::string(name));
  const LayoutDef* def = LayoutRegistry::find(name);
  if (!def) return -1;
  m_dataobject = std::string(name);
  load_layout(def);
  if (def->brings_one_row) insertrow(0);
  return 1;
}

void DataWindow::load_layout(const LayoutDef* def) {
  detach_sharing();
  m_store = std::make_shared<RowStore>();
  m_layout = def;
  m_port = nullptr;
  m_children.clear();
  m_filter.reset();
  m_filter_test.reset();
  m_filter_text.clear();
  m_sort.clear();
  m_sort_text.clear();
  m_current_row = 0;
  m_current_col = -1;
  m_edit_pending = false;
  m_edit_text.clear();
  m_readonly = false;
  m_color.clear();
  m_last_args.clear();
  m_retrieved_once = false;

  m_expressions.clear();
  m_equality_generation = 0;
  m_computes.clear();
  Resolver names(*def, m_computes);
  for (const ComputeDef& c : def->computes) {
    auto e = Expression::compile(c.expression, names);
    // A layout is program data: a broken expression is a programming error,
    // but a release build shows null rather than stopping.
    assert(e && "computed field expression does not compile");
    m_computes.push_back(e ? *e : Expression());
  }
  m_group_keys.clear();
  ColumnResolver key_names(*def);
  for (const GroupDef& g : def->groups) {
    std::vector<Expression> keys;
    for (const std::string& k : g.keys) {
      auto e = Expression::compile(k, key_names);
      assert(e && "group key does not compile");
      if (e) keys.push_back(*e);
    }
    m_group_keys.push_back(std::move(keys));
  }
  for ([[maybe_unused]] const ComputeDef& c : def->computes)
    assert((c.band == ComputeBand::GroupHeader || c.band == ComputeBand::GroupTrailer) ==
               (c.group >= 1 && c.group <= static_cast<int>(def->groups.size())) &&
           "group band field without a declared group level");
  m_initial.clear();
  for (const ColumnDef& c : def->columns) m_initial.push_back(initial_value(c, c.initial));

  m_objects.clear();
  auto add = [&](std::unique_ptr<RuntimeObject> o) {
    o->initial = o->attrs;
    m_objects.push_back(std::move(o));
  };
  auto make_column = [&](size_t i) {
    const ColumnDef& c = def->columns[i];
    auto o = std::make_unique<RuntimeObject>();
    o->name = c.name;
    o->kind = ObjectKind::Column;
    o->index = static_cast<int>(i);
    o->attrs["tabsequence"] = std::to_string(c.tab_order);
    o->attrs["visible"] = c.visible ? "1" : "0";
    if (!c.initial.empty()) o->attrs["initial"] = c.initial;
    o->attrs["format"] = c.format.empty() ? "[general]" : c.format;
    o->attrs["width"] = std::to_string(c.shown_width());
    o->attrs["name"] = c.name;
    o->attrs["type"] = "column";
    o->attrs["band"] = "detail";
    o->attrs["validation"] = c.validation;
    o->attrs["validationmsg"] = c.validation_msg;
    o->attrs["protect"] = c.protect.empty() ? "0" : c.protect;
    o->attrs["edit.limit"] = std::to_string(c.edit_limit);
    if (!c.edit_mask.empty()) o->attrs["editmask.mask"] = c.edit_mask;
    o->attrs["id"] = std::to_string(i + 1);
    if (c.edit == EditStyle::DropDownDw) list_attrs(*o, c.dddw_object, c.dddw_display, c.dddw_data);
    return o;
  };
  // A second display: a column object over the result column it shows,
  // never entered.
  auto make_display = [&](size_t i) {
    const DisplayDef& d = def->displays[i];
    const int c = def->column_index(d.column);
    assert(c >= 0 && "second display of a column the layout lacks");
    auto o = std::make_unique<RuntimeObject>();
    o->name = d.name;
    o->kind = ObjectKind::Column;
    o->index = c;
    o->attrs["tabsequence"] = "0";
    o->attrs["visible"] = "1";
    o->attrs["format"] = "[general]";
    o->attrs["width"] = std::to_string(def->columns[static_cast<size_t>(c)].shown_width());
    o->attrs["name"] = d.name;
    o->attrs["type"] = "column";
    o->attrs["band"] = "detail";
    o->attrs["protect"] = "0";
    o->attrs["id"] = std::to_string(c + 1);
    list_attrs(*o, d.dddw_object, d.dddw_display, d.dddw_data);
    return o;
  };
  auto make_compute = [&](size_t i) {
    const ComputeDef& c = def->computes[i];
    auto o = std::make_unique<RuntimeObject>();
    o->name = c.name;
    o->kind = ObjectKind::Compute;
    o->index = static_cast<int>(i);
    o->attrs["visible"] = "1";
    o->attrs["format"] = c.format.empty() ? "[general]" : c.format;
    o->attrs["width"] = std::to_string(kComputeWidth);
    o->attrs["expression"] = c.expression;
    o->attrs["type"] = "compute";
    o->attrs["name"] = c.name;
    o->attrs["band"] = c.band == ComputeBand::Detail ? "detail"
                       : c.band == ComputeBand::Summary
                           ? "summary"
                           : (c.band == ComputeBand::GroupHeader ? "header." : "trailer.") +
                                 std::to_string(c.group);
    return o;
  };
  auto make_other = [&](const ObjectDef& d) {
    auto o = std::make_unique<RuntimeObject>();
    o->name = d.name;
    o->kind = d.kind;
    o->type = d.type;
    o->attrs["visible"] = d.visible ? "1" : "0";
    o->attrs["name"] = d.name;
    o->attrs["type"] = d.kind == ObjectKind::Text     ? "text"
                       : d.kind == ObjectKind::Button ? "button"
                                                      : d.type;
    if (d.kind == ObjectKind::Text || d.kind == ObjectKind::Button) o->attrs["text"] = d.text;
    if (!d.tag.empty()) o->attrs["tag"] = d.tag;
    return o;
  };
  if (!def->object_order.empty()) {
    for (const std::string& n : def->object_order) {
      if (int c = def->column_index(n); c >= 0) {
        add(make_column(static_cast<size_t>(c)));
        continue;
      }
      if (int d = def->display_index(n); d >= 0) {
        add(make_display(static_cast<size_t>(d)));
        continue;
      }
      bool done = false;
      for (size_t i = 0; i < def->computes.size() && !done; ++i)
        if (iequals(def->computes[i].name, n)) add(make_compute(i)), done = true;
      for (size_t i = 0; i < def->objects.size() && !done; ++i)
        if (iequals(def->objects[i].name, n)) add(make_other(def->objects[i])), done = true;
    }
  } else {
    for (size_t i = 0; i < def->columns.size(); ++i) add(make_column(i));
    for (size_t i = 0; i < def->displays.size(); ++i) add(make_display(i));
    for (size_t i = 0; i < def->computes.size(); ++i) add(make_compute(i));
    for (const ObjectDef& d : def->objects) add(make_other(d));
  }
  for (size_t i = 0; i < def->columns.size(); ++i)
    if (def->columns[i].tab_order > 0) {
      m_current_col = static_cast<int>(i);
      break;
    }
}

RuntimeObject* DataWindow::find_object(std::string_view name) {
  for (auto& o : m_objects)
    if (iequals(o->name, name)) return o.get();
  return nullptr;
}

const RuntimeObject* DataWindow::find_object(std::string_view name) const {
  for (auto& o : m_objects)
    if (iequals(o->name, name)) return o.get();
  return nullptr;
}

std::optional<ObjectKind> DataWindow::object_kind(std::string_view name) const {
  const RuntimeObject* o = find_object(name);
  if (!o) return std::nullopt;
  return o->kind;
}

int DataWindow::column_index(std::string_view name) const {
  return m_layout ? m_layout->column_index(name) : -1;
}

int DataWindow::compute_index(std::string_view name) const {
  if (!m_layout) return -1;
  for (size_t i = 0; i < m_layout->computes.size(); ++i)
    if (iequals(m_layout->computes[i].name, name)) return static_cast<int>(i);
  return -1;
}

// ------------------------------------------------------------ rows

uint32_t DataWindow::row_id(int64_t row, Buffer buffer) const {
  if (buffer == Buffer::Primary) return m_store->primary_id(row);
  const auto& b = m_store->view(buffer);
  if (row < 1 || row > static_cast<int64_t>(b.size())) return kNoRow;
  return b[static_cast<size_t>(row - 1)];
}

uint64_t DataWindow::row_key(int64_t row) const {
  const uint32_t id = row_id(row, Buffer::Primary);
  return id == kNoRow ? 0 : m_store->row(id).seq();
}

int64_t DataWindow::row_of_key(uint64_t key) const {
  if (key == 0) return 0;
  const auto& p = m_store->view(Buffer::Primary);
  for (size_t i = 0; i < p.size(); ++i)
    if (m_store->row(p[i]).seq() == key) return static_cast<int64_t>(i + 1);
  return 0;
}

int64_t DataWindow::rowcount() const { return m_store->primary_count(); }
int64_t DataWindow::filteredcount() const {
  return static_cast<int64_t>(m_store->view(Buffer::Filter).size());
}
int64_t DataWindow::deletedcount() const {
  return static_cast<int64_t>(m_store->view(Buffer::Delete).size());
}
int64_t DataWindow::modifiedcount() const {
  int64_t n = 0;
  for (Buffer b : {Buffer::Primary, Buffer::Filter})
    for (uint32_t id : m_store->view(b)) {
      RowStatus s = m_store->row(id).status;
      if (s == RowStatus::NewModified || s == RowStatus::DataModified) ++n;
    }
  return n;
}

int64_t DataWindow::getrow() const {
  // Shared rows may have changed under this DataWindow.
  int64_t n = rowcount();
  if (n == 0) return 0;
  return std::clamp<int64_t>(m_current_row, 1, n);
}

void DataWindow::set_current_row(int64_t row) {
  if (row == m_current_row) return;
  m_current_row = row;
  if (m_observer) m_observer->row_focus_changed(*this, row);
}

void DataWindow::clamp_current_row() {
  int64_t n = rowcount();
  set_current_row(n == 0 ? 0 : std::clamp<int64_t>(m_current_row, 1, n));
}

int DataWindow::scrolltorow(int64_t row) {
  int64_t n = rowcount();
  if (n == 0 || row < 1) return -1;
  set_current_row(std::min(row, n));
  return 1;
}

int DataWindow::selectrow(int64_t row, bool select) {
  if (row == 0) {
    for (uint32_t id : m_store->view(Buffer::Primary)) m_store->row(id).selected = select;
    return 1;
  }
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  m_store->row(id).selected = select;
  return 1;
}

bool DataWindow::isselected(int64_t row) const {
  uint32_t id = row_id(row, Buffer::Primary);
  return id != kNoRow && m_store->row(id).selected;
}

int64_t DataWindow::insertrow(int64_t before) {
  if (!m_layout) return -1;
  const int64_t count = m_store->primary_count();
  if (before < 0 || before > count) return -1;
  uint32_t id = m_store->alloc(m_store->inserted_cells(m_initial),
                               next_status(RowStatus::New, RowEvent::Inserted));
  if (before == 0) {
    m_store->append_primary(id);
  } else {
    auto& p = m_store->buf(Buffer::Primary);
    p.insert(p.begin() + (before - 1), id);
  }
  if (count == 0) set_current_row(1);
  return before == 0 ? count + 1 : before;
}

int DataWindow::deleterow(int64_t row) {
  if (row == 0) row = getrow();
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  m_store->erase_primary(row);
  Row& r = m_store->row(id);
  // A row that never came from the database is dropped: there is nothing to delete.
  if (r.status == RowStatus::New || r.status == RowStatus::NewModified)
    m_store->release(id);
  else
    m_store->buf(Buffer::Delete).push_back(id);
  clamp_current_row();
  return 1;
}

int DataWindow::reset() {
  m_store->clear();
  m_edit_pending = false;
  set_current_row(0);
  return 1;
}

int DataWindow::rowsdiscard(int64_t first, int64_t last, Buffer buffer) {
  auto& b = m_store->buf(buffer);
  if (first < 1 || last < first || last > static_cast<int64_t>(b.size())) return -1;
  for (int64_t r = first; r <= last; ++r) m_store->release(b[static_cast<size_t>(r - 1)]);
  b.erase(b.begin() + (first - 1), b.begin() + last);
  clamp_current_row();
  return 1;
}

int64_t DataWindow::retrieve(const std::vector<Value>& args) {
  if (!m_layout || !m_port || m_layout->external()) return -1;
  std::vector<Value> use = args;
  if (use.empty() && !m_layout->args.empty()) use = m_last_args;
  SqlParams params;
  for (size_t i = 0; i < m_layout->args.size(); ++i) {
    const ArgDef& a = m_layout->args[i];
    Item v = i < use.size() ? from_value(use[i]) : Item();
    auto c = convert_to_column(v, a.type, Decimal::kMaxScale);
    params.emplace_back(a.name, c ? *c : v);
  }
  std::vector<CellType> types;
  types.reserve(m_layout->columns.size());
  for (const ColumnDef& col : m_layout->columns) types.push_back({col.type, col.scale});
  FetchedCells fetched;
  fetched.blocks = m_store->spare_blocks();
  if (!m_port->select(m_layout->select, params, types, fetched)) {
    m_store->keep_spare(std::move(fetched.blocks));
    DbError err = m_port->last_error();
    report_db_error({err.code, err.text, m_layout->select, Buffer::Primary, 0});
    return -1;
  }
  m_last_args = use;
  m_retrieved_once = true;
  m_store->clear();
  m_edit_pending = false;
  const RowStatus status = next_status(RowStatus::New, RowEvent::Retrieved);
  if (types.empty()) {
    // No column to read into: the rows have no cells.
    for (size_t k = 0; k < fetched.rows; ++k)
      m_store->append_primary(m_store->alloc(Cells(), status));
    m_store->keep_spare(std::move(fetched.blocks));
  } else {
    m_store->add_fetched(std::move(fetched), status);
  }
  // The filter and sort in force apply to the new rows; the count is what
  // the primary buffer shows.
  if (m_filter) filter();
  if (!m_sort.empty()) sort();
  const int64_t count = m_store->primary_count();
  m_current_row = -1;
  set_current_row(count == 0 ? 0 : 1);
  return count;
}

void DataWindow::report_db_error(const DbErrorEvent& e) {
  if (!m_observer) return;
  if (m_observer->dberror(*this, e) == 1) return;
  m_observer->report_dberror(*this, e);
}

// ------------------------------------------------------------ items

Item DataWindow::compute_value(int64_t row, int compute) const {
  DwContext ctx(*this, m_store->view(Buffer::Primary));
  return ctx.computed_value(row, compute);
}

int DwContext::break_level(int64_t row) const {
  if (row >= row_count()) return 1;
  const auto& levels = m_dw.m_group_keys;
  for (size_t l = 0; l < levels.size(); ++l)
    for (const Expression& k : levels[l]) {
      const int c = k.column();
      if (c >= 0 ? !(column_value(row, c) == column_value(row + 1, c))
                 : !(k.evaluate(*this, row) == k.evaluate(*this, row + 1)))
        return static_cast<int>(l) + 1;
    }
  return static_cast<int>(levels.size()) + 1;
}

int DataWindow::group_count() const {
  return m_layout ? static_cast<int>(m_layout->groups.size()) : 0;
}

std::pair<int64_t, int64_t> DataWindow::group_rows(int64_t row, int level) const {
  if (row < 1 || row > rowcount() || level < 1 || level > group_count()) return {0, 0};
  DwContext ctx(*this, m_store->view(Buffer::Primary));
  return ctx.group_range(row, level);
}

Item DataWindow::item(int64_t row, std::string_view column, Buffer buffer, bool original) const {
  int c = column_index(column);
  if (c >= 0) return item(row, c + 1, buffer, original);
  if (int d = m_layout ? m_layout->display_index(column) : -1; d >= 0) {
    return item(row, m_layout->displays[static_cast<size_t>(d)].column, buffer, original);
  }
  if (int k = compute_index(column); k >= 0) {
    if (buffer != Buffer::Primary || row_id(row, buffer) == kNoRow) return Item();
    return compute_value(row, k);
  }
  const RuntimeObject* o = find_object(column);
  if (o && o->kind == ObjectKind::Text) return Item(o->attrs.at("text"));
  if (o) return Item();
  throw ScriptError("DataWindow column not found: " + std::string(column));
}

Item DataWindow::item(int64_t row, int column, Buffer buffer, bool original) const {
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size()))
    throw ScriptError("DataWindow column number out of range: " + std::to_string(column));
  uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return Item();
  const Row& r = m_store->row(id);
  return original ? r.original_value(column - 1) : r.cell(column - 1);
}

namespace {
Value as_string_value(const Item& v) {
  auto t = v.as_text();
  return t ? Value(*t) : Value::null(Kind::String);
}
Value as_number_value(const Item& v) {
  std::optional<double> d;
  if (v.is_string()) {
    if (auto x = Decimal::parse(v.str())) d = x->to_double();
  } else {
    d = v.as_double();
  }
  return d ? Value(*d) : Value::null(Kind::Double);
}
Value as_decimal_value(const Item& v) {
  std::optional<Decimal> d = v.is_string() ? Decimal::parse(v.str()) : v.as_decimal();
  return d ? to_value(Item(*d)) : Value::null(Kind::Decimal);
}
Value as_datetime_value(const Item& v) {
  if (v.is_datetime()) return to_value(v);
  if (v.is_string())
    if (auto d = DateTime::parse(v.str())) return to_value(Item(*d));
  return Value::null(Kind::DateTime);
}
}  // namespace

ColType DataWindow::value_type(std::string_view column) const {
  int c = column_index(column);
  return c >= 0 ? m_layout->columns[static_cast<size_t>(c)].type : ColType::Char;
}

Value DataWindow::getitem(int64_t row, std::string_view column, Buffer b, bool original) const {
  Item v = item(row, column, b, original);
  int c = column_index(column);
  return c >= 0 ? to_value(v, m_layout->columns[static_cast<size_t>(c)].type) : to_value(v);
}
Value DataWindow::getitemstring(int64_t row, std::string_view c, Buffer b) const {
  return as_string_value(item(row, c, b));
}
Value DataWindow::getitemnumber(int64_t row, std::string_view c, Buffer b) const {
  return as_number_value(item(row, c, b));
}
Value DataWindow::getitemdecimal(int64_t row, std::string_view c, Buffer b) const {
  return as_decimal_value(item(row, c, b));
}
Value DataWindow::getitemdatetime(int64_t row, std::string_view c, Buffer b) const {
  return as_datetime_value(item(row, c, b));
}
Value DataWindow::getitemstring(int64_t row, int c) const { return as_string_value(item(row, c)); }
Value DataWindow::getitemnumber(int64_t row, int c) const { return as_number_value(item(row, c)); }
Value DataWindow::getitemdecimal(int64_t row, int c) const {
  return as_decimal_value(item(row, c));
}
int DataWindow::setitem(int64_t row, std::string_view column, const Value& value) {
  const int c = column_index(column);
  if (c < 0) return set_item(row, column, from_value(value));
  return store_value(row, c, value);
}
int DataWindow::setitem(int64_t row, int column, const Value& value) {
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size())) return -1;
  return store_value(row, column - 1, value);
}

namespace {

// A row a generation fills: inserted, with nothing cached about the rows
// (sums, indexes, aggregates) and no identity waiting from a save. Its cell
// is stored with no original value to keep and no cache to invalidate.
bool being_filled(const Row& r, const RowStore& store) {
  return (r.status == RowStatus::New || r.status == RowStatus::NewModified) &&
         store.keeps_nothing() && store.pending_identity.empty();
}
// What put_cell() does to such a row after the cell.
void filled(Row& r, int column) {
  r.set_modified(column, true);
  r.status = RowStatus::NewModified;
}

}  // namespace

int DataWindow::store_value(int64_t row, int column, const Value& value) {
  const uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  // Generations set a dozen cells a line from the values they fetched: the
  // cell is made once, of the column's kind, and moved into place, with
  // none of put_cell()'s bookkeeping while a generation fills a line it
  // inserted.
  const ColumnDef& col = m_layout->columns[static_cast<size_t>(column)];
  if (Item cell; cell_of_column_kind(value, col.type, col.scale, cell)) {
    if (Row& r = m_store->row(id); being_filled(r, *m_store)) {
      m_store->set_cell(id, column, std::move(cell));
      filled(r, column);
      return 1;
    }
    return put_cell(id, column, std::move(cell));
  }
  return store_item(id, column, from_value(value), false);
}

namespace {
// Whether a value is already of the column's kind (and within its places):
// it is then stored as it is, which is what the conversion would give.
bool of_column_kind(const ColumnDef& col, const Item& value) {
  switch (col.type) {
    case ColType::Char:
      return value.is_string();
    case ColType::Decimal:
      return value.is_decimal() && value.dec().scale() <= col.scale;
    case ColType::Long:
      return value.is_long();
    case ColType::Datetime:
      return value.is_datetime();
    case ColType::Date:
      break;
  }
  return false;
}
}  // namespace

int DataWindow::store_item(uint32_t id, int column, const Item& value, bool keep_time) {
  const ColumnDef& col = m_layout->columns[static_cast<size_t>(column)];
  const Item& old = m_store->row(id).cell(column);
  if (of_column_kind(col, value)) return put_cell(id, column, value);
  const DateTime* keep = keep_time && old.is_datetime() ? &old.dt() : nullptr;
  std::optional<Item> v = convert_to_column(value, col.type, col.scale, keep);
  if (!v) return -1;
  return put_cell(id, column, std::move(*v));
}

template <class V>
int DataWindow::put_cell(uint32_t id, int column, V&& value) {
  Row& r = m_store->row(id);
  if (r.status == RowStatus::NotModified || r.status == RowStatus::DataModified) r.keep_original();
  m_store->set_cell(id, column, std::forward<V>(value));
  r.set_modified(column, true);
  // A row already modified stays as it is.
  if (r.status != RowStatus::NewModified && r.status != RowStatus::DataModified)
    r.status = next_status(r.status, RowEvent::ItemSet);
  // Identity values read back by an earlier update belong to that update only.
  if (!m_store->pending_identity.empty()) m_store->drop_pending_identity(id);
  return 1;
}

int DataWindow::set_item(int64_t row, std::string_view column, const Item& value) {
  int c = column_index(column);
  if (c >= 0) return set_item(row, c + 1, value);
  RuntimeObject* o = find_object(column);
  if (o && o->kind == ObjectKind::Text) {
    auto t = value.as_text();
    o->attrs["text"] = t ? *t : std::string();
    return 1;
  }
  return -1;
}

int DataWindow::set_item(int64_t row, int column, const Item& value) {
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size())) return -1;
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  return store_item(id, column - 1, value, false);
}

int DataWindow::set_item(int64_t row, int column, Item&& value) {
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size())) return -1;
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  if (of_column_kind(m_layout->columns[static_cast<size_t>(column - 1)], value)) {
    if (Row& r = m_store->row(id); being_filled(r, *m_store)) {
      m_store->set_cell(id, column - 1, std::move(value));
      filled(r, column - 1);
      return 1;
    }
    return put_cell(id, column - 1, std::move(value));
  }
  return store_item(id, column - 1, value, false);
}

RowStatus DataWindow::getrowstatus(int64_t row, Buffer buffer) const {
  uint32_t id = row_id(row, buffer);
  return id == kNoRow ? RowStatus::NotModified : m_store->row(id).status;
}

RowStatus DataWindow::getitemstatus(int64_t row, std::string_view column, Buffer buffer) const {
  uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return RowStatus::NotModified;
  const Row& r = m_store->row(id);
  if (column.empty() || column == "0") return r.status;
  int c = column_index(column);
  if (c < 0) return RowStatus::NotModified;
  bool mod = r.item_modified(c);
  return mod ? RowStatus::DataModified : RowStatus::NotModified;
}

int DataWindow::setitemstatus(int64_t row, std::string_view column, Buffer buffer,
                              RowStatus status) {
  uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return -1;
  Row& r = m_store->row(id);
  if (column.empty() || column == "0") {
    switch (status) {
      case RowStatus::NotModified:
        r.clear_changes();
        r.status = next_status(r.status, RowEvent::ForceNotModified);
        break;
      case RowStatus::DataModified:
        r.status = next_status(r.status, RowEvent::ForceDataModified);
        break;
      case RowStatus::New:
        r.clear_modified();
        r.status = next_status(r.status, RowEvent::ForceNew);
        break;
      case RowStatus::NewModified:
        r.status = next_status(r.status, RowEvent::ForceNewModified);
        break;
    }
    return 1;
  }
  int c = column_index(column);
  if (c < 0) return -1;
  if (status == RowStatus::NotModified) {
    r.set_modified(c, false);
    if (!r.any_modified()) r.status = next_status(r.status, RowEvent::ItemsCleared);
    return 1;
  }
  if (status == RowStatus::DataModified) {
    if (r.status == RowStatus::NotModified) r.keep_original();
    r.set_modified(c, true);
    r.status = next_status(r.status, RowEvent::ItemSet);
    return 1;
  }
  return -1;
}

Value DataWindow::object_get(std::string_view name, int64_t row) const {
  return getitem(row, name);
}

void DataWindow::object_set(std::string_view name, int64_t row, const Value& value) {
  int c = column_index(name);
  const RuntimeObject* o = find_object(name);
  if (c < 0 && !(o && o->kind == ObjectKind::Text))
    throw ScriptError("DataWindow column not found: " + std::string(name));
  if (setitem(row, name, value) != 1)
    throw ScriptError("DataWindow row or value not valid: " + std::string(name));
}

std::string DataWindow::object_text(std::string_view name) const {
  const RuntimeObject* o = find_object(name);
  if (!o || !o->attrs.count("text"))
    throw ScriptError("DataWindow object has no text: " + std::string(name));
  return o->attrs.at("text");
}

int DataWindow::set_object_text(std::string_view name, std::string_view text) {
  RuntimeObject* o = find_object(name);
  if (!o || !o->attrs.count("text")) return -1;
  o->attrs["text"] = std::string(text);
  return 1;
}

// ------------------------------------------------------------ editing

int DataWindow::settext(std::string_view text) {
  if (getrow() == 0 || m_current_col < 0) return -1;
  m_edit_text = std::string(text);
  m_edit_pending = true;
  return 1;
}

std::string DataWindow::gettext() const {
  if (m_edit_pending) return m_edit_text;
  if (getrow() == 0 || m_current_col < 0) return std::string();
  auto t = item(getrow(), m_current_col + 1).as_text();
  return t ? *t : std::string();
}

int DataWindow::accepttext() {
  if (!m_edit_pending) return 1;
  if (m_observer) return m_observer->accept_text(*this);
  DataWindowObserver defaults;
  return defaults.accept_text(*this);
}

bool DataWindow::validate_pending(std::string* message) const {
  if (!m_layout || m_current_col < 0 || getrow() == 0) return true;
  auto msg = validate_text(getrow(), m_layout->columns[static_cast<size_t>(m_current_col)].name,
                           m_edit_pending ? m_edit_text : gettext());
  if (msg && message) *message = *msg;
  return !msg;
}

std::optional<std::string> DataWindow::validate_text(int64_t row, std::string_view column,
                                                     std::string_view text) const {
  const RuntimeObject* o = find_object(column);
  if (!o || o->kind != ObjectKind::Column || row_id(row, Buffer::Primary) == kNoRow)
    return std::nullopt;
  const std::string& rule = o->attrs.at("validation");
  if (rule.empty()) return std::nullopt;
  const CachedExpression* e = cached(rule);
  if (!e) return std::nullopt;
  std::string pending(text);
  DwContext ctx(*this, m_store->view(Buffer::Primary), &pending);
  if (e->expression.is_true(ctx, row)) return std::nullopt;
  return o->attrs.at("validationmsg");
}

std::string DataWindow::item_text(int64_t row, std::string_view column) const {
  auto t = item(row, column).as_text();
  return t ? *t : std::string();
}

std::string DataWindow::display_text(int64_t row, std::string_view name) const {
  if (m_layout && m_layout->display_index(name) >= 0) return shown_text(row, name);
  const RuntimeObject* o = find_object(name);
  if (!o || (o->kind != ObjectKind::Column && o->kind != ObjectKind::Compute)) return std::string();
  Item v = item(row, name);
  // A code table shows the display text of its data value.
  if (o->kind == ObjectKind::Column && !v.is_null()) {
    const ColumnDef& c = m_layout->columns[static_cast<size_t>(o->index)];
    if (c.edit == EditStyle::CodeTable) {
      std::string data = *v.as_text();
      for (const auto& [display, value] : c.code_table)
        if (value == data) return display;
    }
  }
  auto it = o->attrs.find("format");
  const std::string_view format = it == o->attrs.end() ? std::string_view() : it->second;
  return o->kind == ObjectKind::Compute ? format_figure(v, format) : format_value(v, format);
}

int DataWindow::store_pending_text() {
  if (!m_edit_pending) return 1;
  if (getrow() == 0 || m_current_col < 0) return -1;
  if (store_text(getrow(), m_layout->columns[static_cast<size_t>(m_current_col)].name,
                 m_edit_text) != 1)
    return -1;
  m_edit_pending = false;
  m_edit_text.clear();
  return 1;
}

bool DataWindow::outside_list(int64_t row, std::string_view column, std::string_view text) {
  const int ci = column_index(column);
  if (ci < 0 || row_id(row, Buffer::Primary) == kNoRow) return false;
  const ColumnDef& c = m_layout->columns[static_cast<size_t>(ci)];
  DataWindow* child = nullptr;
  return !list_takes(c, text, list_row(c, text, child));
}

bool DataWindow::beyond_range(std::string_view column, std::string_view text) const {
  const int ci = column_index(column);
  if (ci < 0) return false;
  const ColumnDef& c = m_layout->columns[static_cast<size_t>(ci)];
  if (c.type != ColType::Decimal || !fin::host::isnumber(Value(std::string(text))).as_boolean())
    return false;
  // A number too large for the engine's decimal at all is beyond any column.
  const std::optional<Decimal> d = Decimal::parse(text);
  return !d || !d->fits(c.kept_integer_digits(), c.scale);
}

std::string DataWindow::limit_edit_text(std::string_view column, std::string_view text) const {
  const RuntimeObject* o = find_object(column);
  if (o == nullptr) return std::string(text);
  auto it = o->attrs.find("edit.limit");
  const int limit = it == o->attrs.end() ? 0 : std::atoi(it->second.c_str());
  if (limit <= 0 || cp936_length(text) <= static_cast<size_t>(limit)) return std::string(text);
  std::string out;
  size_t bytes = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::string_view ch = text.substr(i, len);
    if (bytes + cp936_length(ch) > static_cast<size_t>(limit)) break;
    out.append(ch);
    bytes += cp936_length(ch);
    i += len;
  }
  return out;
}

int DataWindow::store_text(int64_t row, std::string_view column, std::string_view text_in) {
  int ci = column_index(column);
  uint32_t id = row_id(row, Buffer::Primary);
  if (ci < 0 || id == kNoRow) return -1;
  const ColumnDef& c = m_layout->columns[static_cast<size_t>(ci)];
  std::string text(text_in);
  Item value(text);
  if (c.type != ColType::Char) {
    bool blank = text.find_first_not_of(' ') == std::string::npos;
    if (blank) {
      value = Item();
    } else if (c.type == ColType::Datetime || c.type == ColType::Date) {
      if (!DateTime::parse(text)) return -1;
    } else {
      const std::optional<Decimal> d = Decimal::parse(text);
      if (!d || (c.type == ColType::Decimal && !d->fits(c.kept_integer_digits(), c.scale)))
        return -1;
    }
  }
  // On a drop-down list a typed value must be one of the list's codes (unless
  // the list allows editing), and the list's current row follows it.
  DataWindow* child = nullptr;
  const int64_t match = list_row(c, text, child);
  if (!list_takes(c, text, match)) return -1;
  bool keep_time = c.type == ColType::Datetime && c.edit_mask == "yyyy-mm-dd";
  if (store_item(id, ci, value, keep_time) != 1) return -1;
  if (match > 0) child->scrolltorow(match);
  return 1;
}

int64_t DataWindow::list_row(const ColumnDef& c, std::string_view text, DataWindow*& child) {
  child = nullptr;
  if (c.edit != EditStyle::DropDownDw || text.empty() || getchild(c.name, child) != 1 ||
      child->rowcount() < 1) {
    return -1;
  }
  const int dc = child->column_index(c.dddw_data);
  for (int64_t r = 1; dc >= 0 && r <= child->rowcount(); ++r) {
    auto t = child->item(r, dc + 1).as_text();
    if (t && *t == text) return r;
  }
  return 0;
}

int DataWindow::follow_list(std::string_view column, std::string_view text) {
  const int ci = column_index(column);
  if (ci < 0) return 1;
  const ColumnDef& c = m_layout->columns[static_cast<size_t>(ci)];
  DataWindow* child = nullptr;
  const int64_t match = list_row(c, text, child);
  if (match > 0) child->scrolltorow(match);
  return list_takes(c, text, match) ? 1 : -1;
}

bool DataWindow::list_takes(const ColumnDef& c, std::string_view text, int64_t match) {
  // A code table's list offers its data values and nothing else; an empty
  // text is the empty value, as on a drop-down list.
  if (c.edit == EditStyle::CodeTable && !c.code_table.empty() && !text.empty()) {
    const std::optional<Decimal> number =
        c.type == ColType::Char ? std::nullopt : Decimal::parse(text);
    for (const auto& entry : c.code_table) {
      if (c.type == ColType::Char ? entry.second == text
                                  : number && Decimal::parse(entry.second) == number)
        return true;
    }
    return false;
  }
  return match != 0 || c.dddw_allow_edit ||
         std::find(c.dddw_free_codes.begin(), c.dddw_free_codes.end(), text) !=
             c.dddw_free_codes.end();
}

DataWindow::CellSnapshot DataWindow::snapshot(int64_t row, std::string_view column) const {
  CellSnapshot s;
  int c = column_index(column);
  uint32_t id = row_id(row, Buffer::Primary);
  if (c < 0 || id == kNoRow) return s;
  const Row& r = m_store->row(id);
  s.value = r.cell(c);
  s.item_modified = r.item_modified(c);
  s.status = r.status;
  s.had_original = r.has_original();
  s.original = r.original_value(c);
  return s;
}

void DataWindow::restore(int64_t row, std::string_view column, const CellSnapshot& s) {
  int c = column_index(column);
  uint32_t id = row_id(row, Buffer::Primary);
  if (c < 0 || id == kNoRow) return;
  m_store->set_cell(id, c, s.value);
  Row& r = m_store->row(id);
  r.set_modified(c, s.item_modified);
  if (!s.had_original && !r.any_modified() && r.changes) r.changes->original.clear();
  r.status = s.status;
}

int DataWindow::setcolumn(std::string_view column) {
  int c = column_index(column);
  if (c < 0) return -1;
  return setcolumn(c + 1);
}

int DataWindow::setcolumn(int column) {
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size())) return -1;
  if (taborder(m_layout->columns[static_cast<size_t>(column - 1)].name) <= 0) return -1;
  m_current_col = column - 1;
  return 1;
}

std::string DataWindow::getcolumnname() const {
  if (!m_layout || m_current_col < 0) return std::string();
  return m_layout->columns[static_cast<size_t>(m_current_col)].name;
}

int DataWindow::settaborder(std::string_view column, int order) {
  if (column_index(column) < 0 || order < 0) return -1;
  find_object(column)->attrs["tabsequence"] = std::to_string(order);
  return 1;
}

int DataWindow::taborder(std::string_view column) const {
  const RuntimeObject* o = find_object(column);
  if (!o || o->kind != ObjectKind::Column) return -1;
  return std::atoi(o->attrs.at("tabsequence").c_str());
}

bool DataWindow::readonly() const { return m_readonly; }

bool DataWindow::protected_at(int64_t row, std::string_view column) const {
  if (m_readonly || taborder(column) <= 0) return true;
  const RuntimeObject* o = find_object(column);
  const std::string& p = o->attrs.at("protect");
  if (p.empty() || p == "0") return false;
  if (p == "1") return true;
  const CachedExpression* e = cached(p);
  if (!e || row_id(row, Buffer::Primary) == kNoRow) return false;
  DwContext ctx(*this, m_store->view(Buffer::Primary));
  return e->expression.is_true(ctx, row);
}

int DataWindow::setfocus() {
  if (m_observer) m_observer->focus_requested(*this);
  return 1;
}

int DataWindow::setredraw(bool on) {
  if (on)
    m_redraw_off = std::max(0, m_redraw_off - 1);
  else
    ++m_redraw_off;
  return 1;
}

// ------------------------------------------------------------ filter, sort, find

int DataWindow::setfilter(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    m_filter.reset();
    m_filter_test.reset();
    m_filter_text.clear();
    return 1;
  }
  auto e = compile(text, nullptr);
  if (!e) return -1;
  m_filter_test = e->cell_test();
  m_filter = std::move(e);
  m_filter_text = std::string(text);
  return 1;
}

namespace {
// Whether the rows `ids` stand in the order they were made.
bool in_made_order(const RowTable& rows, const std::vector<uint32_t>& ids) {
  for (size_t i = 0; i + 1 < ids.size(); ++i)
    if (rows[ids[i]].seq() >= rows[ids[i + 1]].seq()) return false;
  return true;
}
}  // namespace

int DataWindow::filter() {
  if (!m_layout) return -1;
  // A test every row passes, as the column's cached zero count tells (a
  // bill's lines against a zero amount, all paid), leaves the buffers as
  // they are when the rows are in their original order: only that order is
  // read, not a cell of each row, and no cached figure is invalidated.
  if (m_filter_test && m_store->view(Buffer::Filter).empty() &&
      m_store->passes_whole(*m_filter_test)) {
    if (!m_store->primary_in_order() &&
        in_made_order(m_store->rows(), m_store->view(Buffer::Primary)))
      m_store->know_primary_in_order();
    if (m_store->primary_in_order()) {
      clamp_current_row();
      return 1;
    }
  }
  auto& p = m_store->buf(Buffer::Primary);
  auto& f = m_store->buf(Buffer::Filter);
  const auto& rows = m_store->rows();
  auto by_seq = [&rows](uint32_t a, uint32_t b) { return rows[a].seq() < rows[b].seq(); };
  // With no row filtered out and a filter that tests one cell (or none), the
  // primary buffer is filtered where it stands, its order checked on the
  // way: no copy of the buffer. Out of order, it is put back whole and
  // ordered below.
  if (f.empty() && (!m_filter || m_filter_test)) {
    bool ordered = true;
    if (!m_filter) {
      ordered = in_made_order(rows, p);
    } else {
      const auto c = static_cast<size_t>(m_filter_test->column());
      uint64_t last = 0;
      size_t kept = 0;
      // The buffer is rewritten behind `i` only: the ids ahead stay.
      for (size_t i = 0; i < p.size(); ++i) {
        const uint32_t id = p[i];
        const Row& r = rows[id];
        ordered = ordered && r.seq() > last;
        last = r.seq();
        if (m_filter_test->holds(r.cells()[c]))
          p[kept++] = id;
        else
          f.push_back(id);
      }
      p.resize(kept);
      if (!ordered) {
        p.insert(p.end(), f.begin(), f.end());
        f.clear();
      }
    }
    if (ordered) {
      m_store->know_primary_in_order();
      clamp_current_row();
      return 1;
    }
  }
  std::vector<uint32_t> all(p.size() + f.size());
  std::copy(p.begin(), p.end(), all.begin());
  std::copy(f.begin(), f.end(), all.begin() + static_cast<std::ptrdiff_t>(p.size()));
  // Both buffers are usually in original order already: merge them then.
  if (in_made_order(rows, p) && in_made_order(rows, f))
    std::merge(p.begin(), p.end(), f.begin(), f.end(), all.begin(), by_seq);
  else
    std::sort(all.begin(), all.end(), by_seq);
  std::vector<uint32_t> pass, fail;
  if (!m_filter) {
    pass = std::move(all);
  } else if (m_filter_test) {
    pass.reserve(all.size());
    const auto c = static_cast<size_t>(m_filter_test->column());
    for (size_t i = 0; i < all.size(); ++i) {
      (m_filter_test->holds(rows[all[i]].cells()[c]) ? pass : fail).push_back(all[i]);
    }
  } else {
    pass.reserve(all.size());
    DwContext ctx(*this, all);
    for (size_t i = 0; i < all.size(); ++i)
      (m_filter->is_true(ctx, static_cast<int64_t>(i + 1)) ? pass : fail).push_back(all[i]);
  }
  p = std::move(pass);
  f = std::move(fail);
  m_store->know_primary_in_order();  // the rows that pass, in the order they were made
  clamp_current_row();
  return 1;
}

int DataWindow::setsort(std::string_view text) {
  std::vector<std::pair<int, bool>> keys;
  std::string t(text);
  size_t i = 0;
  while (i < t.size()) {
    size_t comma = t.find(',', i);
    std::string part = t.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    i = comma == std::string::npos ? t.size() : comma + 1;
    std::vector<std::string> words;
    size_t j = 0;
    while (j < part.size()) {
      while (j < part.size() && part[j] == ' ') ++j;
      size_t s = j;
      while (j < part.size() && part[j] != ' ') ++j;
      if (j > s) words.push_back(part.substr(s, j - s));
    }
    if (words.empty()) continue;
    if (words.size() > 2) return -1;
    int c = -1;
    if (words[0][0] == '#')
      c = std::atoi(words[0].c_str() + 1) - 1;
    else
      c = column_index(words[0]);
    if (c < 0 || !m_layout || c >= static_cast<int>(m_layout->columns.size())) return -1;
    bool asc = true;
    if (words.size() == 2) {
      if (iequals(words[1], "d"))
        asc = false;
      else if (!iequals(words[1], "a"))
        return -1;
    }
    keys.emplace_back(c, asc);
  }
  m_sort = std::move(keys);
  m_sort_text = t;
  return 1;
}

int DataWindow::sort() {
  if (!m_layout) return -1;
  if (m_sort.empty()) return 1;
  auto& p = m_store->buf(Buffer::Primary);
  // Each key column is copied into a typed array first, so that the
  // comparisons neither chase rows nor look at cell kinds.
  struct Key {
    ColType type;
    bool asc;
    std::vector<uint8_t> null;
    std::vector<std::string_view> text;
    std::vector<int64_t> lng;
    std::vector<Decimal> dec;
    std::vector<DateTime> dt;
  };
  const size_t n = p.size();
  std::vector<Key> keys;
  for (auto [c, asc] : m_sort) {
    Key k{m_layout->columns[static_cast<size_t>(c)].type,
          asc,
          std::vector<uint8_t>(n),
          {},
          {},
          {},
          {}};
    switch (k.type) {
      case ColType::Char:
        k.text.resize(n);
        break;
      case ColType::Long:
        k.lng.resize(n);
        break;
      case ColType::Decimal:
        k.dec.resize(n);
        break;
      case ColType::Datetime:
      case ColType::Date:
        k.dt.resize(n);
        break;
    }
    for (size_t i = 0; i < n; ++i) {
      const Item& v = m_store->row(p[i]).cell(c);
      if (v.is_null()) {
        k.null[i] = 1;
      } else if (k.type == ColType::Char) {
        if (v.is_string()) k.text[i] = v.str();
      } else if (k.type == ColType::Long) {
        if (v.is_long()) k.lng[i] = v.lng();
      } else if (k.type == ColType::Decimal) {
        if (auto d = v.as_decimal()) k.dec[i] = *d;
      } else if (v.is_datetime()) {
        k.dt[i] = v.dt();
      }
    }
    keys.push_back(std::move(k));
  }
  auto cmp = [](const Key& k, uint32_t a, uint32_t b) {
    if (k.null[a] || k.null[b]) return static_cast<int>(k.null[b]) - k.null[a];  // nulls first
    switch (k.type) {
      case ColType::Char:
        return compare_text(k.text[a], k.text[b]);
      case ColType::Long:
        return k.lng[a] < k.lng[b] ? -1 : k.lng[a] > k.lng[b] ? 1 : 0;
      case ColType::Decimal: {
        auto o = k.dec[a] <=> k.dec[b];
        return o < 0 ? -1 : o > 0 ? 1 : 0;
      }
      case ColType::Datetime:
      case ColType::Date:
        return k.dt[a] < k.dt[b] ? -1 : k.dt[b] < k.dt[a] ? 1 : 0;
    }
    return 0;
  };
  std::vector<uint32_t> order(n);
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    for (const Key& k : keys) {
      int c = cmp(k, a, b);
      if (c != 0) return k.asc ? c < 0 : c > 0;
    }
    return false;
  });
  std::vector<uint32_t> sorted(p.size());
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = p[order[i]];
  p = std::move(sorted);
  return 1;
}

const DataWindow::CachedExpression* DataWindow::cached(std::string_view text) const {
  if (const CachedExpression* c = m_expressions.find(text)) return c;
  auto e = compile(text, nullptr);
  if (!e) return nullptr;
  CachedExpression c{*e, e->column_equals(), e->cell_test()};
  return &m_expressions.put(std::string(text), std::move(c)).second;
}

std::optional<std::string_view> DataWindow::same_shape_key(std::string_view text) const {
  const size_t named = m_equality_prefix.size();
  if (m_layout == nullptr || m_equality_generation != m_layout->generation || named == 0 ||
      text.size() <= named || std::memcmp(text.data(), m_equality_prefix.data(), named) != 0)
    return std::nullopt;
  // What plain_equality() reads after the opening quote: the key up to the
  // closing one, no escape in it, and blanks to the end. One pass: the key
  // is a code of a few characters.
  const char quote = m_equality_prefix[named - 1];
  const char* const key = text.data() + named;
  const char* const end = text.data() + text.size();
  const char* close = key;
  for (; close != end && *close != quote; ++close)
    if (*close == '~') return std::nullopt;
  if (close == end) return std::nullopt;
  for (const char* c = close + 1; c != end; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return std::nullopt;
  return std::string_view(key, static_cast<size_t>(close - key));
}

std::optional<std::pair<int, Item>> DataWindow::plain_column_equality(std::string_view text) const {
  if (m_layout == nullptr) return std::nullopt;
  if (m_last_equality_generation == m_layout->generation && text == m_last_equality_text)
    return m_last_equality;
  auto q = plain_equality(text);
  if (!q) return std::nullopt;
  // A column named in a plain equality is read like the compiled text's
  // column (columns before computed fields).
  const int column = column_index(q->first);
  if (q->second.is_string()) {
    // Name first: the first quote opens the key, and the name, the blanks
    // and "=" come before it.
    const size_t open = text.find_first_of("'\"");
    if (open != std::string_view::npos &&
        text.substr(0, open).find('=') != std::string_view::npos) {
      m_equality_prefix.assign(text.substr(0, open + 1));
      m_equality_column = column;
      m_equality_generation = m_layout->generation;
    }
  }
  if (column < 0) return std::nullopt;
  m_last_equality_generation = m_layout->generation;
  m_last_equality_text.assign(text);
  m_last_equality = {column, q->second};
  return std::make_pair(column, std::move(q->second));
}

template <class Key>
int64_t DataWindow::find_value(int column, const Key& key, int64_t start, int64_t end) const {
  // The same rows the evaluating loops of find() give, looked up by value.
  const int64_t n = rowcount();
  if (n == 0 || end < 1 || start < 1) return 0;
  if (end >= start) {
    if (start > n) return 0;
    return m_store->find_equal(column, key, start, std::min(end, n));
  }
  if (end > std::min(start, n)) return 0;
  return m_store->find_equal(column, key, std::min(start, n), end);
}

int64_t DataWindow::find(std::string_view expression, int64_t start, int64_t end) const {
  if (const std::optional<std::string_view> key = same_shape_key(expression);
      key && m_equality_column >= 0)
    return find_value(m_equality_column, *key, start, end);
  if (const auto q = plain_column_equality(expression))
    return find_value(q->first, q->second, start, end);
  const CachedExpression* c = cached(expression);
  if (!c) return -1;
  if (c->equals) return find_value(c->equals->first, c->equals->second, start, end);
  const Expression* e = &c->expression;
  int64_t n = rowcount();
  if (n == 0 || end < 1 || start < 1) return 0;
  const std::vector<uint32_t>& view = m_store->view(Buffer::Primary);
  if (c->test) {
    // One cell per row to test: read in place.
    const auto col = static_cast<size_t>(c->test->column());
    auto holds = [&](int64_t r) {
      return c->test->holds(m_store->row(view[static_cast<size_t>(r - 1)]).cells()[col]);
    };
    if (end >= start) {
      for (int64_t r = start, last = std::min(end, n); r <= last; ++r) {
        if (holds(r)) return r;
      }
    } else {
      for (int64_t r = std::min(start, n); r >= end; --r)
        if (holds(r)) return r;
    }
    return 0;
  }
  DwContext ctx(*this, view);
  if (end >= start) {
    for (int64_t r = start, last = std::min(end, n); r <= last; ++r)
      if (e->is_true(ctx, r)) return r;
  } else {
    for (int64_t r = std::min(start, n); r >= end; --r)
      if (e->is_true(ctx, r)) return r;
  }
  return 0;
}

// ------------------------------------------------------------ children and sharing

int DataWindow::getchild(std::string_view column, DataWindow*& child) {
  if (!m_layout) return -1;
  std::string object;
  if (int c = column_index(column); c >= 0) {
    const ColumnDef& col = m_layout->columns[static_cast<size_t>(c)];
    if (col.edit == EditStyle::DropDownDw) object = col.dddw_object;
  } else if (int d = m_layout->display_index(column); d >= 0) {
    object = m_layout->displays[static_cast<size_t>(d)].dddw_object;
  }
  if (object.empty()) return -1;
  const std::string key = lower_ascii(column);
  for (auto& [cc, dw] : m_children)
    if (cc == key) {
      child = dw.get();
      if (!child->m_retrieved_once && m_port && !child->m_layout->external()) {
        if (!child->m_port) child->settransobject(m_port);
        child->retrieve();
      }
      return 1;
    }
  auto dw = std::make_unique<DataWindow>();
  if (dw->set_dataobject(object) != 1) return -1;
  child = dw.get();
  m_children.emplace_back(key, std::move(dw));
  if (m_port && !child->m_layout->external()) {
    child->settransobject(m_port);
    child->retrieve();
  }
  return 1;
}

bool DataWindow::repeats_above(int64_t row, std::string_view column) const {
  if (!m_layout || row < 2 || column_index(column) < 0) return false;
  if (std::none_of(m_layout->suppressed.begin(), m_layout->suppressed.end(),
                   [&](const std::string& s) { return iequals(s, column); }))
    return false;
  if (row_id(row, Buffer::Primary) == kNoRow) return false;
  return item(row, column).as_text() == item(row - 1, column).as_text();
}

std::string DataWindow::shown_text(int64_t row, std::string_view name) const {
  if (repeats_above(row, name)) return std::string();
  const int d = m_layout ? m_layout->display_index(name) : -1;
  const std::string code = item_text(row, name);
  if (d < 0 || code.empty()) return code;
  const DisplayDef& def = m_layout->displays[static_cast<size_t>(d)];
  // The list is read when first shown, as the platform reads a drop-down
  // list when it first draws it.
  DataWindow* list = nullptr;
  if (const_cast<DataWindow*>(this)->getchild(name, list) != 1 || list == nullptr ||
      list->column_index(def.dddw_data) < 0 || list->column_index(def.dddw_display) < 0)
    return code;
  for (int64_t r = 1; r <= list->rowcount(); ++r) {
    if (list->item_text(r, def.dddw_data) == code) return list->item_text(r, def.dddw_display);
  }
  return code;
}

std::vector<std::string> DataWindow::shown_names() const {
  std::vector<std::string> names;
  if (!m_layout) return names;
  for (const ColumnDef& c : m_layout->columns) {
    names.push_back(c.name);
    for (const DisplayDef& d : m_layout->displays)
      if (iequals(d.column, c.name)) names.push_back(d.name);
  }
  return names;
}

int DataWindow::pick_child_row(std::string_view column, int64_t child_row) {
  DataWindow* child = nullptr;
  if (getchild(column, child) != 1) return -1;
  return child->scrolltorow(child_row);
}

int DataWindow::sharedata(DataWindow& target) {
  if (!m_layout || !target.m_layout || &target == this) return -1;
  const auto& a = m_layout->columns;
  const auto& b = target.m_layout->columns;
  if (a.size() != b.size()) return -1;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].type != b[i].type) return -1;
  target.detach_sharing();
  DataWindow* primary = m_share_primary ? m_share_primary : this;
  target.m_store = primary->m_store;
  target.m_share_primary = primary;
  primary->m_share_secondaries.push_back(&target);
  target.clamp_current_row();
  return 1;
}

int DataWindow::sharedataoff() {
  detach_sharing();
  return 1;
}

void DataWindow::detach_sharing() {
  if (m_share_primary) {
    auto& v = m_share_primary->m_share_secondaries;
    std::erase(v, this);
    m_share_primary = nullptr;
    m_store = std::make_shared<RowStore>();
    m_current_row = 0;
  }
  for (DataWindow* s : m_share_secondaries) {
    s->m_share_primary = nullptr;
    s->m_store = std::make_shared<RowStore>();
    s->m_current_row = 0;
  }
  m_share_secondaries.clear();
}

// ------------------------------------------------------------ invariants

void DataWindow::check_invariants() const {
  // Read-only throughout: the buffers are read as they stand (dead places
  // skipped, not compacted), so that checking leaves every cached figure
  // and fast path as it found them.
  const RowStore& st = *m_store;
  const std::vector<uint32_t> primary = st.primary_ids();
  std::vector<int> seen(st.rows().size(), 0);
  auto see = [&](const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids) {
      if (id >= st.rows().size()) throw std::logic_error("row id out of range");
      if (!st.row(id).live()) throw std::logic_error("buffer holds a released row");
      if (++seen[id] > 1) throw std::logic_error("row in two buffers");
    }
  };
  see(primary);
  see(st.raw_buffer(Buffer::Filter));
  see(st.raw_buffer(Buffer::Delete));
  for (size_t i = 0; i < seen.size(); ++i)
    if (st.row(static_cast<uint32_t>(i)).live() && seen[i] == 0)
      throw std::logic_error("row in no buffer");
  for (uint32_t id : st.raw_buffer(Buffer::Delete)) {
    RowStatus s = st.row(id).status;
    if (s == RowStatus::New || s == RowStatus::NewModified)
      throw std::logic_error("inserted row queued for delete");
  }
  int64_t n = rowcount();
  if (n != static_cast<int64_t>(primary.size())) throw std::logic_error("row count is wrong");
  if (getrow() < 0 || getrow() > n || (n > 0 && getrow() == 0))
    throw std::logic_error("current row out of range");
  st.check();

  // Each cached aggregate value whose expression one of the DataWindows
  // sharing the rows holds, evaluated afresh over the rows as they stand
  // (a context over a copy of the ids uses no cached value).
  const DataWindow* owner = m_share_primary ? m_share_primary : this;
  std::vector<const DataWindow*> sharing{owner};
  sharing.insert(sharing.end(), owner->m_share_secondaries.begin(),
                 owner->m_share_secondaries.end());
  st.each_kept([&](uint64_t id, int depth, const Item& value) {
    for (const DataWindow* dw : sharing) {
      DwContext fresh(*dw, primary);
      fresh.start_at_depth(depth);
      std::optional<Item> afresh;
      auto look = [&](const Expression& e) {
        if (!afresh) afresh = e.aggregate_afresh(id, fresh);
      };
      for (const Expression& e : dw->m_computes) look(e);
      if (dw->m_filter) look(*dw->m_filter);
      dw->m_expressions.each(
          [&](const std::string&, const CachedExpression& c) { look(c.expression); });
      if (!afresh) continue;
      if (!(*afresh == value) || afresh->is_double() != value.is_double() ||
          (value.is_decimal() && afresh->dec().scale() != value.dec().scale()))
        throw std::logic_error("a cached aggregate value is not what its rows give");
      return;
    }
  });
}

}  // namespace fin::host::dw
