// The module's tables as its records add them: each once, ahead of the
// host's own, and each bill master taking the approval statement its window
// runs, changing a bill once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"
#include "finance/module.h"

namespace fin {
namespace {

namespace sql = host::sql;

// Checks the module's tables at two levels: as definitions in the process-wide schema registry,
// and as real tables in a temporary database created from it. The first test adds the tables twice
// and compares counts and positions. The second runs the approval statement against each bill
// master and reads back what it wrote.
TEST(ModuleTables, AreInTheSchemaOnceAheadOfTheHostsAndAddingAgainAddsNothing) {
  add_finance_tables();
  const sql::SchemaRegistry& reg = sql::SchemaRegistry::standard();
  const std::size_t count = reg.tables().size();
  add_finance_tables();
  // reg is a reference to the shared registry, so this size reflects the second add.
  EXPECT_EQ(reg.tables().size(), count);
  const sql::TableDef* host_ledger = reg.find("t_finance_recpay_seq");
  ASSERT_NE(host_ledger, nullptr);
  for (const char* table :
       {"t_finance_recpay_gx_master", "t_finance_recpay_detail", "t_finance_recpay_ly_master",
        "t_finance_cash_account_message", "t_finance_setup", "t_finance_temp"}) {
    const sql::TableDef* t = reg.find(table);
    ASSERT_NE(t, nullptr) << table;
    EXPECT_EQ(t->owner, sql::Owner::module) << table;
    // Comparing the pointers compares positions: within one contiguous sequence, a lower address
    // means an earlier table.
    EXPECT_LT(t, host_ledger) << table;
  }
}

// All the masters go through the same steps in one database. They differ only in the settle mode
// passed to the statement: two are stamped and the others kept.
TEST(ModuleTables, EachBillMasterTakesItsApprovalStatementOnce) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("module-tables-" + std::to_string(::getpid()) + ".db"))
                               .string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  sql::Transaction tx;
  ASSERT_EQ(tx.connect(path), 0) << tx.sqlerrtext();
  ASSERT_EQ(sql::create_schema(tx), 0) << tx.sqlerrtext();
  struct Master {
    const char* table;
    host::SettleDate settle;
  } masters[] = {
      {"t_finance_recpay_gx_master", host::SettleDate::kept},
      {"t_finance_recpay_dx_master", host::SettleDate::kept},
      {"t_finance_recpay_zl_master", host::SettleDate::kept},
      {"t_finance_recpay_master", host::SettleDate::kept},
      {"t_finance_charge_master", host::SettleDate::kept},
      {"t_finance_cash_master", host::SettleDate::kept},
      {"t_finance_recpay_kldx_master", host::SettleDate::stamped},
      {"t_finance_recpay_ly_master", host::SettleDate::stamped},
  };
  const std::string when = "2010-03-05 14:20:00";
  for (const Master& m : masters) {
    // The second bill, whose tag is null, is a bystander: an update that missed the bill number in
    // its condition could reach it and change the row count.
    ASSERT_EQ(tx.execute(std::string("INSERT INTO ") + m.table +
                         " (c_bill_no, c_approve_tag) VALUES ('00000000000001', '0'), "
                         "('00000000000002', NULL)"),
              0)
        << m.table << ": " << tx.sqlerrtext();
    const auto update = host::approval_statement(m.table, "0001", when, "00000000000001", m.settle);
    ASSERT_TRUE(update) << m.table;
    ASSERT_EQ(tx.execute(update->sql, update->params), 0) << m.table << ": " << tx.sqlerrtext();
    EXPECT_EQ(tx.sqlnrows(), 1) << m.table;
    // Running the identical statement again must succeed and yet change 0 rows, so an approved
    // bill keeps its first approval. The zero return is the absence of an error, and the row count
    // tells whether anything changed.
    ASSERT_EQ(tx.execute(update->sql, update->params), 0) << m.table;
    EXPECT_EQ(tx.sqlnrows(), 0) << m.table << " approved twice";
    sql::Row row;
    // Only the approved bill carries tag '1', so this single row shows that the tag, the operator
    // and the time were written together.
    ASSERT_EQ(tx.select_into(std::string("SELECT c_affirm_man, c_work_date FROM ") + m.table +
                                 " WHERE c_approve_tag = '1'",
                             {}, row),
              0)
        << m.table;
    EXPECT_EQ(row, (sql::Row{sql::SqlValue::text("0001"), sql::SqlValue::text(when)})) << m.table;
  }
  ASSERT_EQ(tx.commit(), 0);
  // The connection is closed before the files are removed, so that none is deleted while still
  // open.
  tx.disconnect();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

}  // namespace
}  // namespace fin
