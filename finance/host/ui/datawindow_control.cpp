// The DataWindow control's side of the user's edit: the pending edit, the
// itemchanged cycle with its nested commits, store or restore, and button
// clicks.
#include "finance/host/ui/datawindow_control.h"

#include "finance/host/ui/runtime.h"

namespace fin::host {

// Holds one pending text for the current cell and carries it to the store or drops it. Typing
// leads through put_text, which first commits the edit of the cell being left, and commit then
// hands the text to cycle, where the store's checks and the scripts decide. Scripts run inside
// cycle can call back into the same methods; m_active marks that state and diverts commit and
// accepttext to nested_accept instead of a second cycle. The row's key ties the text to its row,
// so follow_pending_row has to run before m_row is relied on.
DataWindowControl::~DataWindowControl() = default;

int DataWindowControl::move_to(long row, std::string_view column) {
  follow_pending_row();
  if (row == m_row && same_name(column, m_column)) return 1;
  // A refusal alone does not stop the move: itemchanged result 2 and itemerror result 3 clear
  // m_pending, so the focus may leave. Result 1 leaves it set and gives -1.
  if (m_pending) {
    // A refusal keeps the focus on the cell being left.
    if (commit() == EditResult::refused && m_pending) return -1;
  }
  // Compared only after the commit, whose scripts may themselves have changed m_row.
  const bool row_changed = row != m_row;
  m_row = row;
  m_column = std::string(column);
  if (!m_store || row < 1 || row > m_store->row_count()) return 1;
  if (row_changed) m_store->make_current(row);
  const bool has_column = m_store->has_column(column);
  m_edit_text = has_column ? m_store->item_text(row, column) : std::string();
  if (!attached()) return 1;
  runtime().act([&] {
    if (row_changed) trigger_event("rowfocuschanged", {static_cast<long long>(row)});
    if (has_column) {
      trigger_event("itemfocuschanged", {static_cast<long long>(row), DwoRef{std::string(column)}});
    }
  });
  return 1;
}

int DataWindowControl::click_at(long row, std::string_view column) {
  if (m_store == nullptr || row < 1 || row > m_store->row_count()) return 1;
  // A column the cursor cannot enter still lets the row change; the current column is kept.
  const std::string target =
      !column.empty() && user_can_enter(row, column) ? std::string(column) : m_column;
  return move_to(row, target);
}

bool DataWindowControl::user_can_enter(long row, std::string_view column) const {
  return m_store != nullptr && row >= 1 && row <= m_store->row_count() &&
         m_store->has_column(column) && m_store->enterable(row, column);
}

EditResult DataWindowControl::type(long row, std::string_view column, std::string_view text) {
  if (!user_can_enter(row, column)) return EditResult::not_enterable;
  return put_text(row, column, text);
}

EditResult DataWindowControl::put_text(long row, std::string_view column, std::string_view text) {
  follow_pending_row();
  EditResult previous = EditResult::unchanged;
  if (row != m_row || !same_name(column, m_column)) {
    if (m_pending) {
      previous = commit();
      // Only a refusal that leaves the old text pending stops here. After one that dropped it, the
      // new text is typed and `refused` is still returned, for the cell left.
      if (previous == EditResult::refused && m_pending) return previous;
    }
    move_to(row, column);
  }
  m_edit_text = m_store != nullptr ? m_store->typed_text(row, column, text) : std::string(text);
  m_pending = true;
  m_pending_key = m_store != nullptr ? m_store->row_key(row) : 0;
  return previous;
}

EditResult DataWindowControl::commit() {
  if (m_active) return nested_accept() ? EditResult::stored : EditResult::unchanged;
  follow_pending_row();
  if (!m_pending) return EditResult::unchanged;
  return cycle();
}

EditResult DataWindowControl::edit(long row, std::string_view column, std::string_view text) {
  if (!user_can_enter(row, column)) return EditResult::not_enterable;
  return put_and_commit(row, column, text);
}

EditResult DataWindowControl::put_and_commit(long row, std::string_view column,
                                             std::string_view text) {
  EditResult previous = put_text(row, column, text);
  // `refused` here concerns the previous cell. The position tells whether the new text was placed:
  // if the focus is still elsewhere it was not, and committing would run the old edit again.
  if (previous == EditResult::refused && (row != m_row || !same_name(column, m_column)))
    return previous;
  return commit();
}

int DataWindowControl::accepttext() {
  if (m_active) {
    // Answered before nested_accept, whose false for a cell written by script would otherwise turn
    // into -1.
    if (m_active->written_by_script || m_store == nullptr) return 1;
    return nested_accept() ? 1 : -1;
  }
  follow_pending_row();
  if (!m_pending) return 1;
  return cycle() == EditResult::refused ? -1 : 1;
}

bool DataWindowControl::nested_accept() {
  Active& a = *m_active;
  if (a.written_by_script || m_store == nullptr) return false;
  if (a.key != 0 && m_store->row_key(a.row) != a.key) {
    // The scripts moved the row being edited, or made it go.
    a.row = m_store->row_of_key(a.key);
    if (a.row == 0) return false;
  }
  // Stores the text captured when the cycle began, so a settext made by the running scripts has no
  // effect on it.
  return m_store->store_text(a.row, a.column, a.text) == CellStore::Store::stored;
}

void DataWindowControl::follow_pending_row() {
  if (!m_pending || m_pending_key == 0 || m_store == nullptr) return;
  if (m_store->row_key(m_row) == m_pending_key) return;
  const long now = m_store->row_of_key(m_pending_key);
  if (now != 0) {
    m_row = now;
    m_store->make_current(now);
    return;
  }
  // The row went, and the text typed into it with it: the edit shows the
  // current cell again, so nothing carries the text into another line.
  m_pending_key = 0;
  // The key is zeroed first because discard_edit calls follow_pending_row again; with the key
  // still set, the two would call each other without end.
  discard_edit();
}

void DataWindowControl::discard_edit() {
  follow_pending_row();
  if (!m_pending) return;
  m_pending = false;
  m_pending_key = 0;
  m_edit_text = m_store != nullptr && m_row >= 1 && m_row <= m_store->row_count() &&
                        m_store->has_column(m_column)
                    ? m_store->item_text(m_row, m_column)
                    : std::string();
}

int DataWindowControl::setitem_text(long row, std::string_view column, std::string_view text) {
  if (m_store == nullptr || row < 1 || row > m_store->row_count() || !m_store->has_column(column))
    return -1;
  // A failed conversion returns before the cell is marked, so the running cycle may still store
  // its own text.
  if (m_store->store_text(row, column, text) != CellStore::Store::stored) return -1;
  note_script_write(row, column);
  return 1;
}

void DataWindowControl::note_script_write(long row, std::string_view column) {
  if (m_active && m_active->row == row && same_name(m_active->column, column))
    m_active->written_by_script = true;
}

EditResult DataWindowControl::cycle() {
  // Copies, because the scripts run below can change the current cell and the edit text.
  const long row = m_row;
  const std::string column = m_column;
  const std::string text = m_edit_text;
  if (m_store == nullptr || row < 1 || row > m_store->row_count() || !m_store->has_column(column) ||
      text == m_store->item_text(row, column)) {
    m_pending = false;
    return EditResult::unchanged;
  }

  // Early returns and a runtime error before the store count as refused; only the paths that set
  // another outcome differ.
  EditResult outcome = EditResult::refused;
  Runtime& rt = runtime();
  bool completed = rt.act([&] {
    const bool beyond = m_store->beyond_range(row, column, text);
    if (!beyond) {
      if (auto message = m_store->validate(row, column, text)) {
        rt.notice(UiNotice::invalid_item, "", *message);
        return;  // the edit stays pending and the focus stays
      }
    }
    if (beyond || m_store->outside_list(row, column, text)) {
      EventArgs args{static_cast<long long>(row), DwoRef{column}, text};
      // No result counts as 0 and shows the message. With 1 the text stays pending silently; with
      // 3 it is dropped.
      const long long r = rt.trigger(*this, "itemerror", args).value_or(0);
      if (r != 1 && r != 3) rt.notice(UiNotice::invalid_item, "", "输入的值无效：" + text);
      if (r == 3) {
        m_pending = false;
        m_edit_text = m_store->item_text(row, column);
      }
      return;
    }
    // Taken before the scripts run, since a nested accept may already overwrite the cell.
    std::any v0 = m_store->snapshot(row, column);
    const uint64_t key = m_store->row_key(row);
    m_active = Active{row, column, text, key, false};
    // Clears m_active even when the chain is left by an exception; otherwise later commits would
    // be treated as nested.
    struct Reset {
      std::optional<Active>& active;
      ~Reset() { active.reset(); }
    } reset{m_active};

    EventArgs args{static_cast<long long>(row), DwoRef{column}, text};
    EventResult result = rt.trigger(*this, "itemchanged", args);
    const bool written = m_active->written_by_script;
    // Cleared before the hooks, so a commit made from one starts a cycle of its own.
    m_active.reset();
    if (key != 0 && m_store->row_key(row) != key) {
      // The chain made the row go (or moved it): the text goes with the row,
      // never into the line now at its place.
      m_pending = false;
      m_edit_text = m_store->item_text(m_row, m_column);
      outcome = EditResult::unchanged;
      return;
    }

    const long long r = result.value_or(0);
    if (r == 1 || r == 2) {
      // Undoes a nested accept: with "5" in the cell and "12" typed, accepttext stores "12", and
      // result 1 puts "5" back while the edit still shows "12".
      if (!written) m_store->restore(row, column, v0);
      if (r == 2) {
        m_edit_text = m_store->item_text(row, column);
        m_pending = false;
      }
      if (m_refused) m_refused(*this, row, column);
      return;
    }
    // A cell written by script skips the store yet ends as `stored`, keeping the script's value. A
    // failed conversion leaves the edit pending.
    if (!written && m_store->store_text(row, column, text) != CellStore::Store::stored) {
      m_store->restore(row, column, v0);
      rt.notice(UiNotice::invalid_item, "", "输入的值无效：" + text);
      return;
    }
    m_pending = false;
    m_edit_text = m_store->item_text(row, column);
    outcome = EditResult::stored;
    if (m_post_store) m_post_store(*this, row, column);
  });
  // The scripts may have destroyed the control, so isvalid is asked before any member is touched.
  if (!completed && rt.isvalid(this) && m_store != nullptr) {
    // A runtime error ended the cycle: the edit is dropped, and the cell
    // keeps whatever the scripts had done before the error.
    m_pending = false;
    m_edit_text = m_store->item_text(row, column);
  }
  return outcome;
}

void DataWindowControl::click_button(long row, std::string_view object) {
  Runtime& rt = runtime();
  rt.act([&] {
    EventArgs clicking{static_cast<long long>(row), DwoRef{std::string(object)}};
    EventResult r = rt.trigger(*this, "buttonclicking", clicking);
    // Only a result of 1 cancels the click; no result lets it go on.
    if (r && *r == 1) return;
    EventArgs clicked{static_cast<long long>(row), 0LL, DwoRef{std::string(object)}};
    rt.trigger(*this, "buttonclicked", clicked);
  });
}

}  // namespace fin::host
