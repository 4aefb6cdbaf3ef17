// The DataWindow core: layouts loaded into a run-time object table, rows in
// three buffers, retrieve, computed fields and groups, drop-down children
// and shared data, and the invariant check. Items and editing are in
// dw_edit.cpp; filter, sort and find in dw_filter_sort_find.cpp.
#include "finance/host/dw/datawindow.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "finance/host/dw/display_format.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/value_bridge.h"

namespace fin::host::dw {

// The modified flags lie in two places: modified_low for the low columns, and a list in `changes`
// for the others. `changes` may be null, which means that no high column is flagged.
bool StoredRow::any_modified() const {
  if (modified_low != 0) return true;
  return changes && std::find(changes->modified_high.begin(), changes->modified_high.end(), true) !=
                        changes->modified_high.end();
}

Item DwContext::computed_value(int64_t row, int computed) const {
  // A computed field that names itself, directly or not, gives null.
  if (m_depth > 32) return Item();
  // m_depth counts the computed fields being evaluated inside one another. A field that names
  // itself goes down until a call finds m_depth at 33 and returns null, which then passes back up
  // through the expressions.
  ++m_depth;
  // A group band field evaluates at the first (header) or last (trailer) row
  // of the row's group.
  const ComputeDef& def = m_dw.m_layout->computes[static_cast<size_t>(computed)];
  // For a group of rows 11 to 20, a header field is evaluated at row 11 and a trailer field at row
  // 20, whichever of these rows was asked for. A row outside the buffer has no group and is passed
  // on as it is.
  if (def.group > 0 && row >= 1 && row <= row_count()) {
    auto [first, last] = group_range(row, def.group);
    row = def.band == ComputeBand::GroupHeader ? first : last;
  }
  Item v = m_dw.m_computes[static_cast<size_t>(computed)].evaluate(*this, row);
  --m_depth;
  return v;
}

// Gives the expression of a computed field, so that a caller can evaluate it on the row itself, or
// null where it has to go through computed_value(). `within` is the number of levels the caller
// has already gone down without counting them in m_depth.
const Expression* DwContext::row_computed(int computed, int within) const {
  // As computed_value() evaluates it: cut off by depth, a band field at its
  // group's edge.
  if (m_depth + within > 32) return nullptr;
  const auto i = static_cast<size_t>(computed);
  if (m_dw.m_layout->computes[i].group > 0) return nullptr;
  return &m_dw.m_computes[i];
}

// Kept values belong to the rows of the live primary buffer, so a context over any other list of
// ids gets null and has to calculate. The depth is part of the key because near the depth limit
// the same expression can come out null.
const Item* DwContext::kept_aggregate(uint64_t id) const {
  const RowStore& store = *m_dw.m_store;
  return store.is_primary(m_view) ? store.kept(id, m_depth) : nullptr;
}

// A value worked out over another list of rows is not kept: kept_aggregate() would later hand it
// out as the value of the primary rows.
void DwContext::keep_aggregate(uint64_t id, const std::vector<int>& columns, bool any_cell,
                               const Item& value) const {
  const RowStore& store = *m_dw.m_store;
  if (store.is_primary(m_view)) store.keep(id, m_depth, columns, any_cell, value);
}

// No value means that the caller has to add up the cells itself, as for any view other than the
// live primary buffer.
std::optional<CellDecimal> DwContext::column_sum(int column) const {
  const RowStore& store = *m_dw.m_store;
  return store.is_primary(m_view) ? store.column_sum(column) : std::nullopt;
}

void DwContext::column_operands(int64_t first, int64_t count, int column, CellDecimal* values,
                                int64_t stride, Operand* kinds) const {
  // Rows count from 1 and m_view from 0, hence first - 1. Nothing is checked here: the caller has
  // to pass a first of at least 1 and a range that ends within the view.
  const uint32_t* ids = m_view.data() + (first - 1);
  for (int64_t i = 0; i < count; ++i) {
    // Decimals and nulls are told apart on the packed cell; only the other cells are unpacked into
    // an Item. For null and other kinds the place in `values` is left untouched, so a reader has
    // to look at kinds[i] first.
    const PackedCell& c = m_rows[ids[i]].packed(column);
    if (c.is_decimal()) {
      // The stride leaves room for the operands of other columns: with a stride of 3, row i writes
      // to values[3 * i].
      values[i * stride] = c.decimal();
      kinds[i] = Operand::decimal;
    } else if (c.is_null()) {
      kinds[i] = Operand::null;
    } else if (const Item v = c.get(); v.is_long()) {
      // A long is widened to a decimal, so the caller calculates with one type of number.
      values[i * stride] = CellDecimal::from_int(v.lng());
      kinds[i] = Operand::decimal;
    } else {
      kinds[i] = Operand::other;
    }
  }
}

std::pair<int64_t, int64_t> DwContext::group_range(int64_t row, int level) const {
  // The group is the run of neighbours whose keys at this level and the outer
  // ones equal the row's own; keys are columns or expressions over columns.
  const auto& levels = m_dw.m_group_keys;
  // A level beyond the last one counts as the last. Level 0 or below leaves no keys to compare, so
  // every row matches and the range is the whole buffer.
  const size_t depth = std::min(static_cast<size_t>(std::max(level, 0)), levels.size());
  std::vector<Item> own;
  for (size_t l = 0; l < depth; ++l)
    for (const Expression& k : levels[l]) own.push_back(k.evaluate(*this, row));
  // The keys in `own` lie in one flat list, outer levels first. This walk has to visit them in the
  // same order, as i alone pairs each key with its value.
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
  // The search goes outwards from the row, so it costs as much as the group is long. With keys A,
  // A, B, B, A and row 3 the result is {3, 4}; the last A is a group of its own, apart from the
  // first two.
  int64_t first = row, last = row;
  while (first > 1 && same(first - 1)) --first;
  while (last < row_count() && same(last + 1)) ++last;
  return {first, last};
}

int DataWindowObserver::accept_text(DataWindow& dw) {
  // Validation comes first, so text that fails it is not stored and the result is -1.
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

// Finds names without regard to case, columns before computed fields, so a column hides a computed
// field of the same name. It holds only references: the layout and the list of expressions have to
// outlive it.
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
  // While compile_layout() runs, the list holds only the fields before the current one. When field
  // 2 is being compiled, fields 0 and 1 can be answered for, and field 2 or a later one gives no
  // value. The size test comes first because it protects the index into m_computes.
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
    // The name of a computed field ends up here too, so a group key that uses one does not compile
    // and is reported by compile_layout().
    if (c < 0) return std::nullopt;
    return NameRef{NameRef::Kind::Column, c};
  }

