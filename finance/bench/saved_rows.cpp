// The saved rows of both sides, read and compared.
#include "finance/bench/saved_rows.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "finance/bench/raw_sqlite.h"

namespace fin::bench {

// The table name is joined into the statement unescaped, so it must be a plain SQL name. A row
// reads like "c_qty=3.0000|c_other1=null|".
std::vector<std::string> saved_rows(sqlite3* db, std::string_view table) {
  const std::string text = "select * from " + std::string(table);
  Stmt st(db, text.c_str());
  std::vector<std::string> rows;
  // A table that cannot be read throws here; taken as empty, it would match on both sides.
  if (st.get() == nullptr) throw std::runtime_error(text + ": " + sqlite3_errmsg(db));
  const int columns = sqlite3_column_count(st.get());
  while (st.row()) {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      const std::string_view name = sqlite3_column_name(st.get(), c);
      if (name == "c_seq_id") continue;
      line += name;
      line += '=';
      switch (sqlite3_column_type(st.get(), c)) {
        case SQLITE_NULL:
          line += "null";
          break;
        case SQLITE_INTEGER:
        // Integer 3 and real 3.0 both give "3.0000", so a difference that rounds away at four
        // decimals is not seen.
        case SQLITE_FLOAT: {
          char number[64];
          std::snprintf(number, sizeof number, "%.4f", st.num(c));
          line += number;
          break;
        }
        default:
          line += st.view(c);
      }
      line += '|';
    }
    rows.push_back(std::move(line));
  }
  // Without an ORDER BY the read order is not fixed; sorting lets the two sides be compared by
  // position, duplicates included.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void SavedCheck::window_done(sqlite3* db) {
  if (m_done) return;
  // Dropping an uncompared earlier run keeps m_window[i] the rows of m_tables[i].
  m_window.clear();
  for (const std::string& t : m_tables) m_window.push_back(saved_rows(db, t));
}

void SavedCheck::raw_done(sqlite3* db, std::string_view path) {
  if (m_done) return;
  for (size_t i = 0; i < m_tables.size(); ++i) {
    const std::vector<std::string> raw = saved_rows(db, m_tables[i]);
    const std::vector<std::string>& window = m_window[i];
    if (raw == window) continue;
    // With window rows {a, b} and raw rows {a}, this stops at b and the raw end, told as "(none)".
    const auto at = std::mismatch(window.begin(), window.end(), raw.begin(), raw.end());
    throw std::runtime_error(std::string(path) + ": " + m_tables[i] + " holds " +
                             std::to_string(window.size()) + " rows from the window, " +
                             std::to_string(raw.size()) +
                             " from the raw side; first difference:\n  window: " +
                             (at.first != window.end() ? *at.first : "(none)") +
                             "\n  raw:    " + (at.second != raw.end() ? *at.second : "(none)"));
  }
  // Reached only when every table matched; later runs then skip both reads.
  m_done = true;
  m_window.clear();
}

}  // namespace fin::bench
