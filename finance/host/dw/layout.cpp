// Layout definitions, their builder and the registry by name.
#include "finance/host/dw/layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

#include "finance/host/value/ascii.h"

namespace fin::host::dw {
namespace {

// Built on first use, so an add() that runs during another source file's static initialisation
// still finds a constructed map.
std::map<std::string, std::shared_ptr<const LayoutDef>>& registry() {
  static std::map<std::string, std::shared_ptr<const LayoutDef>> r;
  return r;
}
// Definitions replaced under their name, as long as a DataWindow that
// loaded them holds them; forgotten at the next add() once none does.
std::vector<std::weak_ptr<const LayoutDef>>& retired() {
  static std::vector<std::weak_ptr<const LayoutDef>> r;
  return r;
}
// Starts at 1, so version 0, the default in LayoutDef, means a definition that was never added.
// clear() leaves it running, so no version comes back.
uint64_t next_version = 1;
uint64_t cleared = 0;

// Where a name was registered: its owner ("" for none) and source line.
struct Origin {
  std::string owner;
  std::string where;
};
std::map<std::string, Origin>& origins() {
  static std::map<std::string, Origin> o;
  return o;
}
std::map<std::string, size_t>& counts() {
  static std::map<std::string, size_t> c;
  return c;
}
// The owner registering now; nullopt outside every Registering scope.
std::optional<std::string>& current_owner() {
  static std::optional<std::string> owner;
  return owner;
}

// A source file as the build named it, without the way up from the build
// folder ("../../finance/…" reads "finance/…").
std::string source_file(std::string_view path) {
  while (path.starts_with("../")) path.remove_prefix(3);
  // "../../finance/host/dw/layout.cpp" loses its prefix in two rounds and becomes
  // "finance/host/dw/layout.cpp".
  return std::string(path);
}

std::string place(const Origin& o) {
  return (o.owner.empty() ? std::string("no owner") : o.owner) + " (" + o.where + ")";
}

ColumnDef make_col(std::string name, ColType type, int length, int scale) {
  ColumnDef c;
  c.name = std::move(name);
  c.type = type;
  c.length = length;
  c.scale = scale;
  return c;
}

}  // namespace

// A blank or a quote marks an expression or constant, and it is tested before the dot is looked
// for, so a dot inside a literal is never taken for the table separator. "'' AS t_supcust_t" gives
// the column's own name, "t.c_bill_no" gives "c_bill_no", and with several dots the last one
// counts.
std::string ColumnDef::db_column() const {
  if (source.empty() || source.find(' ') != std::string::npos ||
      source.find('\'') != std::string::npos)
    return name;
  size_t dot = source.rfind('.');
  return dot == std::string::npos ? source : source.substr(dot + 1);
}

bool ColumnDef::shows_code_table() const {
  return !code_table.empty() && edit != EditStyle::DropDownDw && edit != EditStyle::CheckBox;
}

// A declared width wins. Otherwise char(2) is raised to 4 characters, 128 units; char(14) takes
// 448; char(60) and an unlimited char stop at 40, 1280 units. Decimal and Long keep the initial
// 16, 512 units, the same as kComputeWidth.
int ColumnDef::shown_width() const {
  if (width > 0) return width;
  int chars = 16;
  switch (type) {
    case ColType::Char:
      chars = length <= 0 ? 40 : length < 4 ? 4 : length > 40 ? 40 : length;
      break;
    case ColType::Datetime:
      chars = 19;
      break;
    case ColType::Date:
      chars = 10;
      break;
    case ColType::Decimal:
    case ColType::Long:
      break;
  }
  return chars * kUnitsPerChar;
}

// decimal(18,4) declares 14 integer digits but a double leaves 11, so 11 is returned; decimal(8,2)
// is held to its declared 6. A scale above 15 would make the result negative, so it stops at 0.
int ColumnDef::kept_integer_digits() const {
  const int declared = (precision > 0 ? precision : 18) - scale;
  const int by_double = 15 - scale;
  const int digits = declared < by_double ? declared : by_double;
  return digits > 0 ? digits : 0;
}

namespace {

// Compared in place: scripts look columns up by name for every cell.
// Case folds ASCII letters only, as tolower() does in the program's C locale.
bool same_name(const std::string& name, std::string_view n) {
  // Bytes outside A to Z pass unchanged, so the bytes of a non-ASCII name must match exactly.
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Must come before memcmp, which reads n.size() bytes from both names.
  if (name.size() != n.size()) return false;
  // Scripts mostly write a name as the layout does: one comparison of bytes.
  if (std::memcmp(name.data(), n.data(), n.size()) == 0) return true;
  for (size_t i = 0; i < n.size(); ++i)
    if (name[i] != n[i] && fold(name[i]) != fold(n[i])) return false;
  return true;
}

}  // namespace

// A linear scan: if two columns share a name, the first one defined is found.
int LayoutDef::column_index(std::string_view n) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (same_name(columns[i].name, n)) return static_cast<int>(i);
  return -1;
}

