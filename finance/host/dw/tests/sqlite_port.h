// A DbPort over an in-memory SQLite database, for the engine's own tests. It
// records every statement text so that tests can assert the generated SQL.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "finance/host/dw/db_port.h"

namespace fin::host::dw::testing {

// Runs each parameterized call in three steps: prepare compiles the SQL and binds the parameters,
// select or execute steps the statement, and finish turns the last result code into a bool and
// finalizes it. Savepoint calls need no parameters and go through plain instead. Failures on these
// paths return false and leave their reason in m_error, while the helpers exec and scalar throw,
// so a broken test setup stops at once. All calls share one connection, whose database vanishes
// when it is closed.
class SqlitePort : public DbPort {
 public:
  SqlitePort() { sqlite3_open(":memory:", &m_db); }
  ~SqlitePort() override { sqlite3_close(m_db); }
  SqlitePort(const SqlitePort&) = delete;
  SqlitePort& operator=(const SqlitePort&) = delete;

  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string e = err ? err : "?";
      // SQLite allocated the message, so it is copied into a string first and then released with
      // SQLite's own free.
      sqlite3_free(err);
      throw std::runtime_error(e + " in " + sql);
    }
  }
  // First column of the first row as text ("" for none, "NULL" for null).
  std::string scalar(const std::string& sql) {
    std::vector<std::vector<Item>> rows;
    if (!select(sql, {}, rows)) throw std::runtime_error(m_error.text);
    if (rows.empty()) return "";
    auto t = rows[0][0].as_text();
    return t ? *t : "NULL";
  }

  bool select(const std::string& sql, const SqlParams& params,
              std::vector<std::vector<Item>>& rows) override {
    sqlite3_stmt* st = prepare(sql, params);
    if (!st) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::vector<Item> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_NULL:
            row.emplace_back();
            break;
          case SQLITE_INTEGER:
            row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, c)));
            break;
          case SQLITE_FLOAT:
            row.emplace_back(sqlite3_column_double(st, c));
            break;
          default:
            // The text buffer belongs to the statement and lasts only until the next step, so the
            // cell takes its own copy.
            row.emplace_back(
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    return finish(st, rc);
  }

  bool execute(const std::string& sql, const SqlParams& params, long long& changed) override {
    // Recorded before preparing, so a statement that fails is listed too.
    statements.push_back(sql);
    sqlite3_stmt* st = prepare(sql, params);
    if (!st) return false;
    int rc = sqlite3_step(st);
    changed = sqlite3_changes(m_db);
    return finish(st, rc);
  }
  long long last_identity() override { return sqlite3_last_insert_rowid(m_db); }
  bool savepoint(const std::string& name) override { return plain("SAVEPOINT " + name); }
  bool release(const std::string& name) override { return plain("RELEASE " + name); }
  // ROLLBACK TO undoes the work but keeps the savepoint open; only a release removes it.
  bool rollback_to(const std::string& name) override { return plain("ROLLBACK TO " + name); }
  DbError last_error() const override { return m_error; }
  void set_error(const DbError& e) override { m_error = e; }

  std::vector<std::string> statements;  // INSERT/UPDATE/DELETE texts in order

 private:
  bool plain(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return true;
    m_error = {-1, err ? err : "?"};
    sqlite3_free(err);
    return false;
  }
  sqlite3_stmt* prepare(const std::string& sql, const SqlParams& params) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      m_error = {sqlite3_errcode(m_db), sqlite3_errmsg(m_db)};
      return nullptr;
    }
    // Parameters are matched by name: entry "id" binds to :id. An entry the SQL does not mention
    // has index 0 and is skipped, and a placeholder without an entry stays NULL.
    for (const auto& [name, v] : params) {
      int i = sqlite3_bind_parameter_index(st, (":" + name).c_str());
      if (i == 0) continue;
      // SQLITE_TRANSIENT makes SQLite copy the text during the call, which the datetime branch
      // needs because its string is a temporary.
      if (v.is_null())
        sqlite3_bind_null(st, i);
      else if (v.is_long())
        sqlite3_bind_int64(st, i, v.lng());
      else if (v.is_decimal() || v.is_double())
        sqlite3_bind_double(st, i, *v.as_double());
      else if (v.is_datetime())
        sqlite3_bind_text(st, i, v.dt().to_string().c_str(), -1, SQLITE_TRANSIENT);
      else
        sqlite3_bind_text(st, i, v.as_text()->c_str(), -1, SQLITE_TRANSIENT);
    }
    return st;
  }
  bool finish(sqlite3_stmt* st, int rc) {
    // SQLITE_ROW counts as success because execute steps only once and may stop on a row.
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) m_error = {sqlite3_errcode(m_db), sqlite3_errmsg(m_db)};
    sqlite3_finalize(st);
    return ok;
  }

  sqlite3* m_db = nullptr;
  // Success does not clear this, so it describes the latest call only after that call returned
  // false.
  DbError m_error;
};

}  // namespace fin::host::dw::testing
