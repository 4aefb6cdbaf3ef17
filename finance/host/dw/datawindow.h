// A DataWindow: the rows of one layout in three buffers (primary, filter,
// delete) with row and item status, computed fields, filter, sort and find,
// retrieve and the one save path, modify/describe, drop-down children and
// shared data. A DataStore is a DataWindow without a window.
//
// Rows are numbered from 1 within a buffer. Calls that the scripts make return
// the platform's status codes (1, -1, row numbers, "" or an error text) and never
// throw, except where a script error is the documented outcome (an unknown
// column in getitem*/object notation), which throws ScriptError.
//
// Ownership: the DataWindow owns its rows (shared with the DataWindows it shares
// data with), its drop-down children and its run-time object table. It does not
// own the transaction port or the observer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/db_port.h"
#include "finance/host/dw/dw_observer.h"
#include "finance/host/dw/expression.h"
#include "finance/host/dw/item.h"
#include "finance/host/dw/layout.h"
#include "finance/host/dw/packed_cell.h"
#include "finance/host/dw/row_status.h"
#include "finance/host/value/bounded_cache.h"
#include "finance/host/value/script_error.h"
#include "finance/host/value/value.h"

namespace fin::host::dw {

// The runtime error of a failing call (an unknown column); the window layer's
// dispatch boundary catches it.
using fin::host::ScriptError;
using fin::host::Value;

enum class SaveAsType : uint8_t { Text, Report };
enum class Headings : uint8_t { No, Yes };

struct RowStore;
struct LinePlan;
struct RuntimeObject;

class DataWindow {
 public:
  DataWindow();
  virtual ~DataWindow();
  DataWindow(const DataWindow&) = delete;
  DataWindow& operator=(const DataWindow&) = delete;

  // ---- object and transaction
  // Loads a layout by name, or a report file by a path ending in ".psr".
  // Drops rows, filter, sort, sharing and the transaction binding. 1 or -1.
  int set_dataobject(std::string_view name_or_path);
  const std::string& dataobject() const { return m_dataobject; }
  const LayoutDef* layout() const { return m_layout; }
  void settransobject(DbPort* port) { m_port = port; }
  DbPort* transobject() const { return m_port; }
  void set_observer(DataWindowObserver* o) { m_observer = o; }
  DataWindowObserver* observer() const { return m_observer; }

  // ---- rows
  // Runs the layout's SELECT with the arguments bound (null allowed; none
  // given: the last ones), replaces all buffers, applies the filter and sort in
  // force. The primary row count, or -1 after the dberror report.
  int64_t retrieve(const std::vector<Value>& args = {});
  // Inserts before row `before` (0 appends) with the initial values; the row
  // number, -1 when `before` is out of range.
  int64_t insertrow(int64_t before);
  // A cell of a line append_row() fills: its column (from 1) and its value.
  struct LineCell {
    int column;
    Item value;
  };
  // Appends a row and stores each of `cells` in turn, as insertrow(0) and a
  // set_item() of each would: a value not of its column's kind is converted,
  // and one that does not convert (or names no column) leaves the initial
  // value. A generation writing many thousand lines finds each row once.
  // The row number, -1 when there is no layout.
  int64_t append_row(std::span<const LineCell> cells);
  // Row 0 is the current row. A retrieved row moves to the delete buffer, an
  // inserted one is dropped. -1 when there is no such row.
  int deleterow(int64_t row);
  // Empties all three buffers; queues no DELETE.
  int reset();
  // Removes rows first..last of a buffer without queuing DELETEs.
  int rowsdiscard(int64_t first, int64_t last, Buffer buffer);
  int64_t rowcount() const;
  // A name for primary row `row` that no other row of any DataWindow ever
  // carries, so the window layer can tie a user's pending edit to its row;
  // 0 when there is no such row. row_of_key() finds the row again: 0 when it
  // left the primary buffer (deleted, discarded, filtered out, the rows reset
  // or retrieved anew).
  uint64_t row_key(int64_t row) const;
  int64_t row_of_key(uint64_t key) const;
  int64_t filteredcount() const;
  int64_t deletedcount() const;
  int64_t modifiedcount() const;
  int64_t getrow() const;
  int scrolltorow(int64_t row);
  int setrow(int64_t row) { return scrolltorow(row); }
  int selectrow(int64_t row, bool select);