 private:
  const LayoutDef& m_def;
};

// Both an empty text and one that does not convert to the column's type give a null cell.
Item initial_value(const ColumnDef& c, std::string_view text) {
  if (text.empty()) return Item();
  auto v = convert_to_column(Item(std::string(text)), c.type, c.scale);
  return v ? *v : Item();
}

}  // namespace

// A DataWindow has a store from the start, and wherever one is dropped in this code another takes
// its place. The methods therefore use m_store without testing it.
DataWindow::DataWindow() : m_store(std::make_shared<RowStore>()) {}

// The DataWindows sharing rows point to each other with plain pointers, so this one has to be
// taken out on both sides before it goes.
DataWindow::~DataWindow() { detach_sharing(); }

std::optional<Expression> DataWindow::compile(std::string_view text, std::string* error) const {
  // Names can only be resolved against a loaded layout. By then all computed fields are compiled,
  // so the resolver can tell for each of them which columns it reads.
  if (!m_layout) {
    if (error) *error = "no DataWindow object";
    return std::nullopt;
  }
  return Expression::compile(text, Resolver(*m_layout, m_computes), error);
}

// ------------------------------------------------------------ object and layout

int DataWindow::set_dataobject(std::string_view name) {
  // This object is declared first so that it is destroyed last: in a debug build its destructor
  // checks the invariants once the whole change is done. The other methods that change rows start
  // in the same way.
  ChangeCheck check(*this);
  std::string lower = lower_ascii(name);
  // A name with the ending .psr, in any case, is loaded as a saved report. The size test asks for
  // at least one character before the ending.
  if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".psr") == 0)
    return load_report(std::string(name));
  std::shared_ptr<const LayoutDef> def = LayoutRegistry::share(name);
  // An unknown name returns before anything is changed, so the DataWindow keeps its former object
  // and rows.
  if (!def) return -1;
  m_dataobject = std::string(name);
  load_layout(def);
  if (def->brings_one_row) insertrow(0);
  return 1;
}

