// Raw connections and the statements kept on them.
#include "finance/bench/raw_sqlite.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "finance/host/sql/host_functions.h"

namespace fin::bench {

namespace detail = host::sql::detail;

namespace {
// The transaction's journal settings, and SQLite's own page cache: a plain
// program leaves the cache as it comes, and the memory the raw side is
// measured by is that program's, not the cache the host chose for itself.
constexpr const char* kRawSettings = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
}  // namespace

namespace {

// The raw connections open, of every path.
std::vector<sqlite3*>& raw_connections() {
  static std::vector<sqlite3*> open;
  return open;
}

}  // namespace

sqlite3* open_raw_connection(const std::string& path) {
  sqlite3* db = nullptr;
  // The flags of the transaction's own connection.
  if (sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK ||
      detail::register_host_functions(db, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, kRawSettings, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("raw connection on " + path + ": " + error);
  }
  raw_connections().push_back(db);
  return db;
}

sqlite3_stmt* prepare_raw(sqlite3* db, const char* text) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, text, -1, &st, nullptr);
  return st;
}

namespace {

// The statements kept by kept_raw, of every connection.
std::vector<sqlite3_stmt*>& kept_statements() {
  static std::vector<sqlite3_stmt*> kept;
  return kept;
}

}  // namespace

sqlite3_stmt* kept_raw(sqlite3* db, const char* text) {
  for (sqlite3_stmt* st : kept_statements()) {
    if (sqlite3_db_handle(st) == db && std::strcmp(sqlite3_sql(st), text) == 0) {
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      return st;
    }
  }
  sqlite3_stmt* st = prepare_raw(db, text);
  if (st != nullptr) kept_statements().push_back(st);
  return st;
}

void close_raw_connection(sqlite3* db) {
  std::erase_if(kept_statements(), [db](sqlite3_stmt* st) {
    if (sqlite3_db_handle(st) != db) return false;
    sqlite3_finalize(st);
    return true;
  });
  std::erase(raw_connections(), db);
  sqlite3_close(db);
}

void release_raw_caches() {
  for (sqlite3* db : raw_connections()) sqlite3_db_release_memory(db);
}

long raw_draw_number(sqlite3* db, std::string_view bill) {
  Stmt st(db, kDrawNumber);
  return st.text(1, bill.substr(0, 4)).text(2, bill.substr(4, 6)).run() ? 0 : 1;
}

bool raw_approval_granted(sqlite3* db, std::string_view bill_name) {
  StmtRef st = kept(db, kGrantRead);
  const bool granted = st.text(1, "0012").text(2, bill_name).text(3, "2").row() && st.num(0) > 0;
  st.reset();
  return granted;
}

long raw_approve(sqlite3* db, std::string_view table, std::string_view bill_name,
                 std::string_view bill) {
  long failed = 0;
  if (sqlite3_get_autocommit(db) != 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  if (!raw_approval_granted(db, bill_name)) ++failed;
  const std::string update = "update " + std::string(table) +
                             " set c_approve_tag='1', c_affirm_man='0012', "
                             "c_work_date='2026-12-14 10:00:00' where c_bill_no = '" +
                             std::string(bill) +
                             "' and (c_approve_tag <> '1' or c_approve_tag is null)";
  if (sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_changes(db) != 1)
    ++failed;
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
  return failed;
}

long step_all(sqlite3_stmt* st) {
  long rows = 0;
  const int columns = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Every value is fetched as its type asks (SQLite's calls are never
    // left out, their results unused).
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
        (void)sqlite3_column_text(st, c);
      } else {
        (void)sqlite3_column_double(st, c);
      }
    }
    ++rows;
  }
  return rows;
}

}  // namespace fin::bench