  // ---- items, as the scripts see them (column by name or by 1-based number)
  // A row outside 1..rowcount gives null; an unknown column throws ScriptError.
  // Computed and summary fields read like columns; a text object gives its text.
  Value getitem(int64_t row, std::string_view column, Buffer buffer = Buffer::Primary,
                bool original = false) const;
  Value getitemstring(int64_t row, std::string_view column, Buffer b = Buffer::Primary) const;
  Value getitemnumber(int64_t row, std::string_view column, Buffer b = Buffer::Primary) const;
  Value getitemdecimal(int64_t row, std::string_view column, Buffer b = Buffer::Primary) const;
  Value getitemdatetime(int64_t row, std::string_view column, Buffer b = Buffer::Primary) const;
  Value getitemstring(int64_t row, int column) const;
  Value getitemnumber(int64_t row, int column) const;
  Value getitemdecimal(int64_t row, int column) const;
  // Stores with type conversion and fires no event. -1 for an unknown column, a
  // non-column object, a bad row or a value that does not convert; a text
  // object's name sets its text.
  int setitem(int64_t row, std::string_view column, const Value& value);
  int setitem(int64_t row, int column, const Value& value);

  // The same at the engine's cell level (no script values involved).
  Item item(int64_t row, std::string_view column, Buffer buffer = Buffer::Primary,
            bool original = false) const;
  Item item(int64_t row, int column, Buffer buffer = Buffer::Primary, bool original = false) const;
  // Whether the cell holds the text `text`: compared where it lies, not
  // copied out (a bill's many thousand lines each checked for its number).
  bool item_is_text(int64_t row, int column, std::string_view text,
                    Buffer buffer = Buffer::Primary) const;
  // Whether the cell holds nothing a user typed: null, or a text of blanks
  // only (what trim() leaves empty), read where it lies.
  bool item_is_blank(int64_t row, int column, Buffer buffer = Buffer::Primary) const;
  int set_item(int64_t row, std::string_view column, const Item& value);
  int set_item(int64_t row, int column, const Item& value);
  // The same taking the value over: a cell made for the column (a
  // generation's line filled from what it fetched) moves into place.
  int set_item(int64_t row, int column, Item&& value);

