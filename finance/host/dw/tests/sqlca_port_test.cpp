// Retrieve and update through the transaction object.
#include "finance/host/dw/sqlca_port.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "finance/host/dw/datawindow.h"
#include "finance/host/sql/status.h"

namespace fin::host::dw {
namespace {

namespace fs = std::filesystem;

class SqlcaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (fs::temp_directory_path() /
            ("dw_sqlca_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db"))
               .string();
    fs::remove(path);
    ASSERT_EQ(tx.connect(path), 0) << tx.sqlerrtext();
    ASSERT_EQ(tx.execute("CREATE TABLE t_lines (c_seq_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "c_bill_no CHAR(14), c_sum DECIMAL(18,4), c_date TEXT)"),
              0);
    ASSERT_EQ(tx.commit(), 0);
    ColumnDef seq = dec_col("c_seq_id", 0);
    seq.key = seq.identity = seq.updatable = true;
    ColumnDef bill = char_col("c_bill_no", 14);
    bill.updatable = true;
    ColumnDef sum = dec_col("c_sum", 4);
    sum.updatable = true;
    ColumnDef date = datetime_col("c_date");
    date.updatable = true;
    LayoutRegistry::add(LayoutBuilder("d_lines")
                            .select("SELECT c_seq_id, c_bill_no, c_sum, c_date FROM t_lines "
                                    "WHERE c_bill_no = :bill ORDER BY c_seq_id")
                            .arg("bill", ColType::Char)
                            .update_table("t_lines")
                            .column(seq)
                            .column(bill)
                            .column(sum)
                            .column(date)
                            .build());
    dw.set_dataobject("d_lines");
    dw.settransobject(&port);
  }
  void TearDown() override {
    tx.disconnect();
    fs::remove(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
  }

  std::string path;
  sql::Transaction tx;
  SqlcaPort port{tx};
  DataWindow dw;
};

TEST_F(SqlcaTest, SavedRowsComeBackWithTheirValuesAndKeys) {
  for (const char* sum : {"0.1", "123456.7891"}) {
    int64_t r = dw.insertrow(0);
    dw.setitem(r, "c_bill_no", Value("B1"));
    dw.setitem(r, "c_sum", Value(*fin::host::Decimal::parse(sum)));
    dw.setitem(r, "c_date", Value("2009-10-01 23:59"));
  }
  ASSERT_EQ(dw.update(), 1) << tx.sqlerrtext();
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(dw.retrieve({Value("B1")}), 2);
  EXPECT_EQ(dw.getitemdecimal(1, "c_seq_id").as_decimal().to_string(), "1");
  EXPECT_EQ(dw.getitemdecimal(1, "c_sum").as_decimal().to_string(), "0.1");
  EXPECT_EQ(dw.getitemdecimal(2, "c_sum").as_decimal().to_string(), "123456.7891");
  EXPECT_EQ(dw.getitemdatetime(2, "c_date").as_datetime().to_string(), "2009-10-01 23:59:00");
}

TEST_F(SqlcaTest, AFailedUpdateLeavesTheCallersTransactionAsItWas) {
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B1', 1)"), 0);
  ASSERT_EQ(tx.commit(), 0);
  ASSERT_EQ(dw.retrieve({Value("B1")}), 1);
  // The caller's own uncommitted write, then a save that fails half-way.
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B2', 2)"), 0);
  int64_t r = dw.insertrow(0);
  dw.setitem(r, "c_bill_no", Value("B1"));
  dw.setitem(1, "c_sum", Value(5));
  ASSERT_EQ(tx.execute("DELETE FROM t_lines WHERE c_bill_no = 'B1'"), 0);
  EXPECT_EQ(dw.update(), -1);
  EXPECT_EQ(tx.sqlcode(), sql::kSqlError);
  EXPECT_EQ(tx.sqldbcode(), sql::kErrNotFoundForUpdate);
  EXPECT_EQ(tx.sqlerrtext(), "row changed or deleted since it was retrieved");
  sql::Row count{sql::SqlValue()};
  ASSERT_EQ(tx.select_into("SELECT count(*) FROM t_lines", {}, count), 0);
  EXPECT_EQ(count[0].as_integer(), 1);  // B2 stays, nothing of the failed save
  EXPECT_EQ(dw.getrowstatus(2), RowStatus::NewModified);
}

// The port reads a text's parameter order once; the values must still be
// found by name when the same text comes with its names in another order,
// with a name missing, or with a name given twice (the last one binds).
TEST_F(SqlcaTest, RepeatedTextBindsEachCallsValuesByName) {
  SqlcaPort port(tx);
  const std::string text = "INSERT INTO t_lines (c_bill_no, c_sum) VALUES (:bill, :sum)";
  struct Case {
    SqlParams params;
    const char* bill;
    const char* sum;  // "" for null
  } cases[] = {
      {{{"bill", Item("B1")}, {"sum", Item(1)}}, "B1", "1"},
      {{{"bill", Item("B2")}, {"sum", Item(2)}}, "B2", "2"},
      {{{"sum", Item(3)}, {"bill", Item("B3")}}, "B3", "3"},
      {{{"bill", Item("B4")}}, "B4", ""},
      {{{"bill", Item("B5")}, {"sum", Item(5)}, {"bill", Item("B6")}}, "B6", "5"},
  };
  for (const Case& c : cases) {
    long long changed = 0;
    ASSERT_TRUE(port.execute(text, c.params, changed)) << tx.sqlerrtext();
    sql::Row row{sql::SqlValue(), sql::SqlValue()};
    ASSERT_EQ(tx.select_into("SELECT c_bill_no, c_sum FROM t_lines ORDER BY c_seq_id DESC LIMIT 1",
                             {}, row),
              0);
    EXPECT_EQ(row[0].to_text(), c.bill);
    EXPECT_EQ(row[1].is_null() ? std::string() : row[1].to_text(), c.sum) << c.bill;
  }
}

TEST(PositionalParams, FollowFirstAppearanceAndSkipQuotedText) {
  SqlParams named = {{"b", Item(2)}, {"a", Item("x")}};
  sql::Params p =
      positional_params("SELECT ':zz' FROM t WHERE a = :a OR b = :b OR :a IS NULL", named);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].as_text(), "x");
  EXPECT_EQ(p[1].as_integer(), 2);
}

}  // namespace
}  // namespace fin::host::dw
