// DataWindow objects (layouts): what a DataWindow shows, edits, retrieves and
// saves, declared once as data and kept in a registry by name.
//
// Module layouts are declared beside the window folders that own them, host
// layouts by the framework; both call LayoutRegistry::add() at start-up, once,
// each in the scope of the one owner that registers them (a Registering
// scope naming a window record, or the host framework). A name an owner has
// registered is taken for good: a second add() under it, by any owner or
// none, is refused with both places named, so that two definitions under
// one name never pass unnoticed. Outside any owner (a test's fixture, or a
// few registered again at run time with other columns: a picker's list of a
// statement's result) an add() replaces what another ownerless add() left. A definition is plain
// data; a DataWindow copies what it may change at run time (tab orders, texts, visibility, initial
// values) into its own object table.
//
// A definition never changes after add(). Adding under a name already taken
// registers a new definition with a new version number; the one it
// replaces stays valid, unchanged, for the DataWindows that loaded it, and
// goes with the last of them: a picker registered again each time it opens
// leaves nothing behind. Caches derived from a layout are keyed on its
// version, never on its address, which a later definition may take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/item.h"

namespace fin::host::dw {

enum class EditStyle : uint8_t { Edit, CheckBox, CodeTable, DropDownDw, EditMask };

struct ColumnDef {
  std::string name;
  ColType type = ColType::Char;
  int length = 0;     // char(n): n bytes of code page 936; 0 = unlimited
  int scale = 0;      // decimal(p,s): s
  int precision = 0;  // decimal(p,s): p; 0 = the host database's 18
  // "table.column", a constant ("'' AS t_supcust_t"), or "" for external layouts.
  std::string source;
  bool updatable = false;
  bool key = false;
  bool identity = false;
  std::string initial;  // text, converted to the column type at insertrow
  EditStyle edit = EditStyle::Edit;
  std::string check_on = "1", check_off = "0";
  std::vector<std::pair<std::string, std::string>> code_table;  // display, data
  std::string dddw_object, dddw_display, dddw_data;             // drop-down DataWindow
  bool dddw_allow_edit = false;  // free entry: a typed value need not be one of the list's codes
  std::vector<std::string> dddw_free_codes;  // codes taken though not in the list ("ALL")
  std::string edit_mask;
  std::string format;
  int tab_order = 0;  // 0 = not enterable
  bool visible = true;
  std::string validation, validation_msg;
  std::string protect;
  int edit_limit = 0;  // code-page-936 bytes; 0 = none
  int width = 0;       // layout units; 0: as wide as its characters (shown_width)

  // The width the column shows at: its declared width, else the characters
  // it shows at kUnitsPerChar each (char(n): n, from 4 to 40; a number 16, a
  // date-time 19, a date 10).
  int shown_width() const;
  // The database column that update writes: the part after the dot of a
  // "table.column" source, else the name itself.
  std::string db_column() const;
  // The integer digits a decimal column keeps exactly: min(p - s, 15 - s).
  // A decimal reaches the database as a double and comes back by the
  // 15-significant-digit rule, so more digits than 15 in all are not kept,
  // nor more than the declared precision allows. A value beyond this (or
  // with more places than the column's) is refused where it is typed and
  // fails the update that would write it.
  int kept_integer_digits() const;
  // Whether the column shows its data values through its code table: a
  // code table's own edit style, or an edit (or edit mask) that uses the
  // code table it declares. A drop-down list or check box shows otherwise.
  bool shows_code_table() const;
};

// A group header or trailer field belongs to one group level and evaluates at
// the first (header) or last (trailer) row of the group of the row asked.
enum class ComputeBand : uint8_t { Detail, Summary, GroupHeader, GroupTrailer };

struct ComputeDef {
  std::string name;
  std::string expression;
  ComputeBand band = ComputeBand::Detail;
  std::string format;
  int group = 0;  // GroupHeader/GroupTrailer: the level, 1..groups.size()
};

// Layout units a character of the grid's font takes. A column or computed
// field the layout gives no width is as wide as the characters it shows; a
// computed field shows a figure of 16.
inline constexpr int kUnitsPerChar = 32;
inline constexpr int kComputeWidth = 16 * kUnitsPerChar;

// One group level: rows whose keys (column names or expressions over columns)
// equal those of the row before, at this level and every outer one, are in the
// same group. Keys compare exactly; null equals null.
struct GroupDef {
  std::vector<std::string> keys;
};

enum class ObjectKind : uint8_t { Column, Compute, Text, Button, Drawing };

// The band a text, button or drawing stands in: the header (a grid's
// headings, a title, a form's labels) or the summary band under the rows
// (the band's label, such as "合计:", left of the totals).
enum class ObjectBand : uint8_t { Header, Summary };

struct ObjectDef {
  ObjectKind kind = ObjectKind::Text;
  std::string name;
  std::string text;
  std::string tag;
  bool visible = true;
  std::string type;  // drawing objects: "line", "rectangle", "roundrectangle", …
  ObjectBand band = ObjectBand::Header;
};

// A second display of a column: another column object that shows the same
// value through a drop-down DataWindow of its own, as the list's display
// text for the code (a grid that shows an account code and, beside it, the
// account's name). It holds no value of its own and is never entered.
struct DisplayDef {
  std::string name;
  std::string column;  // the result column shown
  std::string dddw_object, dddw_display, dddw_data;
};

struct ArgDef {
  std::string name;
  ColType type = ColType::Char;
};

struct LayoutDef {
  std::string name;
  std::vector<ColumnDef> columns;
  std::vector<ComputeDef> computes;
  std::vector<ObjectDef> objects;  // texts, buttons, drawings
  // Names of all objects in definition order; filled by the builder. When
  // empty, columns, computed fields and then the other objects are listed.
  std::vector<std::string> object_order;
  std::vector<ArgDef> args;
  std::vector<GroupDef> groups;  // level 1 first (outermost)
  std::vector<DisplayDef> displays;
  // Columns whose repeated values are suppressed: in a run of rows with the
  // same value, the value shows on the first row only.
  std::vector<std::string> suppressed;
  // Portable SELECT with ":name" placeholders for the retrieval arguments;
  // empty for an external layout.
  std::string select;
  std::string update_table;  // empty: not updatable
  bool brings_one_row = false;
  // A free-form layout lays its fields out as a form, each beside its label
  // (a text object "<name>_t"), not as a grid under headings.
  bool free_form = false;
  std::string zero_test_column;

