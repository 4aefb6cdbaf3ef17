// DataWindowControl: the DataWindow control on a window and the event side
// of the user's edit of a cell. The rows, columns, validation rules and type
// conversion live in the DataWindow engine below; the control reaches them
// through CellStore, which an adapter over the engine implements.
//
// The edit cycle, for an edit of cell (r, c) with text T:
//   1. The pending edit is T (`gettext` returns T). Committing a T equal to
//      the cell's current text fires nothing.
//   2. A number the column cannot keep exactly (too many digits or places)
//      is refused as a type error: `itemerror(r, dwo, T)` runs, and unless it
//      returns 1 or 3 the host's invalid-value message shows (3 also drops
//      the edit); no validation rule or `itemchanged` sees it. Then the
//      column's validation rule runs; a failure shows its message and
//      stops before `itemchanged`. A drop-down list that takes no free entry
//      refuses a T outside its codes the same way: `itemerror(r, dwo, T)`
//      runs, and unless it returns 1 or 3 the host's invalid-value message
//      shows (3 also drops the edit). Then the old value V0 is snapshotted
//      and `itemchanged(r, dwo of c, T)` runs.
//   3. While that chain runs, a commit of this control's pending edit
//      (`accepttext`, a focus change) stores T when it converts and the cell
//      was not written by a script in the meantime, fires nothing, and
//      returns 1 (-1 when T does not convert); `setitem` on (r, c) marks the cell written by
//      script, after which T is never stored; `settext` changes only the edit text.
//   4. Result 0 (the default) stores T unless the cell was written by script;
//      a T that does not convert is refused as a type error. Result 1 or 2
//      restores V0 (value and statuses) unless the cell was written by
//      script; with 1 the edit text stays as it now is and the focus stays,
//      with 2 the edit text is reset to the cell's value.
//   5. After a store, the post-store hook runs, after a refusal of result 1
//      or 2 the refused hook; after the whole cycle, the posted events run.
// The pending edit belongs to its row: when that row goes (the rows reset,
// retrieved anew, the row deleted, discarded or filtered out) the text goes
// with it, and when it moves (a sort, an earlier row deleted) the edit and
// the current row follow it.
// An `itemchanged` that a script triggers is a plain call of its handlers.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "finance/host/ui/object.h"
#include "finance/host/ui/script_value.h"

namespace fin::host {

// The buffer side of an edit, implemented over the DataWindow engine.
class CellStore {
 public:
  enum class Store { stored, type_error };
  virtual ~CellStore() = default;

  virtual long row_count() const = 0;
  // The user's cursor reached the row: the rows' own current row follows.
  virtual void make_current(long) {}
  virtual bool has_column(std::string_view column) const = 0;
  // Whether the user may put the cursor into the cell: its tab order is not
  // 0, its protect (value or expression at that row) is false, and neither
  // the column nor the DataWindow is read-only.
  virtual bool enterable(long row, std::string_view column) const = 0;
  // The cell's value as the edit shows it ("" for null).
  virtual std::string item_text(long row, std::string_view column) const = 0;
  // The column's validation rule on the text: nullopt passes, else the
  // message to show.
  virtual std::optional<std::string> validate(long row, std::string_view column,
                                              std::string_view text) = 0;
  // Whether the column's drop-down list refuses the text (not one of its
  // codes, and the column takes no free entry).
  virtual bool outside_list(long, std::string_view, std::string_view) { return false; }
  // Whether the text is a number the column cannot keep exactly (too many
  // digits or places for it).
  virtual bool beyond_range(long, std::string_view, std::string_view) { return false; }
  // Converts the text to the column's type and stores it (item and row
  // status change as for any store).
  virtual Store store_text(long row, std::string_view column, std::string_view text) = 0;
  // The cell's value with its item and row status, and their restoration.
  virtual std::any snapshot(long row, std::string_view column) const = 0;
  virtual void restore(long row, std::string_view column, const std::any& snapshot) = 0;
  // A name for the row that stays with it while rows come and go, and the
  // row that carries it now (0 when it went). A store without one answers 0,
  // and a pending edit then stays on its row number.
  virtual uint64_t row_key(long) const { return 0; }
  virtual long row_of_key(uint64_t) const { return 0; }
  // What the column's edit lets a user type of the text: the text itself,
  // or its start where the edit limits its length.
  virtual std::string typed_text(long, std::string_view, std::string_view text) const {
    return std::string(text);
  }
};

// `not_enterable`: the user's step reached a cell the cursor can never enter
// (see CellStore::enterable, or a row that does not exist); nothing ran.
enum class EditResult { stored, refused, unchanged, not_enterable };

class DataWindowControl : public Control {
 public:
  explicit DataWindowControl(std::string name, std::string class_name = "datawindow")
      : Control(std::move(class_name), std::move(name)) {}
  ~DataWindowControl() override;

