// The DataWindow's items and editing: reading and storing cells by column
// name or number, item and row status, object notation, and the user's
// edit cycle (pending text, validation, drop-down lists, tab order).
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/display_format.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/builtins.h"

namespace fin::host::dw {

// ------------------------------------------------------------ items

namespace {
// A script's column number names a column of the layout, or the script stops.
void require_column(const LayoutDef* layout, int column) {
  if (!layout || column < 1 || column > static_cast<int>(layout->columns.size()))
    throw ScriptError("DataWindow column number out of range: " + std::to_string(column));
}
}  // namespace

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
  require_column(m_layout, column);
  uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return Item();
  const StoredRow& r = m_store->row(id);
  return original ? m_store->original_value(id, column - 1) : r.cell(column - 1);
}

bool DataWindow::item_is_text(int64_t row, int column, std::string_view text, Buffer buffer) const {
  require_column(m_layout, column);
  const uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return false;
  const PackedCell& cell = m_store->row(id).packed(column - 1);
  return cell.is_text() && cell.text() == text;
}

bool DataWindow::item_is_blank(int64_t row, int column, Buffer buffer) const {
  require_column(m_layout, column);
  const uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return false;
  const PackedCell& cell = m_store->row(id).packed(column - 1);
  if (cell.is_null()) return true;
  if (!cell.is_text()) return false;
  return cell.text().find_first_not_of(' ') == std::string_view::npos;
}

namespace {
Value as_string_value(const Item& v) {
  auto t = v.as_text();
  return t ? Value(*t) : Value::null(Kind::String);
}
Value as_number_value(const Item& v) {
  std::optional<double> d;
  if (v.is_string()) {
    if (auto x = CellDecimal::parse(v.str())) d = x->to_double();
  } else {
    d = v.as_double();
  }
  return d ? Value(*d) : Value::null(Kind::Double);
}
Value as_decimal_value(const Item& v) {
  std::optional<CellDecimal> d = v.is_string() ? CellDecimal::parse(v.str()) : v.as_decimal();
  return d ? to_value(Item(*d)) : Value::null(Kind::Decimal);
}
Value as_datetime_value(const Item& v) {
  if (v.is_datetime()) return to_value(v);
  if (v.is_string())
    if (auto d = CellDateTime::parse(v.str())) return to_value(Item(*d));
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
  ChangeCheck check(*this);
  const int c = column_index(column);
  if (c < 0) return set_item(row, column, from_value(value));
  return store_value(row, c, value);
}
int DataWindow::setitem(int64_t row, int column, const Value& value) {
  ChangeCheck check(*this);
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size())) return -1;
  return store_value(row, column - 1, value);
}