  // Set by LayoutRegistry::add(): no two definitions added share one.
  uint64_t version = 0;

  bool external() const { return select.empty(); }
  int column_index(std::string_view name) const;   // -1 when absent
  int display_index(std::string_view name) const;  // -1 when absent
};

// Builds a layout in definition order.
class LayoutBuilder {
 public:
  explicit LayoutBuilder(std::string name);
  LayoutBuilder& select(std::string sql);
  LayoutBuilder& update_table(std::string table);
  LayoutBuilder& arg(std::string name, ColType type);
  LayoutBuilder& column(ColumnDef c);
  LayoutBuilder& compute(std::string name, std::string expression,
                         ComputeBand band = ComputeBand::Detail, std::string format = {});
  // Declares the next group level (1, 2, …) by its keys.
  LayoutBuilder& group(std::vector<std::string> keys);
  // A computed field in the header or trailer band of group `level`.
  LayoutBuilder& group_compute(std::string name, std::string expression, int level,
                               ComputeBand band = ComputeBand::GroupTrailer,
                               std::string format = {});
  LayoutBuilder& text(std::string name, std::string text, bool visible = true);
  // The label of the summary band, left of the totals under the rows.
  LayoutBuilder& summary_text(std::string name, std::string text);
  LayoutBuilder& display(DisplayDef d);
  LayoutBuilder& suppress_repeats(std::vector<std::string> columns);
  LayoutBuilder& button(std::string name, std::string text, std::string tag = {});
  LayoutBuilder& drawing(std::string name, std::string type);
  LayoutBuilder& brings_one_row();
  LayoutBuilder& free_form();
  LayoutBuilder& zero_test(std::string column);
  LayoutDef build() const { return m_def; }

 private:
  LayoutDef m_def;
};

// Column shorthands for definitions: char_col("c_bill_no", 14), dec_col("c_bill_sum", 4)…
ColumnDef char_col(std::string name, int length);
ColumnDef dec_col(std::string name, int scale);
ColumnDef long_col(std::string name);
ColumnDef datetime_col(std::string name);
ColumnDef date_col(std::string name);

// Lays a layout out as a grid: the named columns and computed fields left to
// right under their headings (text objects "<name>_t"); every other column is
// held but not shown. The result set keeps its own order (scripts that read a
// column by number still find it where the SELECT puts it).
void show_as_grid(LayoutDef& def, std::initializer_list<std::pair<const char*, const char*>> grid);
void show_as_grid(LayoutDef& def, const std::vector<std::pair<std::string, std::string>>& grid);

// A layout name registered a second time where the registry refuses it (see
// the top of this file); what() names the name and both places.
class LayoutNameTaken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Registry of layouts by name (names compared case-insensitively). Not thread-safe:
// layouts are registered at start-up, on the one script thread.
class LayoutRegistry {
 public:
  // While one lives, add() registers for `owner` (a window record's name, "host
  // framework"): the names it adds are taken for good. Scopes nest; the
  // innermost names the owner.
  class Registering {
   public:
    explicit Registering(std::string owner);
    ~Registering();
    Registering(const Registering&) = delete;
    Registering& operator=(const Registering&) = delete;

   private:
    std::string m_outer;
    bool m_had_outer;
  };

  // Adds a definition with a new version, or replaces the one of its name
  // (which stays valid for its DataWindows, see above) when neither add is
  // an owner's. THROWS LayoutNameTaken where an owner's name is involved.
  static void add(LayoutDef def, std::source_location where = std::source_location::current());
  // How many add() calls a name has had since clear(), refused ones aside.
  static size_t adds(std::string_view name);
  // The same for every name added since clear() (lower-cased names).
  static std::map<std::string, size_t> add_counts();
  // Counts the clear() calls: what was registered before the last one is
  // gone, and its owners register it again.
  static uint64_t generation();
  // nullptr when no such layout. Valid while registered.
  static const LayoutDef* find(std::string_view name);
  // The same, kept valid for as long as the caller holds it.
  static std::shared_ptr<const LayoutDef> share(std::string_view name);
  // Every definition registered, and the replaced ones a DataWindow still
  // holds, in no particular order.
  static std::vector<const LayoutDef*> all();
  // How many replaced definitions are still held.
  static size_t replaced_held();
  // Drops every definition, replaced ones included. REQUIRES: no
  // DataWindow holds one (tests, between cases).
  static void clear();
};

}  // namespace fin::host::dw
