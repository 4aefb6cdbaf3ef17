// Shared fixture: a fresh database file with the whole schema.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"

namespace fin::host::sql::testing {

inline std::string temp_db_path(const std::string& stem) {
  auto dir = std::filesystem::temp_directory_path();
  std::string path =
      (dir / (stem + "_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
          .string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  return path;
}

class SchemaDb : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = temp_db_path("sql");
    ASSERT_EQ(tx.connect(m_path), 0) << tx.sqlerrtext();
    ASSERT_EQ(create_schema(tx), 0) << tx.sqlerrtext();
  }
  void TearDown() override {
    (void)tx.disconnect();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  }
  // Runs a statement that must succeed.
  void exec(const std::string& sql, const Params& params = {}) {
    ASSERT_EQ(tx.execute(sql, params), 0) << sql << ": " << tx.sqlerrtext();
  }
  // Three branches: '00' 总部, '01' 一分店 and '02' 二分店, of property
  // '0', '1' and '2'.
  void insert_branches() {
    exec(
        "INSERT INTO t_base_branch_message (c_branch_no, c_branch_name, property) VALUES "
        "('00', '总部', '0'), ('01', '一分店', '1'), ('02', '二分店', '2')");
  }
  // The single value of a query that must give one row.
  SqlValue value(const std::string& sql, const Params& params = {}) {
    Row row;
    EXPECT_EQ(tx.select_into(sql, params, row), 0) << sql << ": " << tx.sqlerrtext();
    return row.empty() ? SqlValue() : row[0];
  }

  std::string m_path;
  Transaction tx;
};

inline SqlValue T(const char* s) { return SqlValue::text(s); }
inline SqlValue I(std::int64_t v) { return SqlValue::integer(v); }
inline SqlValue R(double v) { return SqlValue::real(v); }

}  // namespace fin::host::sql::testing
