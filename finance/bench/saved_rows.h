// What the two sides of a path left in the tables they wrote, compared: the
// raw side must write what the window writes, or the ratio compares
// different work. Each side's rows are read through a plain connection
// after its last commit, every column but the identity (which counts on
// from the other side's rows) as text, numbers by their value whatever
// their storage class.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

namespace fin::bench {

// The rows of `table`, one line each (the columns named and joined by
// "|"), sorted.
std::vector<std::string> saved_rows(sqlite3* db, std::string_view table);

// The tables one side wrote, read after it finished and compared with the
// other side's when that one finishes.
class SavedCheck {
 public:
  explicit SavedCheck(std::vector<std::string> tables) : m_tables(std::move(tables)) {}

  // The window's rows. Read on the first run only (`done` after a compare).
  void window_done(sqlite3* db);
  // The raw side's rows compared with the window's; throws
  // std::runtime_error naming the table and the first line that differs.
  // REQUIRES: window_done was called on this run.
  void raw_done(sqlite3* db, std::string_view path);
  bool done() const { return m_done; }

 private:
  std::vector<std::string> m_tables;
  std::vector<std::vector<std::string>> m_window;
  bool m_done = false;
};

}  // namespace fin::bench