// Puts the DataWindow back to an empty start on the given layout: own store, no filter, sort,
// children or pending edit. The port is dropped as well, so retrieve() returns -1 until a
// transaction is set again.
void DataWindow::load_layout(std::shared_ptr<const LayoutDef> def) {
  // Has to come before the new store is made, since leaving a share replaces the store as well.
  detach_sharing();
  m_store = std::make_shared<RowStore>();
  m_layout = def.get();
  // The rest of the code uses the plain pointer; this shared one keeps the layout alive behind it.
  m_layout_held = def;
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

  m_memos.clear();
  // A layout is program data: what does not load as written is a
  // programming error, but a release build shows null rather than stopping.
  std::vector<std::string> faults;
  compile_layout(*def, m_computes, m_group_keys, faults);
  assert(faults.empty() && "a layout that does not load as written (see layout_faults())");
  m_initial.clear();
  for (const ColumnDef& c : def->columns) m_initial.push_back(initial_value(c, c.initial));
  // Has to follow every change of m_initial, because insertrow() works from the cells packed here.
  initial_changed();

  m_objects.clear();
  auto add = [&](std::unique_ptr<RuntimeObject> o) {
    if (!o) return;
    // A copy of the attributes as the layout gives them, taken before anything can modify the
    // object.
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
    // "[general]" stands for a column without a format; display_format() turns it back into none.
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
    // The id counts from 1, while o->index counts from 0.
    o->attrs["id"] = std::to_string(i + 1);
    if (c.edit == EditStyle::DropDownDw) list_attrs(*o, c.dddw_object, c.dddw_display, c.dddw_data);
    return o;
  };
  // A second display: a column object over the result column it shows,
  // never entered.
  auto make_display = [&](size_t i) {
    const DisplayDef& d = def->displays[i];
    const int c = def->column_index(d.column);
    if (c < 0) return std::unique_ptr<RuntimeObject>();  // see layout_faults()
    auto o = std::make_unique<RuntimeObject>();
    o->name = d.name;
    o->kind = ObjectKind::Column;
    // The index is that of the column shown, so a second display and its column carry the same
    // index and can only be told apart by name.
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
    // A group band carries its level in the name: a trailer of group 2 reads "trailer.2".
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
    o->attrs["band"] = d.band == ObjectBand::Summary ? "summary" : "header";
    return o;
  };
  // The order in which objects are added is the order in which printed_names() and page_texts()
  // give them. Where the layout lists an order, an object missing from the list gets no run-time
  // object; without a list, columns come first, then second displays, computed fields and the
  // rest.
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
      // Only the first match is added, and a computed field is preferred to another object of the
      // same name. A listed name that matches nothing is passed over.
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
  // Editing starts in the first column, in layout order, that has a tab order above 0. Tab orders
  // of 0, 20 and 10 give index 1. If there is none, m_current_col stays at -1.
  for (size_t i = 0; i < def->columns.size(); ++i)
    if (def->columns[i].tab_order > 0) {
      m_current_col = static_cast<int>(i);
      break;
    }
}

void DataWindow::compile_layout(const LayoutDef& def, std::vector<Expression>& computes,
                                std::vector<std::vector<Expression>>& group_keys,
                                std::vector<std::string>& faults) {
  computes.clear();
  // The resolver refers to the very list that the loop below fills, so each field is compiled with
  // knowledge of those before it.
  Resolver names(def, computes);
  for (const ComputeDef& c : def.computes) {
    std::string error;
    auto e = Expression::compile(c.expression, names, &error);
    if (!e) faults.push_back("computed field " + c.name + ": " + error);
    // A field that does not compile still takes its place with an empty expression, so that
    // computes[i] goes on belonging to def.computes[i].
    computes.push_back(e ? *e : Expression());
    // The two sides have to be both true or both false. A trailer with group 0 is a fault, and so
    // is a detail field that names an existing group.
    if ((c.band == ComputeBand::GroupHeader || c.band == ComputeBand::GroupTrailer) !=
        (c.group >= 1 && c.group <= static_cast<int>(def.groups.size())))
      faults.push_back("computed field " + c.name + ": a group band without its group level");
  }
  group_keys.clear();
  ColumnResolver key_names(def);
  for (size_t level = 0; level < def.groups.size(); ++level) {
    std::vector<Expression> keys;
    for (const std::string& k : def.groups[level].keys) {
      std::string error;
      auto e = Expression::compile(k, key_names, &error);
      if (!e) faults.push_back("group " + std::to_string(level + 1) + " key " + k + ": " + error);
      // A key that does not compile is left out, but its level is still added below, so
      // group_keys[0] stays level 1 and the levels after it do not move up.
      if (e) keys.push_back(*e);
    }
    group_keys.push_back(std::move(keys));
  }
  for (const DisplayDef& d : def.displays)
    if (def.column_index(d.column) < 0)
      faults.push_back("second display " + d.name + ": no column " + d.column);
}

// Runs the same compilation as load_layout() without a DataWindow, so a layout that gives an empty
// list here also passes the assert there.
std::vector<std::string> DataWindow::layout_faults(const LayoutDef& def) {
  std::vector<Expression> computes;
  std::vector<std::vector<Expression>> group_keys;
  std::vector<std::string> faults;
  compile_layout(def, computes, group_keys, faults);
  return faults;
}

// The first object of that name is found, without regard to case. The pointer holds until the
// object list is cleared, as load_layout() and share_as_shown() do.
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
  // Rows count from 1. The store looks up primary rows itself; the other buffers are indexed
  // directly, and a row out of range gives kNoRow.
  if (buffer == Buffer::Primary) return m_store->primary_id(row);
  const auto& b = m_store->view(buffer);
  if (row < 1 || row > static_cast<int64_t>(b.size())) return kNoRow;
  return b[static_cast<size_t>(row - 1)];
}

// The key belongs to the row and not to its place, so it finds the row again after a sort or after
// rows above it were deleted. 0 stands for no row, here and in row_of_key().
uint64_t DataWindow::row_key(int64_t row) const {
  const uint32_t id = row_id(row, Buffer::Primary);
  return id == kNoRow ? 0 : m_store->row(id).seq();
}