  // The store step of the user's edit, for the window layer's edit cycle: the
  // text converted to the column type (empty text: "" for a string column, null
  // otherwise; a date typed under a "yyyy-mm-dd" mask keeps the time of day; a
  // drop-down value must be a code of its list, whose current row follows it).
  // 1 stored, -1 refused.
  int store_text(int64_t row, std::string_view column, std::string_view text);
  // Whether a drop-down list refuses the typed text: the column is a
  // drop-down without free entry whose list has rows, the text is not empty,
  // not one of the column's free codes and not one of the list's codes; or
  // the column's list is a code table and the text, not empty, is none of
  // its data values.
  bool outside_list(int64_t row, std::string_view column, std::string_view text);
  // Whether the text is a number (by the scripts' isnumber) that the column
  // cannot keep exactly: a decimal column takes at most its scale's places
  // and ColumnDef::kept_integer_digits() integer digits. Such a text is
  // refused before any script sees it; any other text is not judged here.
  bool beyond_range(std::string_view column, std::string_view text) const;
  // A value typed into a drop-down list's column, before it is judged: the
  // list's current row moves to the code typed; -1 when the list takes only
  // its own codes (and free codes) and this is none of them, else 1.
  int follow_list(std::string_view column, std::string_view text);
  // The column's validation rule on a text: nullopt when it holds (or there is
  // none), else the rule's message.
  std::optional<std::string> validate_text(int64_t row, std::string_view column,
                                           std::string_view text) const;
  // The cell's value as an edit shows it ("" for null).
  std::string item_text(int64_t row, std::string_view column) const;
  // The part of a typed text that the column's edit takes: with an edit
  // limit (code-page-936 bytes), the longest start of whole characters that
  // fits; else the text.
  std::string limit_edit_text(std::string_view column, std::string_view text) const;
  // What a text typed into a column that shows its values through a code
  // table or a drop-down list stands for: one of the table's texts, or the
  // display text of a row the list offers, stands for its code; a code, or
  // any other text, stands for itself (and a list then refuses what it
  // lacks). A list that takes any typed text (free entry) takes every text
  // as typed.
  std::string code_of_typed_text(std::string_view column, std::string_view text) const;
  // A cell as the screen and the print show it, for the console and the
  // print (the one reader of a cell's shown text): blank for null, for a
  // row outside the buffer, for a name that is no column or computed field,
  // and where the column suppresses a repeat of the row above; a check box
  // as its mark ("√" ticked, blank otherwise); a code
  // through its code table, or through its drop-down list's display column
  // (as typed when the list lacks it); a second display of a column as its
  // list's display text for the column's code; a column with a display
  // format in it (a date, an amount grouped); a computed field in its
  // format, one without a format showing a number at no more than the
  // amounts' four places (format_figure); else the item's text.
  std::string shown_text(int64_t row, std::string_view name) const;
  // The result columns in the query's order, each second display right
  // after its column: what a chooser lists, and where stored values are
  // read column by column.
  std::vector<std::string> shown_names() const;
  // The names whose cells a printed page writes, left to right as the
  // layout lays them out: the visible columns and second displays and the
  // detail band's visible computed fields.
  std::vector<std::string> printed_names() const;
  // The summary band under the rows, as the screen and a printed page show
  // it: the band's label (its visible text, "" when it has none) and its
  // visible computed fields, each with its shown text and the printed name
  // (printed_names) it stands under. A total stands under the column or
  // computed field it sums ("sum(x for all)" under x), or under the detail
  // field whose expression it sums; "" when it sums nothing printed.
  struct SummaryBand {
    std::string label_name;
    std::string label;
    struct Total {
      std::string name;
      std::string under;
      std::string text;
    };
    std::vector<Total> totals;
  };
  SummaryBand summary_band() const;
  // The texts a printed page writes besides its headings, labels and
  // summary band: the visible text objects of the header band that head no
  // object (no object is named as they are without "_t"), such as a title
  // or a counterpart's name that a modify set, each with its text.
  std::vector<std::pair<std::string, std::string>> page_texts() const;
  // Whether the cell's value is suppressed as a repeat of the row above.
  bool repeats_above(int64_t row, std::string_view column) const;
  // A cell with its item and row status, to be put back after a refused edit.
  struct CellSnapshot {
    Item value;
    bool item_modified = false;
    RowStatus status = RowStatus::NotModified;
    bool had_original = false;
    Item original;
  };
  CellSnapshot snapshot(int64_t row, std::string_view column) const;
  void restore(int64_t row, std::string_view column, const CellSnapshot& snapshot);

  RowStatus getitemstatus(int64_t row, std::string_view column, Buffer buffer) const;
  RowStatus getrowstatus(int64_t row, Buffer buffer = Buffer::Primary) const;
  // column "" or 0 addresses the row status.
  int setitemstatus(int64_t row, std::string_view column, Buffer buffer, RowStatus status);

  // Object notation dw.object.<name>[row]: no event; an unknown name throws.
  Value object_get(std::string_view name, int64_t row) const;
  void object_set(std::string_view name, int64_t row, const Value& value);
  // dw.object.<textobject>.text
  std::string object_text(std::string_view name) const;
  int set_object_text(std::string_view name, std::string_view text);
  std::optional<ObjectKind> object_kind(std::string_view name) const;

