// A database for the engine's tests: the transaction object on a file of its
// own, seen through the engine's port, recording every INSERT/UPDATE/DELETE
// text for the one test of the statements' shape.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "finance/host/dw/sqlca_port.h"
#include "finance/host/sql/status.h"

namespace fin::host::dw::testing {

class TestDb : public DbPort {
 public:
  TestDb() {
    static std::atomic<int> counter{0};
    m_path = (std::filesystem::temp_directory_path() /
              ("dw_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".db"))
                 .string();
    remove_files();
    if (tx.connect(m_path) != sql::kSqlOk) throw std::runtime_error(tx.sqlerrtext());
  }
  ~TestDb() override {
    tx.disconnect();
    remove_files();
  }
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  // Runs a statement of the test's own; a failure is a broken fixture.
  void exec(const std::string& sql) {
    if (tx.execute(sql) != sql::kSqlOk) throw std::runtime_error(tx.sqlerrtext() + " in " + sql);
  }

  bool select(const std::string& sql, const SqlParams& params, const std::vector<CellType>& types,
              FetchedCells& out) override {
    return m_port.select(sql, params, types, out);
  }
  // The rows of a query of the test's own, their cells raw.
  bool select(const std::string& sql, const SqlParams& params,
              std::vector<std::vector<Item>>& rows) {
    FetchedCells out;
    if (!m_port.select(sql, params, {}, out)) return false;
    rows.assign(out.rows, {});
    for (size_t r = 0; r < out.rows; ++r)
      for (size_t c = 0; c < out.width; ++c) rows[r].push_back(out.at(r, c));
    return true;
  }
  bool execute(const std::string& sql, const SqlParams& params, long long& changed) override {
    statements.push_back(sql);
    return m_port.execute(sql, params, changed);
  }
  long long last_identity() override { return m_port.last_identity(); }
  bool savepoint(const std::string& name) override { return m_port.savepoint(name); }
  bool release(const std::string& name) override { return m_port.release(name); }
  bool rollback_to(const std::string& name) override { return m_port.rollback_to(name); }
  DbError last_error() const override { return m_port.last_error(); }
  void set_error(const DbError& e) override { m_port.set_error(e); }
  void update_not_done(const std::string& what, const DbError& why) override {
    not_done.push_back(what + ": " + why.text);
    m_port.update_not_done(what, why);
  }

  sql::Transaction tx;
  std::vector<std::string> statements;
  // Each update that was not done, as "WHAT: WHY", in the order told.
  std::vector<std::string> not_done;

 private:
  void remove_files() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  }
  std::string m_path;
  SqlcaPort m_port{tx};
};

}  // namespace fin::host::dw::testing