int64_t DataWindow::row_of_key(uint64_t key) const {
  if (key == 0) return 0;
  const auto& p = m_store->view(Buffer::Primary);
  // Searches the primary buffer from the top. A row that was filtered out or deleted since the key
  // was taken is not found and gives 0.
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
  // Filtered rows count too, deleted ones do not. An inserted row in which nothing was entered has
  // status New and is left out.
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
  // If the stored row is 8 and another DataWindow has cut the shared rows to 5, the answer is 5.
  // The stored number is not changed here.
  return std::clamp<int64_t>(m_current_row, 1, n);
}

void DataWindow::set_current_row(int64_t row) {
  // Setting the row that is already current raises no event. The number is stored before the
  // observer is called, so a getrow() inside the event sees the new row.
  if (row == m_current_row) return;
  m_current_row = row;
  if (m_observer) m_observer->row_focus_changed(*this, row);
}

// For use after rows have gone. It keeps the number and not the row: when row 3 of 5 is deleted,
// row 3 stays current and is now the former row 4, without an event.
void DataWindow::clamp_current_row() {
  int64_t n = rowcount();
  set_current_row(n == 0 ? 0 : std::clamp<int64_t>(m_current_row, 1, n));
}

int DataWindow::scrolltorow(int64_t row) {
  int64_t n = rowcount();
  if (n == 0 || row < 1) return -1;
  // A row beyond the end scrolls to the last one, while a row below 1 or an empty buffer fails.
  set_current_row(std::min(row, n));
  return 1;
}

int DataWindow::selectrow(int64_t row, bool select) {
  // Row 0 stands for all rows of the primary buffer; rows in the other buffers keep their mark.
  if (row == 0) {
    for (uint32_t id : m_store->view(Buffer::Primary)) m_store->row(id).selected = select;
    return 1;
  }
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  m_store->row(id).selected = select;
  return 1;
}

// Packs the initial values once, so that insertrow() need not convert them for each new row. It
// has to run after every change of m_initial.
void DataWindow::initial_changed() {
  m_initial_cells.clear();
  // A plan holds the initial cells it was made with.
  m_line_plan.reset();
  TextArena none;
  for (const Item& v : m_initial) {
    const PackedCell c = PackedCell::pack(v, none);
    // A cell that lies in the arena refers to text in `none`, which is gone when this method
    // returns. One such value empties the whole list, and insertrow() sees from the differing
    // sizes that it has to work from m_initial.
    if (c.in_arena()) {
      m_initial_cells.clear();
      return;
    }
    m_initial_cells.push_back(c);
  }
}

int64_t DataWindow::insertrow(int64_t before) {
  ChangeCheck check(*this);
  if (!m_layout) return -1;
  const int64_t count = m_store->primary_count();
  // 0 appends the row, and 1 to count puts it in front of that row. The result is the number of
  // the new row: with 5 rows, 0 gives 6 and 2 gives 2.
  if (before < 0 || before > count) return -1;
  Cells cells = m_initial_cells.size() == m_initial.size()
                    ? m_store->inserted_cells(std::span<const PackedCell>(m_initial_cells))
                    : m_store->inserted_cells(m_initial);
  uint32_t id = m_store->alloc(std::move(cells), next_status(RowStatus::New, RowEvent::Inserted));
  if (before == 0) {
    m_store->append_primary(id);
  } else {
    auto& p = m_store->buf(Buffer::Primary);
    p.insert(p.begin() + (before - 1), id);
  }
  // The first row of an empty buffer becomes the current one. In all other cases the current row
  // number is left as it is.
  if (count == 0) set_current_row(1);
  return before == 0 ? count + 1 : before;
}

int DataWindow::deleterow(int64_t row) {
  ChangeCheck check(*this);
  // Row 0 stands for the current row. On an empty buffer getrow() gives 0 as well, for which there
  // is no id, so the call returns -1.
  if (row == 0) row = getrow();
  uint32_t id = row_id(row, Buffer::Primary);
  if (id == kNoRow) return -1;
  // The id was read above because the row numbers move up once the row is taken out.
  m_store->erase_primary(row);
  StoredRow& r = m_store->row(id);
  // A row that never came from the database is dropped: there is nothing to delete.
  if (r.status == RowStatus::New || r.status == RowStatus::NewModified)
    m_store->release(id);
  else
    m_store->buf(Buffer::Delete).push_back(id);
  clamp_current_row();
  return 1;
}

int DataWindow::reset() {
  ChangeCheck check(*this);
  // Empties the rows but leaves the layout, the port, the filter and the sort in place.
  m_store->clear();
  m_edit_pending = false;
  set_current_row(0);
  return 1;
}