  // ---- editing
  int settext(std::string_view text);
  std::string gettext() const;
  // Commits the pending edit (1 stored, -1 refused; 1 when nothing is pending).
  int accepttext();
  // The store step for the pending edit of the current cell (store_text),
  // clearing the edit when stored. 1 or -1.
  int store_pending_text();
  // Validation rule of the current column against the pending text: true when
  // there is no rule or it holds; `message` gets the rule's message otherwise.
  bool validate_pending(std::string* message) const;
  int setcolumn(std::string_view column);
  int setcolumn(int column);
  std::string getcolumnname() const;
  int settaborder(std::string_view column, int order);
  int taborder(std::string_view column) const;
  bool protected_at(int64_t row, std::string_view column) const;
  bool readonly() const;
  int setfocus();
  int setredraw(bool on);
  // Group breaks are not cached: every group aggregate, group band field and
  // report finds them from the primary buffer's current order (after filter,
  // sort, edits), so recalculating them has nothing to do. Always 1.
  int groupcalc() { return 1; }
  int group_count() const;
  // First and last row of the group at `level` (1 = outermost) that holds
  // primary row `row`; {0, 0} for a row outside the buffer or no such level.
  std::pair<int64_t, int64_t> group_rows(int64_t row, int level) const;

  // ---- filter, sort, find
  int setfilter(std::string_view text);
  int filter();
  int setsort(std::string_view text);
  int sort();
  int64_t find(std::string_view expression, int64_t start, int64_t end) const;

  // ---- save
  // Under a savepoint: the delete buffer's DELETEs by original key, then
  // INSERT of NewModified and UPDATE of the modified items of DataModified
  // rows, primary buffer first, then filter buffer. A DELETE or UPDATE that
  // finds no row fails like any statement, with kRowChangedText: the row was
  // changed or deleted since it was retrieved. The first failure undoes the
  // call's writes, keeps every status and reports through dberror: -1. Identity values read back go
  // into their rows when the statuses are reset (at once with `resetflag`, else resetupdate()).
  int update(bool accept = true, bool resetflag = true);
  // Statuses NotModified (rows never set stay New), delete buffer emptied.
  int resetupdate();

  // ---- modify / describe
  std::string modify(std::string_view text);
  // A null text does nothing and gives null.
  Value modify_text(const Value& text);
  std::string describe(std::string_view text) const;

  // ---- children and sharing
  // 1 with `child` set when `column` (or a second display) has a drop-down
  // DataWindow, else -1.
  int getchild(std::string_view column, DataWindow*& child);
  // The user picked row `child_row` of the drop-down list of `column`.
  int pick_child_row(std::string_view column, int64_t child_row);
  int sharedata(DataWindow& target);
  int sharedataoff();
  // Makes `copy` show this DataWindow as it stands, for a printed page: the
  // same layout, the rows shared (sharedata), and the run-time objects as
  // the scripts left them (texts, formats, visibility, objects created or
  // destroyed) together with the rows of its drop-down lists, shared too,
  // so that each code reads as the screen shows it. A modify of the copy
  // then changes the page and leaves this DataWindow's look as it was.
  // 1, or -1 without a layout (or with `copy` this DataWindow).
  int share_as_shown(DataWindow& copy);

  // A text picture of the DataWindow for print and console: one line of
  // headings (the text object "<name>_t" where the layout has one, else the
  // name), one line per primary row with the visible columns and detail
  // computed fields in their display formats, then one line per visible
  // summary field ("<heading>: <value>"). In a layout with groups, the
  // visible trailer fields of each group follow its last row in the same form,
  // innermost level first. Columns are padded to their widest
  // cell in code-page-936 bytes and separated by two blanks.
  std::string render_text() const;

  // ---- files
  int64_t importfile(const std::string& path);
  int saveas(const std::string& path, SaveAsType type, Headings headings);