int LayoutDef::display_index(std::string_view n) const {
  for (size_t i = 0; i < displays.size(); ++i)
    if (same_name(displays[i].name, n)) return static_cast<int>(i);
  return -1;
}

LayoutBuilder::LayoutBuilder(std::string name) { m_def.name = std::move(name); }
LayoutBuilder& LayoutBuilder::select(std::string sql) {
  m_def.select = std::move(sql);
  return *this;
}
LayoutBuilder& LayoutBuilder::update_table(std::string table) {
  m_def.update_table = std::move(table);
  return *this;
}
LayoutBuilder& LayoutBuilder::arg(std::string name, ColType type) {
  m_def.args.push_back({std::move(name), type});
  return *this;
}
LayoutBuilder& LayoutBuilder::column(ColumnDef c) {
  // The name is copied here before c is moved on the next line; in the other order an empty name
  // could be recorded. The other builder methods that record a name keep the same order.
  m_def.object_order.push_back(c.name);
  m_def.columns.push_back(std::move(c));
  return *this;
}
LayoutBuilder& LayoutBuilder::compute(std::string name, std::string expression, ComputeBand band,
                                      std::string format) {
  m_def.object_order.push_back(name);
  // Group 0 stands for no group level; real levels start at 1.
  m_def.computes.push_back({std::move(name), std::move(expression), band, std::move(format), 0});
  return *this;
}
LayoutBuilder& LayoutBuilder::group(std::vector<std::string> keys) {
  // The position gives the level: the first call declares level 1, the outermost, and each later
  // call one further in.
  m_def.groups.push_back({std::move(keys)});
  return *this;
}
LayoutBuilder& LayoutBuilder::group_compute(std::string name, std::string expression, int level,
                                            ComputeBand band, std::string format) {
  m_def.object_order.push_back(name);
  m_def.computes.push_back(
      {std::move(name), std::move(expression), band, std::move(format), level});
  return *this;
}
LayoutBuilder& LayoutBuilder::text(std::string name, std::string text, bool visible) {
  m_def.object_order.push_back(name);
  ObjectDef o;
  o.kind = ObjectKind::Text;
  o.name = std::move(name);
  o.text = std::move(text);
  o.visible = visible;
  m_def.objects.push_back(std::move(o));
  return *this;
}
LayoutBuilder& LayoutBuilder::summary_text(std::string name, std::string text) {
  // this-> is needed because the parameter named text hides the method. text() appends the object
  // in the header band, so back() on the next line is that object and can be moved to the summary
  // band.
  this->text(std::move(name), std::move(text));
  m_def.objects.back().band = ObjectBand::Summary;
  return *this;
}
LayoutBuilder& LayoutBuilder::display(DisplayDef d) {
  m_def.object_order.push_back(d.name);
  m_def.displays.push_back(std::move(d));
  return *this;
}
LayoutBuilder& LayoutBuilder::suppress_repeats(std::vector<std::string> columns) {
  // Replaces the whole list, so a second call drops the columns named by the first.
  m_def.suppressed = std::move(columns);
  return *this;
}
LayoutBuilder& LayoutBuilder::button(std::string name, std::string text, std::string tag) {
  m_def.object_order.push_back(name);
  ObjectDef o;
  o.kind = ObjectKind::Button;
  o.name = std::move(name);
  o.text = std::move(text);
  o.tag = std::move(tag);
  m_def.objects.push_back(std::move(o));
  return *this;
}
LayoutBuilder& LayoutBuilder::drawing(std::string name, std::string type) {
  m_def.object_order.push_back(name);
  ObjectDef o;
  o.kind = ObjectKind::Drawing;
  o.name = std::move(name);
  o.type = std::move(type);
  m_def.objects.push_back(std::move(o));
  return *this;
}
LayoutBuilder& LayoutBuilder::free_form() {
  m_def.free_form = true;
  return *this;
}

LayoutBuilder& LayoutBuilder::brings_one_row() {
  m_def.brings_one_row = true;
  return *this;
}
LayoutBuilder& LayoutBuilder::zero_test(std::string column) {
  m_def.zero_test_column = std::move(column);
  return *this;
}

ColumnDef char_col(std::string name, int length) {
  return make_col(std::move(name), ColType::Char, length, 0);
}
// Leaves precision at 0, which kept_integer_digits() reads as 18: a scale of 4 then keeps 11
// integer digits.
ColumnDef dec_col(std::string name, int scale) {
  return make_col(std::move(name), ColType::Decimal, 0, scale);
}
ColumnDef long_col(std::string name) { return make_col(std::move(name), ColType::Long, 0, 0); }
ColumnDef datetime_col(std::string name) {
  return make_col(std::move(name), ColType::Datetime, 0, 0);
}
ColumnDef date_col(std::string name) { return make_col(std::move(name), ColType::Date, 0, 0); }

// The outer owner is saved before the body overwrites it. An outer scope with an empty name and no
// outer scope both save "", so the flag tells them apart for the destructor.
LayoutRegistry::Registering::Registering(std::string owner)
    : m_outer(current_owner().value_or("")), m_had_outer(current_owner().has_value()) {
  current_owner() = std::move(owner);
}