int DataWindow::rowsdiscard(int64_t first, int64_t last, Buffer buffer) {
  ChangeCheck check(*this);
  auto& b = m_store->buf(buffer);
  if (first < 1 || last < first || last > static_cast<int64_t>(b.size())) return -1;
  // The rows are given back to the store without passing through the delete buffer, so no DELETE
  // follows from them. This has to come before the erase, which removes the ids it reads.
  for (int64_t r = first; r <= last; ++r) m_store->release(b[static_cast<size_t>(r - 1)]);
  // The end of the range is exclusive: rows 2 to 4 are the places from begin + 1 up to, not
  // including, begin + 4.
  b.erase(b.begin() + (first - 1), b.begin() + last);
  clamp_current_row();
  return 1;
}

int64_t DataWindow::retrieve(const std::vector<Value>& args) {
  ChangeCheck check(*this);
  if (!m_layout || !m_port || m_layout->external()) return -1;
  std::vector<Value> use = args;
  // Without arguments, those of the last successful retrieve are used again.
  if (use.empty() && !m_layout->args.empty()) use = m_last_args;
  SqlParams params;
  for (size_t i = 0; i < m_layout->args.size(); ++i) {
    const ArgDef& a = m_layout->args[i];
    // An argument that was not passed goes in as null, and one that does not convert to the
    // declared type goes in as it came. Arguments beyond those the layout declares are ignored.
    Item v = i < use.size() ? from_value(use[i]) : Item();
    auto c = convert_to_column(v, a.type, CellDecimal::kMaxScale);
    params.emplace_back(a.name, c ? *c : v);
  }
  std::vector<CellType> types;
  types.reserve(m_layout->columns.size());
  for (const ColumnDef& col : m_layout->columns) types.push_back({col.type, col.scale});
  FetchedCells fetched;
  // Lends the store's unused cell blocks to the port so that a repeated retrieve need not allocate
  // them anew. Each way out below has to give them back or hand them on with the rows.
  fetched.blocks = m_store->spare_blocks();
  // Reads into `fetched` and not into the store, so that a failed SELECT leaves the present rows
  // as they were.
  if (!m_port->select(m_layout->select, params, types, fetched)) {
    m_store->keep_spare(std::move(fetched.blocks));
    DbError err = m_port->last_error();
    report_db_error({err.code, err.text, m_layout->select, Buffer::Primary, 0});
    return -1;
  }
  // Remembered only after success. m_retrieved_once is what getchild() looks at to decide whether
  // a list still has to be read.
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
  // The sort comes after the filter, so only the rows that passed have to be sorted.
  if (!m_sort.empty()) sort();
  const int64_t count = m_store->primary_count();
  // No row has the number -1, so set_current_row() sees a change and raises its event even if row
  // 1 was current before.
  m_current_row = -1;
  set_current_row(count == 0 ? 0 : 1);
  return count;
}

void DataWindow::report_db_error(const DbErrorEvent& e) {
  if (!m_observer) return;
  // An observer that answers 1 has dealt with the error itself, and the report is left out.
  if (m_observer->dberror(*this, e) == 1) return;
  m_observer->report_dberror(*this, e);
}

// ------------------------------------------------------------ computed fields and groups

Item DataWindow::compute_value(int64_t row, int compute) const {
  // The context is made over the store's own view and not a copy, which lets it use and fill the
  // kept aggregates.
  DwContext ctx(*this, m_store->view(Buffer::Primary));
  return ctx.computed_value(row, compute);
}

// The outermost level that ends after this row. With two levels, a change in the first key gives
// 1, a change in the second only gives 2, and no change gives 3. After the last row every group
// ends, hence 1.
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
  // {0, 0} marks a row or level that does not exist; real ranges start at 1.
  if (row < 1 || row > rowcount() || level < 1 || level > group_count()) return {0, 0};
  DwContext ctx(*this, m_store->view(Buffer::Primary));
  return ctx.group_range(row, level);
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
  // The name is unknown, or the column has no drop-down list.
  if (object.empty()) return -1;
  // A DataWindow that shows another's rows (a print buffer) without a
  // transaction of its own reads its lists through that one's.
  DbPort* port = m_port != nullptr || m_share_primary == nullptr ? m_port : m_share_primary->m_port;
  const std::string key = lower_ascii(column);
  for (auto& [cc, dw] : m_children)
    if (cc == key) {
      child = dw.get();
      // A list made before there was a transaction, or whose retrieve failed, is read at a later
      // request. One that was read is not read again, and a port it already has is kept.
      if (!child->m_retrieved_once && port && !child->m_layout->external()) {
        if (!child->m_port) child->settransobject(port);
        child->retrieve();
      }
      return 1;
    }
  auto dw = std::make_unique<DataWindow>();
  if (dw->set_dataobject(object) != 1) return -1;
  // The pointer is taken before the move; moving the unique_ptr does not move the DataWindow
  // itself.
  child = dw.get();
  m_children.emplace_back(key, std::move(dw));
  if (port && !child->m_layout->external()) {
    child->settransobject(port);
    child->retrieve();
  }
  return 1;
}