  // The invariant check: recomputes from the rows each figure the
  // DataWindow and its row store keep about them and compares it with what
  // is kept; throws std::logic_error naming the first that disagrees. It
  // recomputes:
  //   - the primary buffer's deleted places: their count, the Fenwick tree
  //     of live places, the bounds of the live places, the row last found;
  //   - the buffers: every row in use in exactly one of primary, filter and
  //     delete, none released or out of range, no inserted row queued for
  //     a DELETE, rowcount() the primary buffer's live places;
  //   - the free ids (none names a row in use) and the identities waiting
  //     for resetupdate() (each for a row in use);
  //   - the made-order flag;
  //   - the column sums, with their zero and non-decimal counts;
  //   - each built equality index: its runs in place order, their skip
  //     lists, every live cell listed under its value;
  //   - each cached aggregate value, evaluated afresh by its expression in
  //     one of the DataWindows sharing the rows.
  // Read-only: it compacts no buffer, builds no index and fills no cache,
  // so that checking leaves every cached figure and fast path as it found
  // them. Tests call it after each operation; a build with assertions calls
  // it after every operation that changes rows (see ChangeCheck).
  void check_invariants() const;

  // What in a layout does not load as written: each computed field and
  // group key that does not compile (with the compiler's message), each
  // group band field without its group level, each second display of a
  // column the layout lacks; empty for a sound layout. A layout is program
  // data: loading one asserts that it is sound, and a release build shows
  // null for what does not compile.
  static std::vector<std::string> layout_faults(const LayoutDef& def);

 protected:
  friend class DwContext;
  friend class ModifyRunner;
  friend class ChangeCheck;
  friend struct RowStore;
  friend struct RowStoreProbe;  // tests: plants faults for check_invariants() to find

  int column_index(std::string_view name) const;
  int compute_index(std::string_view name) const;
  RuntimeObject* find_object(std::string_view name);
  const RuntimeObject* find_object(std::string_view name) const;
  uint32_t row_id(int64_t row, Buffer buffer) const;  // UINT32_MAX when none
  Item compute_value(int64_t row, int compute) const;
  ColType value_type(std::string_view column) const;
  // What the drop-down list of `name` shows for `code` (its `data` column
  // matched, its `display` column shown); the code itself when the list
  // lacks it or cannot be read.
  std::string list_text(std::string_view name, const std::string& code, const std::string& data,
                        const std::string& display) const;
  int store_item(uint32_t id, int column, const Item& value, bool keep_time);
  // setitem() of a script value into column `column` (from 0) of `row`.
  int store_value(int64_t row, int column, const Value& value);
  // The store of a cell already of the column's kind, and what it changes
  // in the row.
  template <class V>
  int put_cell(uint32_t id, int column, V&& value);
  // The row of the drop-down list of `c` whose code is `text` (child set):
  // 0 when none, -1 when `c` has no list to look in.
  int64_t list_row(const ColumnDef& c, std::string_view text, DataWindow*& child);
  // Whether the column takes `text` given its list row `match` (list_row):
  // a code of the list, or any text with free entry, or one of its free codes;
  // on a code table, one of its data values.
  static bool list_takes(const ColumnDef& c, std::string_view text, int64_t match);
  // code_of_typed_text() on a drop-down list's column.
  std::string code_of_list_text(const ColumnDef& c, std::string_view text) const;
  void load_layout(std::shared_ptr<const LayoutDef> def);
  // Compiles the computed fields (one Expression each, empty where one does
  // not compile) and the group keys of `def`, adding to `faults` what
  // layout_faults() names.
  static void compile_layout(const LayoutDef& def, std::vector<Expression>& computes,
                             std::vector<std::vector<Expression>>& group_keys,
                             std::vector<std::string>& faults);
  void detach_sharing();
  void set_current_row(int64_t row);
  void clamp_current_row();
  int load_report(const std::string& path);
  void report_db_error(const DbErrorEvent& e);
  std::optional<Expression> compile(std::string_view text, std::string* error) const;
  // A text compiled once per layout; nullptr when it does not compile.
  struct CachedExpression {
    Expression expression;
    std::optional<std::pair<int, Item>> equals;  // Expression::column_equals()
    std::optional<CellTest> test;                // Expression::cell_test()
  };
  const CachedExpression* cached(std::string_view text) const;
  // The column and the key of a text "column = literal" (plain_equality()),
  // nullopt for any other text.
  std::optional<std::pair<int, Item>> plain_column_equality(std::string_view text) const;
  // The key of `text` when it is the last plain equality with a quoted key
  // (see Memos::equality_prefix) with another key: what plain_equality() would
  // read, without reading the rest again.
  std::optional<std::string_view> same_shape_key(std::string_view text) const;
  // find() of "column = key", the key a cell or a text.
  template <class Key>
  int64_t find_value(int column, const Key& key, int64_t start, int64_t end) const;