  std::string dataobject;
  bool vscrollbar = false;
  bool hscrollbar = false;

  // The engine adapter; the control owns it. nullptr until a dataobject is
  // loaded.
  void set_store(std::unique_ptr<CellStore> store) { m_store = std::move(store); }
  CellStore* store() const { return m_store.get(); }

  // Runs after each store of result 0 (the bill ancestor's hook).
  using PostStoreHook = std::function<void(DataWindowControl&, long row, const std::string& col)>;
  void set_post_store_hook(PostStoreHook hook) { m_post_store = std::move(hook); }
  // Runs after each refusal of result 1 or 2, once the cell holds the value
  // it keeps (the bill ancestor's hook).
  void set_refused_hook(PostStoreHook hook) { m_refused = std::move(hook); }

  long getrow() const { return m_row; }
  const std::string& getcolumnname() const { return m_column; }
  // Moves the current cell without committing (scripts' setrow/setcolumn).
  void setrow(long row) { m_row = row; }
  void setcolumn(std::string column) { m_column = std::move(column); }

  // ---- The user's side (the driver).
  // Moves to a cell as a user does: commits the pending edit of the cell
  // being left (a refusal that keeps the focus stops the move: -1), then
  // fires `rowfocuschanged(row)` when the row changes and
  // `itemfocuschanged(row, dwo)` when the cell changes. 1 when moved.
  int move_to(long row, std::string_view column);
  // A click on a cell: its row becomes current, with the column when the
  // cursor may enter it (else the current column stays), as move_to does.
  // Row 0 (the header, below the rows) moves nothing. -1 when a refused
  // pending edit keeps the focus.
  int click_at(long row, std::string_view column);
  // Whether a user's step may reach the cell: the row exists and the store
  // finds the cell enterable.
  bool user_can_enter(long row, std::string_view column) const;
  // Types T into (row, column): it becomes the current cell (as move_to)
  // and T the pending edit. Returns the outcome of committing the edit of
  // the cell left (refused: nothing is typed), or not_enterable, with no
  // event and nothing changed, for a cell the cursor can never enter.
  EditResult type(long row, std::string_view column, std::string_view text);
  // A script's answer put into a cell as its pending edit, as type() does
  // but whatever the cell's tab order or protection (a calendar's date, a
  // picker's code): scripts write where the user cannot.
  EditResult put_text(long row, std::string_view column, std::string_view text);
  // Leaves the cell: commits the pending edit through the edit cycle.
  EditResult commit();
  // type() then commit(): one user edit of a cell.
  EditResult edit(long row, std::string_view column, std::string_view text);
  // put_text() then commit(): a script's pick stored through the edit cycle.
  EditResult put_and_commit(long row, std::string_view column, std::string_view text);
  bool has_pending_edit() {
    follow_pending_row();
    return m_pending;
  }
  // Esc in the cell, or a leave that gives up a refused value: the pending
  // text is dropped and the edit shows the cell's value again. Nothing runs.
  void discard_edit();
  // A click on a button object: `buttonclicking(row, dwo)`, then, unless it
  // returned 1, `buttonclicked(row, 0, dwo)`; both in one action.
  void click_button(long row, std::string_view object);

  // ---- The script's side.
  // 1 when the pending edit is stored (or there is none), -1 when refused.
  // Inside this control's itemchanged chain: stores T (see above), returns
  // 1 and fires nothing.
  int accepttext();
  std::string gettext() {
    follow_pending_row();
    return m_edit_text;
  }
  int settext(std::string text) {
    m_edit_text = std::move(text);
    return 1;
  }
  // Stores a text into a cell as a script does (no itemchanged); marks the
  // cell written by script when it is the cell being edited. 1 or -1.
  int setitem_text(long row, std::string_view column, std::string_view text);
  // Tells the control that a script wrote the cell through the engine
  // directly (setitem with a typed value, object notation).
  void note_script_write(long row, std::string_view column);
  // True while this control's own itemchanged chain of a user edit runs.
  bool in_edit_cycle() const { return m_active.has_value(); }

 private:
  struct Active {
    long row;
    std::string column;
    std::string text;
    uint64_t key = 0;  // the row's name (CellStore::row_key)
    bool written_by_script = false;
  };
  EditResult cycle();
  bool nested_accept();
  void follow_pending_row();

  std::unique_ptr<CellStore> m_store;
  PostStoreHook m_post_store;
  PostStoreHook m_refused;
  long m_row = 0;
  std::string m_column;
  std::string m_edit_text;
  bool m_pending = false;
  uint64_t m_pending_key = 0;  // the row the pending edit belongs to
  std::optional<Active> m_active;
};

}  // namespace fin::host