// True where the layout suppresses repeated values in this column and the row above shows the same
// text. Row 1 has no row above it and so counts as not repeated.
bool DataWindow::repeats_above(int64_t row, std::string_view column) const {
  if (!m_layout || row < 2 || column_index(column) < 0) return false;
  if (std::none_of(m_layout->suppressed.begin(), m_layout->suppressed.end(),
                   [&](const std::string& s) { return iequals(s, column); }))
    return false;
  if (row_id(row, Buffer::Primary) == kNoRow) return false;
  return item(row, column).as_text() == item(row - 1, column).as_text();
}

std::string DataWindow::list_text(std::string_view name, const std::string& code,
                                  const std::string& data, const std::string& display) const {
  // The list is read when first shown, as the platform reads a drop-down
  // list when it first draws it.
  DataWindow* list = nullptr;
  // The cast is needed because a const reader may be the first to ask for the list, which
  // getchild() then creates.
  if (const_cast<DataWindow*>(this)->getchild(name, list) != 1 || list == nullptr ||
      list->column_index(data) < 0 || list->column_index(display) < 0)
    return code;
  for (int64_t r = 1; r <= list->rowcount(); ++r) {
    // The code is compared as text, and the first row that carries it decides.
    if (list->item_text(r, data) == code) return list->item_text(r, display);
  }
  return code;  // a code the list lacks shows as typed
}

namespace {

// The display format an object shows its value in, in lower case; "" for
// none ("[general]", or no format at all).
std::string display_format(const RuntimeObject& o) {
  auto it = o.attrs.find("format");
  const std::string f = it == o.attrs.end() ? std::string() : lower_ascii(it->second);
  return f == "!" || f == "?" || f == "[general]" ? std::string() : f;
}

}  // namespace

std::string DataWindow::shown_text(int64_t row, std::string_view name) const {
  const RuntimeObject* o = find_object(name);
  if (!o || (o->kind != ObjectKind::Column && o->kind != ObjectKind::Compute)) return std::string();
  if (o->kind == ObjectKind::Compute) return format_figure(item(row, name), display_format(*o));
  // Only names of columns can be suppressed; for a second display repeats_above() gives false, so
  // it shows its text in every row.
  if (repeats_above(row, name)) return std::string();
  const std::string code = item_text(row, name);
  // A second display has to be dealt with before the column settings below, because its index
  // leads to the column it shows and not to its own list.
  if (const int d = m_layout->display_index(name); d >= 0) {
    const DisplayDef& def = m_layout->displays[static_cast<size_t>(d)];
    return code.empty() ? code : list_text(name, code, def.dddw_data, def.dddw_display);
  }
  const ColumnDef& c = m_layout->columns[static_cast<size_t>(o->index)];
  // A check box reads as its mark, ticked or blank, never as the value it
  // stores.
  if (c.edit == EditStyle::CheckBox) return code == c.check_on ? "√" : "";
  if (c.edit == EditStyle::DropDownDw) {
    // If the list shows the same column it stores, looking the code up would only give it back, so
    // the list need not be read at all.
    if (iequals(c.dddw_display, c.dddw_data) || code.empty()) return code;
    return list_text(name, code, c.dddw_data, c.dddw_display);
  }
  // A value that the code table lacks is not an error: it falls through to the display format
  // below.
  if (c.shows_code_table() && !code.empty()) {
    for (const auto& [display, value] : c.code_table)
      if (value == code) return display;
  }
  const std::string f = display_format(*o);
  return f.empty() ? code : format_value(item(row, name), f);
}

std::vector<std::string> DataWindow::shown_names() const {
  std::vector<std::string> names;
  if (!m_layout) return names;
  // Each column is followed by its second displays. Visibility plays no part here, unlike in
  // printed_names().
  for (const ColumnDef& c : m_layout->columns) {
    names.push_back(c.name);
    for (const DisplayDef& d : m_layout->displays)
      if (iequals(d.column, c.name)) names.push_back(d.name);
  }
  return names;
}

std::vector<std::string> DataWindow::printed_names() const {
  std::vector<std::string> names;
  if (!m_layout) return names;
  for (const auto& o : m_objects) {
    // Only the exact text "0" hides an object; a missing attribute or any other text counts as
    // visible.
    if (o->attrs.count("visible") && o->attrs.at("visible") == "0") continue;
    if (o->kind == ObjectKind::Column ||
        (o->kind == ObjectKind::Compute &&
         m_layout->computes[static_cast<size_t>(o->index)].band == ComputeBand::Detail))
      names.push_back(o->name);
  }
  return names;
}

namespace {

// An expression without blanks, in lower case: two spellings of one
// expression compare equal.
std::string bare_expression(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch != ' ' && ch != '\t') out += ch;
  return lower_ascii(out);
}

}  // namespace