namespace {

// A row a generation fills: inserted, with nothing cached about the rows
// (sums, indexes, aggregates) and no identity waiting from a save. Its cell
// is stored with no original value to keep and no cache to invalidate.
bool being_filled(const StoredRow& r, const RowStore& store) {
  return (r.status == RowStatus::New || r.status == RowStatus::NewModified) &&
         store.keeps_nothing() && store.pending_identity.empty();
}
// What put_cell() does to such a row after the cell.
void filled(StoredRow& r, int column) {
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
    if (StoredRow& r = m_store->row(id); being_filled(r, *m_store)) {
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
inline bool of_column_kind(const ColumnDef& col, const Item& value) {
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

// The cell of `value` for a line appended to `store` in column `col`, when
// the value is stored as it is (a null in a column of any kind, else a value
// of_column_kind()); false for a value to convert. The column's kind and the
// value's are asked once each: a generation appends every cell of every
// line through here.
[[gnu::always_inline]] inline bool packed_of_kind(const ColumnDef& col, const Item& value,
                                                  RowStore& store, PackedCell& out) {
  if (value.is_null()) {
    out = PackedCell();
    return true;
  }
  switch (col.type) {
    case ColType::Char:
      if (!value.is_string()) return false;
      out = store.pack_for_insert(value);
      return true;
    case ColType::Decimal: {
      if (!value.is_decimal()) return false;
      const CellDecimal& d = value.dec();
      if (d.scale() > col.scale) return false;
      const Int128 m = d.mantissa();
      out = m == static_cast<Int128>(static_cast<int64_t>(m))
                ? PackedCell::of_decimal(static_cast<int64_t>(m), d.scale())
                : store.pack_for_insert(value);
      return true;
    }
    case ColType::Long:
      if (!value.is_long()) return false;
      out = PackedCell::of_long(value.lng());
      return true;
    case ColType::Datetime:
      if (!value.is_datetime()) return false;
      out = store.pack_for_insert(value);
      return true;
    case ColType::Date:
      break;
  }
  return false;
}
}  // namespace

int DataWindow::store_item(uint32_t id, int column, const Item& value, bool keep_time) {
  const ColumnDef& col = m_layout->columns[static_cast<size_t>(column)];
  if (of_column_kind(col, value)) return put_cell(id, column, value);
  const Item old = m_store->row(id).cell(column);
  const CellDateTime* keep = keep_time && old.is_datetime() ? &old.dt() : nullptr;
  std::optional<Item> v = convert_to_column(value, col.type, col.scale, keep);
  if (!v) return -1;
  return put_cell(id, column, std::move(*v));
}

template <class V>
int DataWindow::put_cell(uint32_t id, int column, V&& value) {
  StoredRow& r = m_store->row(id);
  if (r.status == RowStatus::NotModified || r.status == RowStatus::DataModified)
    m_store->keep_original(id, column);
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
  ChangeCheck check(*this);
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
  ChangeCheck check(*this);
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size())) return -1;
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  return store_item(id, column - 1, value, false);
}

int DataWindow::set_item(int64_t row, int column, Item&& value) {
  ChangeCheck check(*this);
  if (!m_layout || column < 1 || column > static_cast<int>(m_layout->columns.size())) return -1;
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  if (of_column_kind(m_layout->columns[static_cast<size_t>(column - 1)], value)) {
    if (StoredRow& r = m_store->row(id); being_filled(r, *m_store)) {
      m_store->set_cell(id, column - 1, std::move(value));
      filled(r, column - 1);
      return 1;
    }
    return put_cell(id, column - 1, std::move(value));
  }
  return store_item(id, column - 1, value, false);
}

int64_t DataWindow::append_row(std::span<const LineCell> cells) {
  ChangeCheck check(*this);
  if (!m_layout) return -1;
  const auto& columns = m_layout->columns;
  const size_t n = columns.size();
  // A generation's line, with nothing cached about the rows: its cells are
  // made whole, the initial values with the given ones over them, and the
  // row is appended with them. Values to convert are stored after.
  if (m_initial_cells.size() == n && n <= 64 && m_store->keeps_nothing() &&
      m_store->pending_identity.empty()) {
    RowStore& store = *m_store;
    const ColumnDef* const defs = columns.data();
    // The given cells by column (a cell is trivially copyable: written
    // here, it is created), the others not written.
    alignas(PackedCell) unsigned char room[64 * sizeof(PackedCell)];
    auto* const out = reinterpret_cast<PackedCell*>(room);
    uint64_t given = 0;  // n <= 64: a column's bit is its modified flag
    bool to_convert = false;
    size_t next = 0;  // the first cell the general way below takes
    Cells made;
    // The lines of a generation after its first give the same columns in
    // the same order in the same shape: each cell goes straight to its
    // slot of the row's stored cells, begun as the initial ones. A cell
    // that does not fit (another column, a value to convert, another value
    // than its column shares) hands the cells made so far to the general
    // way.
    const LinePlan* const plan = m_line_plan.get();
    if (plan != nullptr && plan->usable && plan->stamp == store.insert_stamp() &&
        plan->at.size() == cells.size()) {
      alignas(PackedCell) unsigned char stored_room[64 * sizeof(PackedCell)];
      auto* const stored = reinterpret_cast<PackedCell*>(stored_room);
      // A shape storing no column has no cells to begin with.
      if (!plan->fill.empty())
        std::memcpy(stored_room, plan->fill.data(), plan->fill.size() * sizeof(PackedCell));
      const LinePlan::At* const at = plan->at.data();
      bool differs = false;
      for (; next < cells.size(); ++next) {
        const LineCell& cell = cells[next];
        const LinePlan::At& a = at[next];
        PackedCell packed;
        if (cell.column != a.column ||
            !packed_of_kind(defs[a.column - 1], cell.value, store, packed)) [[unlikely]]
          break;
        if (a.shared == nullptr) [[likely]] {
          stored[a.slot] = packed;
        } else if (!packed.same_as(*a.shared)) [[unlikely]] {
          out[a.column - 1] = packed;
          given = uint64_t{1} << (a.column - 1);
          differs = true;
          break;
        }
      }
      if (next == cells.size()) [[likely]] {
        made = store.planned_cells(*plan, stored);
        given = plan->given;
      } else {
        // The cells made before the one that does not fit, by column.
        for (size_t j = 0; j < next; ++j) {
          const LinePlan::At& a = at[j];
          out[a.column - 1] = a.shared == nullptr ? stored[a.slot] : *a.shared;
          given |= uint64_t{1} << (a.column - 1);
        }
        next += differs ? 1 : 0;
      }
    }
    bool plain = true;  // no cell converted, named twice or of no column
    for (const LineCell& cell : cells.subspan(next)) {
      const size_t c = static_cast<size_t>(cell.column) - 1;
      if (c >= n) {
        plain = false;
        continue;
      }
      PackedCell packed;
      if (!packed_of_kind(defs[c], cell.value, store, packed)) [[unlikely]] {
        to_convert = true;
        plain = false;
        continue;
      }
      const uint64_t bit = uint64_t{1} << c;
      if (given & bit) [[unlikely]] {
        store.drop_packed(out[c]);
        plain = false;
      }
      out[c] = packed;
      given |= bit;
    }
    if (made.shape() == nullptr) {
      alignas(PackedCell) unsigned char whole_room[64 * sizeof(PackedCell)];
      auto* const whole = static_cast<PackedCell*>(
          std::memcpy(whole_room, m_initial_cells.data(), n * sizeof(PackedCell)));
      for (uint64_t rest = given; rest != 0; rest &= rest - 1) {
        const auto c = static_cast<size_t>(std::countr_zero(rest));
        whole[c] = out[c];
      }
      made = store.inserted_cells(std::span<const PackedCell>(whole, n));
      // The lines after this one are laid by a plan for its columns in the
      // shape it leaves.
      if (plain) {
        if (!m_line_plan) m_line_plan = std::make_unique<LinePlan>();
        std::vector<int> line_columns;
        line_columns.reserve(cells.size());
        for (const LineCell& cell : cells) line_columns.push_back(cell.column);
        store.make_plan(*m_line_plan, line_columns, m_initial_cells);
      }
    }
    const int64_t count = store.primary_count();
    const uint32_t id = store.append_new(
        made, given != 0 ? RowStatus::NewModified : next_status(RowStatus::New, RowEvent::Inserted),
        given);
    if (count == 0) set_current_row(1);
    if (to_convert) {
      for (const LineCell& cell : cells) {
        const size_t c = static_cast<size_t>(cell.column) - 1;
        if (c < n && !cell.value.is_null() && !of_column_kind(columns[c], cell.value))
          store_item(id, static_cast<int>(c), cell.value, false);
      }
    }
    return count + 1;
  }
  const int64_t row = insertrow(0);
  if (row < 0) return -1;
  for (const LineCell& cell : cells) set_item(row, cell.column, cell.value);
  return row;
}

RowStatus DataWindow::getrowstatus(int64_t row, Buffer buffer) const {
  uint32_t id = row_id(row, buffer);
  return id == kNoRow ? RowStatus::NotModified : m_store->row(id).status;
}

RowStatus DataWindow::getitemstatus(int64_t row, std::string_view column, Buffer buffer) const {
  uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return RowStatus::NotModified;
  const StoredRow& r = m_store->row(id);
  if (column.empty() || column == "0") return r.status;
  int c = column_index(column);
  if (c < 0) return RowStatus::NotModified;
  bool mod = r.item_modified(c);
  return mod ? RowStatus::DataModified : RowStatus::NotModified;
}

int DataWindow::setitemstatus(int64_t row, std::string_view column, Buffer buffer,
                              RowStatus status) {
  ChangeCheck check(*this);
  uint32_t id = row_id(row, buffer);
  if (id == kNoRow) return -1;
  StoredRow& r = m_store->row(id);
  if (column.empty() || column == "0") {
    switch (status) {
      case RowStatus::NotModified:
        m_store->clear_changes(id);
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
  const std::optional<CellDecimal> d = CellDecimal::parse(text);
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
  ChangeCheck check(*this);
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
      if (!CellDateTime::parse(text)) return -1;
    } else {
      const std::optional<CellDecimal> d = CellDecimal::parse(text);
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

namespace {

// Whether the text is one of the code table's data values: a number column
// compares them as numbers.
bool is_code_of(const ColumnDef& c, std::string_view text) {
  const std::optional<CellDecimal> number =
      c.type == ColType::Char ? std::nullopt : CellDecimal::parse(text);
  for (const auto& entry : c.code_table) {
    if (c.type == ColType::Char ? entry.second == text
                                : number && CellDecimal::parse(entry.second) == number)
      return true;
  }
  return false;
}

}  // namespace

std::string DataWindow::code_of_typed_text(std::string_view column, std::string_view text) const {
  const int ci = column_index(column);
  if (ci < 0 || text.empty()) return std::string(text);
  const ColumnDef& c = m_layout->columns[static_cast<size_t>(ci)];
  if (c.edit == EditStyle::DropDownDw) return code_of_list_text(c, text);
  // A code typed as itself stays itself, so a code that is also another
  // entry's text keeps its meaning.
  if (!c.shows_code_table() || is_code_of(c, text)) return std::string(text);
  for (const auto& [display, value] : c.code_table) {
    if (display == text) return value;
  }
  return std::string(text);
}

std::string DataWindow::code_of_list_text(const ColumnDef& c, std::string_view text) const {
  // A list that takes any typed text takes this one as typed; a code of the
  // list stays itself, as on a code table.
  if (c.dddw_allow_edit || iequals(c.dddw_display, c.dddw_data)) return std::string(text);
  DataWindow* list = nullptr;
  if (const_cast<DataWindow*>(this)->list_row(c, text, list) != 0 || list == nullptr)
    return std::string(text);
  const int data = list->column_index(c.dddw_data);
  const int display = list->column_index(c.dddw_display);
  if (data < 0 || display < 0) return std::string(text);
  // The rows the list offers now (a filter narrows them), the first whose
  // shown text this is.
  for (int64_t r = 1; r <= list->rowcount(); ++r) {
    if (list->item_is_text(r, display + 1, text)) return list->item_text(r, c.dddw_data);
  }
  return std::string(text);
}

bool DataWindow::list_takes(const ColumnDef& c, std::string_view text, int64_t match) {
  // A code table's list offers its data values and nothing else; an empty
  // text is the empty value, as on a drop-down list.
  if (c.edit == EditStyle::CodeTable && !c.code_table.empty() && !text.empty()) {
    return is_code_of(c, text);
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
  const StoredRow& r = m_store->row(id);
  s.value = r.cell(c);
  s.item_modified = r.item_modified(c);
  s.status = r.status;
  s.had_original = r.has_original();
  s.original = m_store->original_value(id, c);
  return s;
}

void DataWindow::restore(int64_t row, std::string_view column, const CellSnapshot& s) {
  ChangeCheck check(*this);
  int c = column_index(column);
  uint32_t id = row_id(row, Buffer::Primary);
  if (c < 0 || id == kNoRow) return;
  StoredRow& r = m_store->row(id);
  if (r.has_original()) m_store->keep_original(id, c);
  m_store->set_cell(id, c, s.value);
  r.set_modified(c, s.item_modified);
  if (!s.had_original && !r.any_modified()) m_store->drop_original(id);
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

// Nothing is drawn, so there is no drawing to hold back.
int DataWindow::setredraw(bool /*on*/) { return 1; }

}  // namespace fin::host::dw