  std::string m_dataobject;
  const LayoutDef* m_layout = nullptr;
  // Keeps m_layout while the DataWindow uses it, replaced in the registry
  // or not.
  std::shared_ptr<const LayoutDef> m_layout_held;
  std::vector<Expression> m_computes;
  // What find(), the validation rules and the protect expressions remember
  // between calls, so that a script repeating a text pays for reading it
  // once. Each entry is made under one layout: the equality memos record the
  // layout's version and are ignored under any other, and loading a
  // layout forgets them all.
  struct Memos {
    // Texts compiled for this layout. Scripts build many texts (one per
    // code looked up), so the cache is bounded.
    static constexpr size_t kMostExpressions = 4096;
    TextCache<CachedExpression> expressions{kMostExpressions};
    // The last plain equality with a quoted key after its name, up to the
    // key's opening quote, and the column it names: scripts search one
    // column with a new key for every row they read, and a text of the same
    // shape needs no parse and no lookup of its name.
    uint64_t equality_version = 0;  // of the layout it was read in
    std::string equality_prefix;
    int equality_column = -1;
    // The last text that was a plain equality of a column, and what it
    // reads: a script deleting row after row searches with the same text
    // each time.
    uint64_t last_equality_version = 0;
    std::string last_equality_text;
    std::pair<int, Item> last_equality;

    void clear() {
      expressions.clear();
      equality_version = 0;
      equality_prefix.clear();
      equality_column = -1;
      last_equality_version = 0;
      last_equality_text.clear();
      last_equality = {};
    }
  };
  // Caches only: what they hold is always what reading the text afresh gives.
  mutable Memos m_memos;
  std::vector<std::vector<Expression>> m_group_keys;  // per level, over columns only
  std::vector<std::unique_ptr<RuntimeObject>> m_objects;
  std::vector<Item> m_initial;  // per column, converted
  // m_initial packed, when no initial value needs an arena (else empty):
  // what insertrow() copies into each new row.
  std::vector<PackedCell> m_initial_cells;
  void initial_changed();
  // How append_row() lays the lines of a generation, made by the first of
  // them, which takes the general way (see LinePlan); null until a line is
  // appended whole.
  std::unique_ptr<LinePlan> m_line_plan;
  std::shared_ptr<RowStore> m_store;
  DataWindow* m_share_primary = nullptr;
  std::vector<DataWindow*> m_share_secondaries;
  DbPort* m_port = nullptr;
  DataWindowObserver* m_observer = nullptr;
  // Drop-down lists by the lower-case name of their column or second display.
  std::vector<std::pair<std::string, std::unique_ptr<DataWindow>>> m_children;
  std::optional<Expression> m_filter;
  std::optional<CellTest> m_filter_test;  // m_filter as a test of one cell, when it is one
  std::string m_filter_text;
  std::vector<std::pair<int, bool>> m_sort;  // column, ascending
  std::string m_sort_text;
  int64_t m_current_row = 0;
  int m_current_col = -1;
  std::string m_edit_text;
  bool m_edit_pending = false;
  bool m_readonly = false;
  std::string m_color;
  std::vector<Value> m_last_args;
  bool m_retrieved_once = false;
};

// A DataWindow without a window: create, dataobject, settransobject, retrieve,
// rowcount, getitem*, destroy.
class DataStore : public DataWindow {
 public:
  DataStore() = default;
  explicit DataStore(std::string_view dataobject) { set_dataobject(dataobject); }
};

}  // namespace fin::host::dw