DataWindow::SummaryBand DataWindow::summary_band() const {
  SummaryBand band;
  if (!m_layout) return band;
  auto shown = [](const RuntimeObject& o) {
    return !(o.attrs.count("visible") && o.attrs.at("visible") == "0");
  };
  const std::vector<std::string> printed = printed_names();
  for (const auto& o : m_objects) {
    if (!shown(*o)) continue;
    // The first visible text in the summary band is the label; later ones are passed over because
    // label_name is then set.
    if (o->kind == ObjectKind::Text && band.label_name.empty() && o->attrs.count("band") &&
        o->attrs.at("band") == "summary") {
      band.label_name = o->name;
      band.label = o->attrs.at("text");
    }
    if (o->kind != ObjectKind::Compute) continue;
    const ComputeDef& c = m_layout->computes[static_cast<size_t>(o->index)];
    if (c.band != ComputeBand::Summary) continue;
    // "sum(x for all)": what it sums, x.
    std::string summed;
    const std::string e = bare_expression(o->attrs.at("expression"));
    // "sum(" and "forall)" are 11 characters together. "sum(c_bill_sum for all)" becomes
    // "sum(c_bill_sumforall)" with 21 characters, and the 10 from place 4 on are "c_bill_sum".
    if (e.starts_with("sum(") && e.ends_with("forall)")) summed = e.substr(4, e.size() - 11);
    std::string under;
    // Looks for the printed field this total belongs under: a column with the name that is summed,
    // or a detail field calculated by the same expression. If there is none, `under` stays empty.
    for (const std::string& p : printed) {
      const RuntimeObject* field = find_object(p);
      if (lower_ascii(p) == summed || (field != nullptr && field->kind == ObjectKind::Compute &&
                                       bare_expression(field->attrs.at("expression")) == summed)) {
        under = p;
        break;
      }
    }
    // A total with no format of its own shows in the format of the column
    // it stands under, so that an amount's total has the amount's places.
    std::string format = display_format(*o);
    if (const RuntimeObject* column = under.empty() ? nullptr : find_object(under);
        format.empty() && column != nullptr)
      format = display_format(*column);
    band.totals.push_back({o->name, under, format_figure(item(1, o->name), format)});
  }
  return band;
}

std::vector<std::pair<std::string, std::string>> DataWindow::page_texts() const {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& o : m_objects) {
    if (o->kind != ObjectKind::Text || (o->attrs.count("visible") && o->attrs.at("visible") == "0"))
      continue;
    if (o->attrs.count("band") && o->attrs.at("band") == "summary") continue;
    const std::string& n = o->name;
    // A text named like another object with "_t" added is that object's heading: "c_qty_t" is left
    // out if there is a c_qty.
    if (n.size() > 2 && n.ends_with("_t") && find_object(n.substr(0, n.size() - 2)) != nullptr)
      continue;
    texts.emplace_back(n, o->attrs.at("text"));
  }
  return texts;
}

int DataWindow::pick_child_row(std::string_view column, int64_t child_row) {
  DataWindow* child = nullptr;
  // getchild() may have to make and read the list first, so the pick can cause a retrieve.
  if (getchild(column, child) != 1) return -1;
  return child->scrolltorow(child_row);
}

int DataWindow::sharedata(DataWindow& target) {
  ChangeCheck check(target);
  if (!m_layout || !target.m_layout || &target == this) return -1;
  const auto& a = m_layout->columns;
  const auto& b = target.m_layout->columns;
  // Columns are matched by place: their number and types have to agree, while names and scales are
  // not compared.
  if (a.size() != b.size()) return -1;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].type != b[i].type) return -1;
  // The target gives up any share it has, in either role. DataWindows that were showing its rows
  // are left with empty stores.
  target.detach_sharing();
  // Sharing is one level deep. If B shows the rows of A and shares them with C, then C is entered
  // with A.
  DataWindow* primary = m_share_primary ? m_share_primary : this;
  target.m_store = primary->m_store;
  target.m_share_primary = primary;
  primary->m_share_secondaries.push_back(&target);
  // The target kept its old row number, which the new rows may not have.
  target.clamp_current_row();
  return 1;
}

int DataWindow::share_as_shown(DataWindow& copy) {
  if (!m_layout || &copy == this) return -1;
  ChangeCheck check(copy);
  copy.m_dataobject = m_dataobject;
  // Loading the same layout makes the column check in sharedata() hold. It also clears the copy's
  // port, so getchild() on the copy uses the port of the primary.
  copy.load_layout(m_layout_held);
  if (sharedata(copy) != 1) return -1;
  // The objects are copied one by one, so a later change of an attribute on either side does not
  // show on the other.
  copy.m_objects.clear();
  for (const auto& o : m_objects) copy.m_objects.push_back(std::make_unique<RuntimeObject>(*o));
  copy.m_readonly = m_readonly;
  copy.m_color = m_color;
  // A list the scripts narrowed (a filter) or filled reads on the copy as
  // it reads here, and is not retrieved a second time.
  for (const auto& [key, child] : m_children) {
    if (!child->m_layout) continue;
    auto list = std::make_unique<DataWindow>();
    list->m_dataobject = child->m_dataobject;
    list->load_layout(child->m_layout_held);
    if (child->sharedata(*list) != 1) continue;
    // Without this flag, getchild() on the copy would retrieve the list again into rows that both
    // share.
    list->m_retrieved_once = child->m_retrieved_once;
    copy.m_children.emplace_back(key, std::move(list));
  }
  return 1;
}