// Puts back what the constructor saw, so nested scopes must end in the reverse order of their
// opening.
LayoutRegistry::Registering::~Registering() {
  if (m_had_outer)
    current_owner() = std::move(m_outer);
  else
    current_owner().reset();
}

void LayoutRegistry::add(LayoutDef def, std::source_location where) {
  // Only the key is lower-cased; the definition keeps its name as written.
  std::string key = lower_ascii(def.name);
  // The default argument is evaluated at the call, so the place recorded is the caller's line, not
  // one in this function.
  Origin origin{current_owner().value_or(""),
                source_file(where.file_name()) + ":" + std::to_string(where.line())};
  // This check precedes every change, so a refused add() uses up no version, raises no count and
  // leaves the first definition and its origin in place. One owner on either side is enough to
  // refuse; only two ownerless adds replace.
  if (auto it = origins().find(key); it != origins().end()) {
    if (!origin.owner.empty() || !it->second.owner.empty())
      throw LayoutNameTaken("layout " + def.name + " is registered twice: by " + place(it->second) +
                            " and by " + place(origin));
  }
  origins()[key] = std::move(origin);
  ++counts()[key];
  def.version = next_version++;
  // A new name gets a null pointer here, hence the test of slot below.
  auto& slot = registry()[key];
  std::erase_if(retired(), [](const auto& held) { return held.expired(); });
  // The registry's own pointer counts as one, so more than one means somebody else still holds the
  // old definition. It has to be noted before the assignment below drops the registry's share;
  // with a count of one, that assignment destroys it.
  if (slot && slot.use_count() > 1) retired().push_back(slot);
  slot = std::make_shared<const LayoutDef>(std::move(def));
}

const LayoutDef* LayoutRegistry::find(std::string_view name) {
  auto it = registry().find(lower_ascii(name));
  return it == registry().end() ? nullptr : it->second.get();
}

// The returned pointer raises the use count that add() reads, which is how a replaced definition
// comes to be listed in retired().
std::shared_ptr<const LayoutDef> LayoutRegistry::share(std::string_view name) {
  auto it = registry().find(lower_ascii(name));
  return it == registry().end() ? nullptr : it->second;
}

// The pointers own nothing: each lasts only while the registry or another holder keeps its
// definition. The lock taken in the loop ends with each step.
std::vector<const LayoutDef*> LayoutRegistry::all() {
  std::vector<const LayoutDef*> defs;
  for (const auto& [name, def] : registry()) defs.push_back(def.get());
  for (const auto& held : retired())
    if (auto def = held.lock()) defs.push_back(def.get());
  return defs;
}

size_t LayoutRegistry::replaced_held() {
  // Expired entries stay in the list until the next add() sweeps them, so they are tested here
  // rather than taking the list's size.
  return static_cast<size_t>(std::count_if(retired().begin(), retired().end(),
                                           [](const auto& held) { return !held.expired(); }));
}

size_t LayoutRegistry::adds(std::string_view name) {
  // Looked up with find(), since operator[] would add an entry for a name merely asked about.
  auto it = counts().find(lower_ascii(name));
  return it == counts().end() ? 0 : it->second;
}

std::map<std::string, size_t> LayoutRegistry::add_counts() { return counts(); }

uint64_t LayoutRegistry::generation() { return cleared; }

// Forgetting the origins frees names that owners had taken. An open Registering scope stays in
// force, and versions run on, so a cache keyed on an old version cannot match a later definition.
void LayoutRegistry::clear() {
  registry().clear();
  retired().clear();
  origins().clear();
  counts().clear();
  ++cleared;
}

void show_as_grid(LayoutDef& def, std::initializer_list<std::pair<const char*, const char*>> grid) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& [name, heading] : grid) named.emplace_back(name, heading);
  // named is a vector, so this calls the overload below and not itself.
  show_as_grid(def, named);
}

// Only object_order is rearranged; columns keeps its order. With columns a, b, c and a grid of c
// then a, the order becomes c, a, b, c_t, a_t, and b is hidden. Names are compared exactly here,
// case included, unlike in column_index().
void show_as_grid(LayoutDef& def, const std::vector<std::pair<std::string, std::string>>& grid) {
  std::vector<std::string> order;
  for (const auto& [name, heading] : grid) {
    order.push_back(name);
    // The defaults of ObjectDef already make this a visible text in the header band.
    ObjectDef text;
    text.name = name + "_t";
    text.text = heading;
    def.objects.push_back(std::move(text));
  }
  for (ColumnDef& c : def.columns)
    if (std::find(order.begin(), order.end(), c.name) == order.end()) c.visible = false;
  // Objects the grid does not name follow in their earlier order, so none drops out of the list.
  for (const std::string& name : def.object_order)
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
  for (const auto& entry : grid) order.push_back(entry.first + "_t");
  def.object_order = std::move(order);
}

}  // namespace fin::host::dw
