// Benchmark databases: generated rows land as their column rules say, in one
// transaction that a failure undoes, and the file goes with the object.
#include "finance/bench/bench_db.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "finance/host/sql/transaction.h"

namespace fin::bench {
namespace {

using host::sql::kSqlOk;
using host::sql::ResultSet;
using host::sql::Row;
using host::sql::Transaction;

std::vector<std::string> lines_of(const std::string& path, const char* sql) {
  Transaction tx;
  tx.connect(path);
  ResultSet rs;
  EXPECT_EQ(tx.query(sql, {}, rs), kSqlOk) << tx.sqlerrtext();
  std::vector<std::string> out;
  for (const Row& r : rs.rows) {
    std::string line;
    for (const SqlValue& v : r) line += (line.empty() ? "" : "|") + v.to_text();
    out.push_back(line);
  }
  tx.disconnect();
  return out;
}

TEST(BenchDatabaseTest, RowsFollowTheirColumnRules) {
  BenchDatabase db("bench-db-test");
  // Two items over three days, the day held while the items turn; a bill
  // number held for two rows; a cycle that starts at its second value; a
  // count held for three rows.
  db.rows("t_da_jxc_daysum", 6,
          {cycle("c_entry_no", numbered_texts("J", 3, 2)),
           cycle("c_operation_date", day_texts("2024-02-28", 3), 2), fixed("c_branch_no", "01"),
           fixed("c_so_sum", 12.5), numbered("c_main_sup", "B", 2, 7, 2),
           cycle("item_c_supplier_tag", {"C", "D", "B"}, 1, 1), counted("ri_qty", 100001, 3)});
  db.commit();
  EXPECT_EQ(lines_of(db.path(),
                     "select c_entry_no, c_operation_date, c_branch_no, c_so_sum, c_main_sup, "
                     "item_c_supplier_tag, ri_qty from t_da_jxc_daysum order by rowid"),
            (std::vector<std::string>{"J001|2024-02-28 00:00:00|01|12.5|B07|D|100001",
                                      "J002|2024-02-28 00:00:00|01|12.5|B07|B|100001",
                                      "J001|2024-02-29 00:00:00|01|12.5|B08|C|100001",
                                      "J002|2024-02-29 00:00:00|01|12.5|B08|D|100002",
                                      "J001|2024-03-01 00:00:00|01|12.5|B09|B|100002",
                                      "J002|2024-03-01 00:00:00|01|12.5|B09|C|100002"}));
}

TEST(BenchDatabaseTest, AFailureUndoesTheWholeFillAndSaysWhy) {
  BenchDatabase db("bench-db-test");
  db.rows("t_base_branch_message", 3, {numbered("c_branch_no", "9", 1)});
  try {
    db.rows("t_base_branch_message", 1, {fixed("c_no_such_column", "x")});
    FAIL() << "an unknown column was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("c_no_such_column"), std::string::npos) << e.what();
  }
  db.commit();
  EXPECT_EQ(lines_of(db.path(), "select count(*) from t_base_branch_message"),
            std::vector<std::string>{"0"});
  // The next fill starts a new transaction.
  db.row("t_base_branch_message", {fixed("c_branch_no", "77")});
  db.commit();
  EXPECT_EQ(lines_of(db.path(), "select c_branch_no from t_base_branch_message"),
            std::vector<std::string>{"77"});
}

TEST(BenchDatabaseTest, DemoDataOnRequestAndTheFileGoesWithTheObject) {
  std::string path;
  {
    BenchDatabase plain("bench-db-test");
    EXPECT_EQ(lines_of(plain.path(), "select count(*) from t_base_branch_message"),
              std::vector<std::string>{"0"});
  }
  {
    BenchDatabase demo("bench-db-test", DemoOptions{});
    BenchDatabase moved(std::move(demo));
    path = moved.path();
    EXPECT_NE(lines_of(path, "select count(*) from t_base_branch_message"),
              std::vector<std::string>{"0"});
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

}  // namespace
}  // namespace fin::bench