int DataWindow::sharedataoff() {
  ChangeCheck check(*this);
  detach_sharing();
  return 1;
}

// Ends the sharing in both roles. A DataWindow that showed another's rows is left with an empty
// store; one that owned the rows keeps them, and those that showed them get empty stores. The row
// numbers are set directly, so no focus event is raised.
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

#ifndef NDEBUG
ChangeCheck::ChangeCheck(DataWindow& dw)
    : m_dw(dw), m_store(dw.m_store), m_exceptions(std::uncaught_exceptions()) {
  // Operations call each other, as retrieve() calls filter(). The count lets only the outermost
  // one run the check, since in between the rows may be half changed.
  ++m_store->changes_open;
}

ChangeCheck::~ChangeCheck() {
  // Counts down on the store noted at the start, which need not be the one the DataWindow has now.
  --m_store->changes_open;
  // If the operation is being left by an exception, the change is incomplete, and a failed check
  // would hide the real error.
  if (std::uncaught_exceptions() != m_exceptions) return;
  // The operation may have given the DataWindow other rows (a new layout,
  // shared data): those are the ones to check.
  RowStore& st = *m_dw.m_store;
  if (st.changes_open != 0) return;
  // Rounds up, so a store of up to kEveryChangeRows rows is checked after each change and one of
  // up to twice that after every second. This keeps the cost of checking bounded as the rows grow.
  const size_t every =
      std::max<size_t>(1, (st.rows().size() + kEveryChangeRows - 1) / kEveryChangeRows);
  if (++st.changes_unchecked < every) return;
  st.changes_unchecked = 0;
  // An exception must not leave a destructor, so the failure is printed and the program stopped
  // here.
  try {
    m_dw.check_invariants();
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "DataWindow %s: the invariant check after a change failed: %s\n",
                 m_dw.m_dataobject.c_str(), e.what());
    std::abort();
  }
}
#endif

void DataWindow::check_invariants() const {
  // Read-only throughout: the buffers are read as they stand (dead places
  // skipped, not compacted), so that checking leaves every cached figure
  // and fast path as it found them.
  const RowStore& st = *m_store;
  // The store's own figures first (its buffers among them): a fault there
  // (the dead places miscounted) would otherwise show only as its
  // consequence (a wrong row count).
  st.check();
  const std::vector<uint32_t> primary = st.primary_ids();
  // The counterpart to deleterow(), which drops rows that the database never had and does not
  // queue them.
  for (uint32_t id : st.raw_buffer(Buffer::Delete)) {
    RowStatus s = st.row(id).status;
    if (s == RowStatus::New || s == RowStatus::NewModified)
      throw std::logic_error("inserted row queued for delete");
  }
  int64_t n = rowcount();
  if (n != static_cast<int64_t>(primary.size())) throw std::logic_error("row count is wrong");
  if (getrow() < 0 || getrow() > n || (n > 0 && getrow() == 0))
    throw std::logic_error("current row out of range");

  // Each cached aggregate value whose expression one of the DataWindows
  // sharing the rows holds, evaluated afresh over the rows as they stand
  // (a context over a copy of the ids uses no cached value).
  const DataWindow* owner = m_share_primary ? m_share_primary : this;
  // All of these use the one store, so a kept value may come from an expression that only one of
  // them holds.
  std::vector<const DataWindow*> sharing{owner};
  sharing.insert(sharing.end(), owner->m_share_secondaries.begin(),
                 owner->m_share_secondaries.end());
  st.each_kept([&](uint64_t id, int depth, const Item& value) {
    for (const DataWindow* dw : sharing) {
      DwContext fresh(*dw, primary);
      // The value is worked out at the depth at which it was kept, as the limit on nesting may
      // have cut it off there.
      fresh.start_at_depth(depth);
      std::optional<Item> afresh;
      // Once one expression has given a value, the others are no longer asked. If this DataWindow
      // holds no expression with that id, the next one is tried; a value that none of them holds
      // is not checked.
      auto look = [&](const Expression& e) {
        if (!afresh) afresh = e.aggregate_afresh(id, fresh);
      };
      for (const Expression& e : dw->m_computes) look(e);
      if (dw->m_filter) look(*dw->m_filter);
      dw->m_memos.expressions.each(
          [&](const std::string&, const CachedExpression& c) { look(c.expression); });
      if (!afresh) continue;
      // Equal numbers are not enough: 1.5 and 1.50 are equal but differ in scale, so the kind of
      // number and the scale have to agree as well.
      if (!(*afresh == value) || afresh->is_double() != value.is_double() ||
          (value.is_decimal() && afresh->dec().scale() != value.dec().scale()))
        throw std::logic_error("a cached aggregate value is not what its rows give");
      return;
    }
  });
}

}  // namespace fin::host::dw
