// The schema registry, its DDL and the demo data.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "finance/host/sql/tests/sql_test_util.h"

namespace fin::host::sql::testing {
namespace {

// Compares generated text character for character, so a change in spacing, clause order or column
// order fails here. The three tables differ in kind: a two-column key, an identity with a
// datetime, and a decimal table with indexes.
TEST(SchemaRegistryTest, GeneratesTheDdlOfEachKindOfTable) {
  const SchemaRegistry& reg = SchemaRegistry::standard();
  const TableDef* sheetno = reg.find("T_SYSTEM_SHEETNO");
  ASSERT_NE(sheetno, nullptr);
  // The whole vector is compared, so this table must yield exactly one statement. Its two-column
  // key becomes a table-level PRIMARY KEY clause, and the columns in it are NOT NULL while c_seq
  // is not.
  EXPECT_EQ(SchemaRegistry::ddl(*sheetno),
            std::vector<std::string>{
                "CREATE TABLE IF NOT EXISTS t_system_sheetno (c_code CHAR(4) COLLATE HOSTTEXT NOT "
                "NULL, c_date CHAR(6) COLLATE HOSTTEXT NOT NULL, c_seq INTEGER, PRIMARY KEY "
                "(c_code, c_date))"});
  const TableDef* log = reg.find("t_system_oper_log");
  ASSERT_NE(log, nullptr);
  // The identity carries its key inline because SQLite accepts AUTOINCREMENT only on an INTEGER
  // PRIMARY KEY column. The datetime is text held to one shape by GLOB: '2009-09-30' has no time
  // part and is refused, while NULL passes.
  EXPECT_EQ(SchemaRegistry::ddl(*log)[0],
            "CREATE TABLE IF NOT EXISTS t_system_oper_log (c_seq_id INTEGER PRIMARY KEY "
            "AUTOINCREMENT, c_module VARCHAR(60) COLLATE HOSTTEXT, c_action VARCHAR(100) COLLATE "
            "HOSTTEXT, c_bill_no CHAR(14) COLLATE HOSTTEXT, c_operation_id CHAR(6) COLLATE "
            "HOSTTEXT, c_oper_date TEXT CHECK (c_oper_date IS NULL OR c_oper_date GLOB "
            "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] "
            "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))");
  const TableDef* seq = reg.find("t_finance_recpay_seq");
  ASSERT_NE(seq, nullptr);
  auto seq_ddl = SchemaRegistry::ddl(*seq);
  // Fatal on a mismatch, because seq_ddl[1] is read next. The table's statement stands at 0, ahead
  // of the index that needs the table to exist.
  ASSERT_EQ(seq_ddl.size(), 3u);
  EXPECT_EQ(seq_ddl[1],
            "CREATE INDEX IF NOT EXISTS ix_t_finance_recpay_seq_c_receipt_no ON "
            "t_finance_recpay_seq (c_receipt_no)");
  EXPECT_NE(seq_ddl[0].find("c_should_sum DECIMAL(18,4)"), std::string::npos);
}

// The translator decides how to compare a column from where its name is
// declared, so the lookups must find every table with it, ignoring case,
// and the first table of a name as a scan would.
TEST(SchemaRegistryTest, FindsTablesAndColumnsByNameIgnoringCase) {
  const auto col = [](const char* name, ColumnKind kind) {
    ColumnDef c;
    c.name = name;
    c.kind = kind;
    return c;
  };
  // Built to hold repeats: t_a is declared twice, and T_B has two c_sum columns that differ only
  // in kind.
  const SchemaRegistry reg({
      {"t_a",
       Owner::module,
       {col("c_no", ColumnKind::char_n), col("C_Sum", ColumnKind::decimal)},
       {},
       {}},
      {"T_B",
       Owner::module,
       {col("c_sum", ColumnKind::char_n), col("c_sum", ColumnKind::decimal)},
       {},
       {}},
      {"t_a", Owner::host, {col("c_other", ColumnKind::integer)}, {}, {}},
  });
  ASSERT_NE(reg.find("T_A"), nullptr);
  // Compares addresses, not contents: find must return the element inside tables(), and the t_a at
  // index 0 rather than the one at index 2.
  EXPECT_EQ(reg.find("T_A"), &reg.tables()[0]);
  EXPECT_EQ(reg.find("t_b"), &reg.tables()[1]);
  EXPECT_EQ(reg.find("t_c"), nullptr);
  using Place = SchemaRegistry::Place;
  const auto places = [&reg](const char* name) {
    const auto p = reg.places_of(name);
    return std::vector<Place>(p.begin(), p.end());
  };
  // A place is a table index and a column index. C_Sum is column 1 of table 0, giving {0, 1}; T_B
  // gives {1, 0} for its first c_sum and no {1, 1} for the second, so a table appears once.
  EXPECT_EQ(places("C_SUM"), (std::vector<Place>{{0, 1}, {1, 0}}));
  // The second t_a is still reached through its column, although a lookup by table name stops at
  // the first.
  EXPECT_EQ(places("c_other"), (std::vector<Place>{{2, 0}}));
  EXPECT_TRUE(places("c_none").empty());
}

// Kinds without a declared length report 0. c_operation_date is char(10) in one table and a
// datetime in another, so a column's kind holds only together with its table.
TEST(SchemaRegistryTest, DescribesTheColumnsOthersRelyOn) {
  const SchemaRegistry& reg = SchemaRegistry::standard();
  struct Case {
    const char* table;
    const char* column;
    ColumnKind kind;
    int length;
  } cases[] = {
      {"t_finance_recpay_seq", "c_receipt_no", ColumnKind::char_n, 14},
      {"t_finance_internal_seq", "c_pay_type", ColumnKind::integer, 0},
      {"t_base_entry_message", "c_entry_name", ColumnKind::varchar_n, 100},
      {"t_finance_recpay_seq", "c_should_sum", ColumnKind::decimal, 0},
      {"t_host_demo_detail", "c_operation_date", ColumnKind::char_n, 10},
      {"t_stock_batch_out", "c_operation_date", ColumnKind::datetime, 0},
  };
  for (const Case& c : cases) {
    const TableDef* t = reg.find(c.table);
    ASSERT_NE(t, nullptr) << c.table;
    const ColumnDef* col = t->find(c.column);
    ASSERT_NE(col, nullptr) << c.table << "." << c.column;
    EXPECT_EQ(col->kind, c.kind) << c.table << "." << c.column;
    EXPECT_EQ(col->length, c.length) << c.table << "." << c.column;
  }
  // Every detail table has its identity.
  for (const TableDef& t : reg.tables()) {
    // Matches the word at the end of a name or between underscores, so t_host_demo_detail counts
    // through the first test.
    if (t.name.ends_with("_detail") || t.name.find("_detail_") != std::string::npos) {
      const ColumnDef* id = t.find("c_seq_id");
      ASSERT_NE(id, nullptr) << t.name;
      EXPECT_TRUE(id->identity) << t.name;
    }
  }
}

// Tables join the schema ahead of the host's own (as the test tables did
// before the first test), and only before its first read: a later one, or
// a name the schema holds, is refused and changes nothing.
TEST(SchemaRegistryTest, AddedTablesComeFirstAndOnlyBeforeTheFirstRead) {
  const SchemaRegistry& reg = SchemaRegistry::standard();
  const TableDef* added = reg.find("t_host_demo_master");
  const TableDef* host = reg.find("t_finance_recpay_seq");
  ASSERT_NE(added, nullptr);
  ASSERT_NE(host, nullptr);
  // Both pointers lead into the registry's one table sequence, so the lower address is the earlier
  // position.
  EXPECT_LT(added, host);
  const std::size_t count = reg.tables().size();
  // Turns the outcome into text: the exception's message, or "added" if nothing was thrown, so a
  // table wrongly accepted shows up as a plain mismatch.
  const auto refusal = [](const TableDef& table) {
    try {
      SchemaRegistry::add_standard_tables(std::span<const TableDef>(&table, 1));
    } catch (const std::logic_error& e) {
      return std::string(e.what());
    }
    return std::string("added");
  };
  EXPECT_EQ(refusal(make_table("t_late", Owner::module, "c_no char(4)", "c_no")),
            "table t_late is added to the schema after the schema was read: a module adds its "
            "tables before anything reads the schema");
  // This table is both late and a duplicate, and the duplicate message must win. The name is
  // matched ignoring case, since the schema holds it as t_system_sheetno.
  EXPECT_EQ(refusal(make_table("T_SYSTEM_SHEETNO", Owner::module, "c_no char(4)", "c_no")),
            "table T_SYSTEM_SHEETNO is added to the schema twice");
  EXPECT_EQ(reg.tables().size(), count);
  EXPECT_EQ(reg.find("t_late"), nullptr);
}

class DemoData : public SchemaDb {};

TEST_F(DemoData, HoldsTheSharedMasterDataAndIsDeterministic) {
  ASSERT_EQ(fill_demo_data(tx, {7, 1}), 0) << tx.sqlerrtext();
  // SQLite yields 1 for a true comparison, so a "count(*) > 0" query expecting I(1) asks for at
  // least one row, not exactly one.
  struct Check {
    const char* sql;
    SqlValue expected;
  } checks[] = {
      {"SELECT c_branch_name FROM t_base_branch_message WHERE c_branch_no = '00'", T("总部")},
      {"SELECT count(*) FROM t_system_bill_setup WHERE c_bill_id = 'PD'", I(1)},
      {"SELECT count(*) > 0 FROM t_system_bill_setup WHERE w_code = ''", I(1)},
      {"SELECT count(DISTINCT c_sale_way) FROM t_base_suppliercust_message "
       "WHERE c_supplierclient_tag = 'S'",
       I(4)},
      {"SELECT count(*) > 0 FROM t_base_suppliercust_message WHERE c_supplierclient_tag = 'C'",
       I(1)},
      {"SELECT count(*) FROM t_base_suppliercust_message WHERE c_pay_tag = '1'", I(1)},
      {"SELECT count(*) FROM t_finance_recpay_seq", I(1000)},
      {"SELECT count(DISTINCT c_operation_date) FROM t_da_jxc_daysum", I(30)},
      {"SELECT count(*) FROM t_da_jxc_daysum WHERE c_operation_date NOT LIKE '% 00:00:00'", I(0)},
      {"SELECT count(*) FROM t_stock_batch_out WHERE c_operation_date LIKE '% 00:00:00'", I(50)},
      {"SELECT count(*) > 0 FROM t_base_pay_message WHERE c_pay_tag = '4'", I(1)},
      {"SELECT c_system_var_value FROM t_system_setup WHERE c_system_var_id = 'ioflow_date'",
       T("2009-01-01")},
  };
  for (const Check& c : checks) EXPECT_EQ(value(c.sql), c.expected) << c.sql;

  // Sums the amounts exactly with dsum and joins the receipt numbers in the order the query reads
  // them, so a differing total, number or order changes the row.
  auto fingerprint = [&](Transaction& t) {
    Row row;
    EXPECT_EQ(t.select_into("SELECT dsum(c_should_sum), group_concat(c_receipt_no) FROM "
                            "t_finance_recpay_seq",
                            {}, row),
              0);
    return row;
  };
  Row first = fingerprint(tx);
  // The stem must differ from the fixture's "sql": process id and test name are the same here, so
  // an equal stem would name the fixture's open database and delete it.
  std::string other_path = temp_db_path("demo_same_seed");
  {
    // The inner block ends this session before its files are removed below.
    Transaction other;
    ASSERT_EQ(other.connect(other_path), 0);
    ASSERT_EQ(create_schema(other), 0);
    ASSERT_EQ(fill_demo_data(other, {7, 1}), 0);
    EXPECT_EQ(fingerprint(other), first);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(other_path + suffix);
}

// The count of 1000 after the refused second fill shows both that no rows were doubled and that
// the first fill's rows were not lost with the failure.
TEST_F(DemoData, FillingTwiceFailsAndLeavesTheFirstFill) {
  ASSERT_EQ(fill_demo_data(tx, {1, 1}), 0);
  EXPECT_EQ(fill_demo_data(tx, {1, 1}), -1);
  EXPECT_FALSE(tx.sqlerrtext().empty());
  EXPECT_EQ(value("SELECT count(*) FROM t_finance_recpay_seq"), I(1000));
}

}  // namespace
}  // namespace fin::host::sql::testing
