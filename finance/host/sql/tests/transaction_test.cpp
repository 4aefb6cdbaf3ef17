// The transaction object: status fields, singleton SELECT, the lazy
// transaction, dynamic statements, the independent writer, bound input and
// two processes on one file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "finance/host/sql/cursor.h"
#include "finance/host/sql/dialect.h"
#include "finance/host/sql/tests/sql_test_util.h"

namespace fin::host::sql::testing {
namespace {

// A counter of t_system_sheetno for day "100305", drawn as the bill
// numbering draws it.
SqlStatus draw(Transaction& t, const char* code, long& value) {
  return t.draw_counter(
      "SELECT c_seq FROM t_system_sheetno WHERE c_code = ? AND c_date = ?",
      "INSERT INTO t_system_sheetno (c_code, c_date, c_seq) VALUES (?, ?, ?) "
      "ON CONFLICT (c_code, c_date) DO UPDATE SET c_seq = max(c_seq, excluded.c_seq)",
      {T(code), T("100305")}, value);
}

class TransactionTest : public SchemaDb {
 protected:
  void SetUp() override {
    SchemaDb::SetUp();
    insert_branches();
    exec(
        "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplier_name, "
        "c_supplier_sum) VALUES ('S001', '甲', 100.5), ('S002', NULL, NULL)");
    ASSERT_EQ(tx.commit(), 0);
  }
};

TEST_F(TransactionTest, SingletonSelectSetsTargetsOnlyForExactlyOneRow) {
  const char* sql =
      "SELECT c_supplier_name, c_supplier_sum FROM t_base_suppliercust_message "
      "WHERE c_supplierclient_no LIKE :code";
  Row row{T("old"), R(1)};
  EXPECT_EQ(tx.select_into(sql, {T("S002")}, row), 0);
  EXPECT_EQ(row, (Row{SqlValue(), SqlValue()}));  // nulls set the targets null

  row = {T("old"), R(1)};
  EXPECT_EQ(tx.select_into(sql, {T("S999")}, row), 100);
  EXPECT_EQ(row, (Row{T("old"), R(1)}));

  EXPECT_EQ(tx.select_into(sql, {T("S%")}, row), -1);
  EXPECT_EQ(tx.sqldbcode(), kErrMoreThanOneRow);
  EXPECT_EQ(tx.sqlerrtext(), "select returned more than one row");
  EXPECT_EQ(row, (Row{T("old"), R(1)}));

  EXPECT_EQ(tx.select_into("SELECT no_such_column FROM t_base_suppliercust_message", {}, row), -1);
  EXPECT_NE(tx.sqlerrtext().find("no_such_column"), std::string::npos);
  EXPECT_EQ(row, (Row{T("old"), R(1)}));

  // Wrong number of values for the parameters is an error, not a guess.
  EXPECT_EQ(tx.select_into(sql, {}, row), -1);
  EXPECT_EQ(tx.sqldbcode(), kErrBind);
}

TEST_F(TransactionTest, EveryStatementResetsAllFourStatusFields) {
  exec("UPDATE t_base_branch_message SET c_branch_man = 'x'");
  EXPECT_EQ(tx.sqlnrows(), 3);
  EXPECT_EQ(tx.execute("UPDATE no_such_table SET a = 1"), -1);
  EXPECT_NE(tx.sqldbcode(), 0);
  EXPECT_FALSE(tx.sqlerrtext().empty());
  EXPECT_EQ(tx.sqlnrows(), 0);
  // Scripts read the error before ROLLBACK; ROLLBACK then clears it.
  EXPECT_EQ(tx.rollback(), 0);
  EXPECT_EQ(tx.status().sqldbcode, 0);
  EXPECT_EQ(tx.sqlerrtext(), "");
  EXPECT_EQ(value("SELECT count(*) FROM t_base_branch_message WHERE c_branch_man = 'x'"), I(0));
  // A statement that changes nothing reports 0 rows.
  exec("UPDATE t_base_branch_message SET c_branch_man = 'y' WHERE c_branch_no = 'none'");
  EXPECT_EQ(tx.sqlnrows(), 0);
  EXPECT_EQ(tx.commit(), 0);
}

// `sqlnrows` counts the statement's own rows: a trigger's rows are no sign
// that the statement wrote, and a statement that skipped its row (an audit
// trigger that writes its own row, then RAISE(IGNORE)) changed none. A
// statement that is no DML after it changed none either.
TEST_F(TransactionTest, ChangedRowsAreTheStatementsOwnNotItsTriggers) {
  exec("CREATE TABLE t_lines (k INTEGER PRIMARY KEY, v)");
  exec("CREATE TABLE t_audit (k, what)");
  exec("INSERT INTO t_lines VALUES (1, 0), (2, 0)");
  ASSERT_EQ(tx.commit(), 0);
  struct Case {
    const char* id;
    const char* trigger;  // created before the statement, dropped after
    const char* statement;
    long sqlnrows;
    long audit_rows;  // what the trigger wrote
  } cases[] = {
      {"plain update", nullptr, "UPDATE t_lines SET v = 1", 2, 0},
      {"after-update audit",
       "CREATE TRIGGER trg AFTER UPDATE ON t_lines BEGIN "
       "INSERT INTO t_audit VALUES (new.k, 'u'); END",
       "UPDATE t_lines SET v = 1", 2, 2},
      {"audit, then update skipped",
       "CREATE TRIGGER trg BEFORE UPDATE ON t_lines BEGIN "
       "INSERT INTO t_audit VALUES (new.k, 'u'); SELECT RAISE(IGNORE); END",
       "UPDATE t_lines SET v = 1", 0, 2},
      {"one of two skipped",
       "CREATE TRIGGER trg BEFORE UPDATE ON t_lines WHEN old.k = 2 BEGIN "
       "SELECT RAISE(IGNORE); END",
       "UPDATE t_lines SET v = 1", 1, 0},
      {"audit, then delete skipped",
       "CREATE TRIGGER trg BEFORE DELETE ON t_lines BEGIN "
       "INSERT INTO t_audit VALUES (old.k, 'd'); SELECT RAISE(IGNORE); END",
       "DELETE FROM t_lines", 0, 2},
      {"audit, then insert skipped",
       "CREATE TRIGGER trg BEFORE INSERT ON t_lines BEGIN "
       "INSERT INTO t_audit VALUES (new.k, 'i'); SELECT RAISE(IGNORE); END",
       "INSERT INTO t_lines VALUES (3, 0)", 0, 1},
      {"after-delete audit",
       "CREATE TRIGGER trg AFTER DELETE ON t_lines BEGIN "
       "INSERT INTO t_audit VALUES (old.k, 'd'); END",
       "DELETE FROM t_lines WHERE k = 1", 1, 1},
  };
  for (const Case& c : cases) {
    if (c.trigger) exec(c.trigger);
    EXPECT_EQ(tx.execute(c.statement), 0) << c.id;
    EXPECT_EQ(tx.sqlnrows(), c.sqlnrows) << c.id;
    EXPECT_EQ(value("SELECT count(*) FROM t_audit"), I(c.audit_rows)) << c.id;
    // DDL right after changes no row, whatever the statement before did.
    exec("CREATE TABLE t_after (a)");
    EXPECT_EQ(tx.sqlnrows(), 0) << c.id;
    ASSERT_EQ(tx.rollback(), 0);
  }
  // Rows run one after another stop at the first the trigger skipped.
  exec(
      "CREATE TRIGGER trg BEFORE UPDATE ON t_lines WHEN old.k = 2 BEGIN "
      "INSERT INTO t_audit VALUES (new.k, 'u'); SELECT RAISE(IGNORE); END");
  const std::int64_t keys[] = {1, 2};
  EXPECT_EQ(tx.execute_bound_rows("UPDATE t_lines SET v = 5 WHERE k = :k", 1, 2,
                                  [&keys](std::size_t i, ValueBinder& b) { b.integer(keys[i]); }),
            1u);
  EXPECT_EQ(tx.sqlcode(), 0);
  EXPECT_EQ(tx.sqlnrows(), 0);
  ASSERT_EQ(tx.rollback(), 0);
}

TEST_F(TransactionTest, CommitKeepsAndRollbackDiscardsOnlyTheOpenTransaction) {
  exec("INSERT INTO t_system_setup (c_system_var_id, c_system_var_value) VALUES ('a', '1')");
  EXPECT_TRUE(tx.has_pending_writes());
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_FALSE(tx.has_pending_writes());
  exec("INSERT INTO t_system_setup (c_system_var_id, c_system_var_value) VALUES ('b', '2')");
  ASSERT_EQ(tx.rollback(), 0);
  EXPECT_EQ(value("SELECT group_concat(c_system_var_id) FROM t_system_setup"), T("a"));
  // A second session sees only committed work.
  Transaction other;
  ASSERT_EQ(other.connect(m_path), 0);
  exec("INSERT INTO t_system_setup (c_system_var_id, c_system_var_value) VALUES ('c', '3')");
  Row row;
  ASSERT_EQ(other.select_into("SELECT count(*) FROM t_system_setup", {}, row), 0);
  EXPECT_EQ(row[0], I(1));
  ASSERT_EQ(tx.commit(), 0);
  ASSERT_EQ(other.select_into("SELECT count(*) FROM t_system_setup", {}, row), 0);
  EXPECT_EQ(row[0], I(2));
}

TEST_F(TransactionTest, FailedCommitLeavesTheTransactionOpenForRollback) {
  // A deferred constraint is the way to make COMMIT itself fail.
  exec("PRAGMA foreign_keys = ON");
  exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
  exec("CREATE TABLE child (pid INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)");
  ASSERT_EQ(tx.commit(), 0);
  exec("INSERT INTO child (pid) VALUES (7)");
  EXPECT_EQ(tx.commit(), -1);
  EXPECT_NE(tx.sqlerrtext().find("FOREIGN KEY"), std::string::npos) << tx.sqlerrtext();
  EXPECT_TRUE(tx.has_pending_writes());
  EXPECT_EQ(value("SELECT count(*) FROM child"), I(1));  // still this transaction's row
  EXPECT_EQ(tx.rollback(), 0);
  EXPECT_FALSE(tx.has_pending_writes());
  EXPECT_EQ(value("SELECT count(*) FROM child"), I(0));
}

TEST_F(TransactionTest, SavepointOpensTheTransactionAndNests) {
  exec("SAVEPOINT dw_update");
  EXPECT_TRUE(tx.has_pending_writes());
  exec("INSERT INTO t_system_setup (c_system_var_id) VALUES ('kept')");
  exec("SAVEPOINT inner_part");
  exec("INSERT INTO t_system_setup (c_system_var_id) VALUES ('undone')");
  exec("ROLLBACK TO inner_part");
  EXPECT_EQ(tx.sqlnrows(), 0);
  exec("RELEASE inner_part");
  exec("RELEASE dw_update");
  // Still one transaction: a rollback undoes what the savepoints kept.
  EXPECT_TRUE(tx.has_pending_writes());
  ASSERT_EQ(tx.rollback(), 0);
  EXPECT_EQ(value("SELECT count(*) FROM t_system_setup"), I(0));
  exec("SAVEPOINT again");
  exec("INSERT INTO t_system_setup (c_system_var_id) VALUES ('kept')");
  exec("RELEASE again");
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(value("SELECT group_concat(c_system_var_id) FROM t_system_setup"), T("kept"));
}

// The pages a savepoint keeps to undo its writes stay in memory however many:
// rows of about 1 MB changed in place after it and rolled back to it read
// as they were, and the transaction's earlier writes stay.
TEST_F(TransactionTest, ARollbackToASavepointUndoesAMegabyteOfChangesInPlace) {
  exec("CREATE TABLE t_wide (n INTEGER PRIMARY KEY, doc TEXT)");
  ASSERT_EQ(tx.commit(), 0);
  const std::string doc(250, 'd');
  for (int n = 0; n < 4000; ++n) exec("INSERT INTO t_wide VALUES (?, ?)", {I(n), T(doc.c_str())});
  exec("SAVEPOINT dw_update");
  exec("UPDATE t_wide SET doc = upper(doc) || n");
  exec("DELETE FROM t_wide WHERE n % 3 = 0");
  exec("ROLLBACK TO dw_update");
  exec("RELEASE dw_update");
  EXPECT_EQ(value("SELECT count(*) FROM t_wide WHERE doc = ?", {T(doc.c_str())}), I(4000));
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(value("SELECT count(*) FROM t_wide WHERE doc = ?", {T(doc.c_str())}), I(4000));
}

TEST_F(TransactionTest, LockForWriteLetsAnotherSessionCommitFirstThenKeepsItOut) {
  Transaction::Options quick;
  quick.busy_timeout_ms = 50;
  Transaction other;
  ASSERT_EQ(other.connect(m_path, quick), 0);
  const char* man = "SELECT c_branch_man FROM t_base_branch_message WHERE c_branch_no = '01'";
  const char* late = "UPDATE t_base_branch_message SET c_branch_man = 'late'";
  int hooks = 0;
  tx.before_next_write_lock([&] {
    ++hooks;
    EXPECT_EQ(other.execute("UPDATE t_base_branch_message SET c_branch_man = 'other' WHERE "
                            "c_branch_no = '01'"),
              0);
    EXPECT_EQ(other.commit(), 0);
  });
  EXPECT_EQ(value(man), SqlValue());
  ASSERT_EQ(tx.lock_for_write(), 0) << tx.sqlerrtext();
  EXPECT_EQ(hooks, 1);
  EXPECT_TRUE(tx.has_pending_writes());
  // Under the lock the other session's commit is seen, and it writes no more
  // until this transaction ends.
  EXPECT_EQ(value(man), T("other"));
  EXPECT_NE(other.execute(late), 0);
  other.rollback();
  // The independent writer queues behind the lock rather than wait for it.
  ASSERT_TRUE(
      tx.independent_execute("INSERT INTO t_system_oper_log (c_module) VALUES ('m')", {}).ok());
  EXPECT_EQ(tx.queued_independent_writes(), 1u);
  // Taken again in the same transaction: no second hook, nothing else.
  ASSERT_EQ(tx.lock_for_write(), 0);
  EXPECT_EQ(hooks, 1);
  ASSERT_EQ(tx.rollback(), 0);
  EXPECT_FALSE(tx.has_pending_writes());
  EXPECT_EQ(value("SELECT count(*) FROM t_system_oper_log"), I(1));
  EXPECT_EQ(other.execute(late), 0) << other.sqlerrtext();
  EXPECT_EQ(other.commit(), 0);
}

TEST_F(TransactionTest, ImmediateAndPreparedDynamicStatements) {
  exec("INSERT INTO t_host_cash_master (c_bill_no, c_approve_tag) VALUES ('AI0001', '0')");
  EXPECT_EQ(tx.execute_immediate(
                "update t_host_cash_master set c_approve_tag='1' where c_bill_no = 'AI0001'"),
            0);
  EXPECT_EQ(tx.sqlnrows(), 1);
  EXPECT_EQ(tx.execute_immediate("update t_host_cash_master set memo = 'a' + c_bill_no"), -1);
  EXPECT_EQ(tx.sqldbcode(), kErrTranslate);
  EXPECT_EQ(tx.execute_immediate(""), -1);
  // One statement per text: a second one is refused, not run.
  EXPECT_EQ(tx.execute_immediate("update t_host_cash_master set memo = 'b'; delete from "
                                 "t_host_cash_master"),
            -1);
  EXPECT_EQ(value("SELECT count(*) FROM t_host_cash_master"), I(1));

  DynamicStatement ds(tx);
  EXPECT_EQ(ds.execute({T("x")}), -1);  // not prepared
  ASSERT_EQ(ds.prepare("update t_host_cash_master set memo = ? where c_bill_no = 'AI0001'"), 0);
  ASSERT_EQ(ds.execute({T("PI")}), 0);
  EXPECT_EQ(tx.sqlnrows(), 1);
  EXPECT_EQ(value("SELECT memo FROM t_host_cash_master"), T("PI"));
  EXPECT_EQ(ds.prepare("update no_such_table set a = 1"), -1);
  // EXECUTE IMMEDIATE "COMMIT" ends the transaction like commit(), in
  // either spelling; so does "begin transaction" begin one.
  EXPECT_EQ(tx.execute_immediate("commit"), 0);
  EXPECT_FALSE(tx.has_pending_writes());
  ASSERT_EQ(tx.execute_immediate("begin transaction"), 0);
  exec("UPDATE t_host_cash_master SET memo = 'c'");
  ASSERT_EQ(tx.execute_immediate("commit transaction"), 0);
  EXPECT_FALSE(tx.has_pending_writes());
  exec("UPDATE t_host_cash_master SET memo = 'd'");
  ASSERT_EQ(tx.rollback(), 0);
  EXPECT_EQ(value("SELECT memo FROM t_host_cash_master"), T("c"));
}

TEST_F(TransactionTest, IndependentWriterSurvivesRollback) {
  const char* log =
      "INSERT INTO t_system_oper_log (c_module, c_action, c_bill_no, c_operation_id, c_oper_date) "
      "VALUES (?, ?, ?, ?, ?)";
  Params entry{T("finance"), T("保存：供应商结算单"), T("CP0001"), T("0001"),
               T("2010-03-05 14:20:00")};
  // With nothing pending the write happens at once.
  ASSERT_TRUE(tx.independent_execute(log, entry).ok());
  EXPECT_EQ(tx.queued_independent_writes(), 0u);

  // With uncommitted work it waits for the end of the transaction, then
  // survives its rollback; the number is the caller's at once.
  exec("INSERT INTO t_host_cash_master (c_bill_no) VALUES ('AI0002')");
  ASSERT_TRUE(tx.independent_execute(log, entry).ok());
  long first = 0, second = 0;
  ASSERT_TRUE(draw(tx, "AI", first).ok());
  ASSERT_TRUE(draw(tx, "AI", second).ok());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(tx.queued_independent_writes(), 3u);
  EXPECT_EQ(tx.sqlcode(), 0);
  ASSERT_EQ(tx.rollback(), 0);
  EXPECT_EQ(tx.queued_independent_writes(), 0u);
  EXPECT_EQ(value("SELECT count(*) FROM t_system_oper_log"), I(2));
  EXPECT_EQ(value("SELECT count(*) FROM t_host_cash_master"), I(0));
  EXPECT_EQ(value("SELECT c_seq FROM t_system_sheetno WHERE c_code = 'AI'"), I(2));

  // Drawn directly, and by a second session, the series goes on.
  long third = 0;
  ASSERT_TRUE(draw(tx, "AI", third).ok());
  EXPECT_EQ(third, 3);
  Transaction other;
  ASSERT_EQ(other.connect(m_path), 0);
  long fourth = 0;
  ASSERT_TRUE(draw(other, "AI", fourth).ok());
  EXPECT_EQ(fourth, 4);
  long other_series = 0;
  ASSERT_TRUE(draw(other, "AO", other_series).ok());
  EXPECT_EQ(other_series, 1);
}

// An independent write is committed when it returns, whether sqlca is
// reading through an open cursor or idle, and no later rollback takes it. A
// cursor open at the write reads on as it began: without the written row.
TEST_F(TransactionTest, IndependentWritesCommitAtOnceBesideAnOpenCursor) {
  const char* log = "INSERT INTO t_system_oper_log (c_module) VALUES (?)";
  exec("INSERT INTO t_system_oper_log (c_module) VALUES ('before'), ('before')");
  ASSERT_EQ(tx.commit(), 0);
  Transaction other;
  ASSERT_EQ(other.connect(m_path), 0);
  auto seen_by_other = [&other](const char* sql) {
    Row r;
    EXPECT_EQ(other.select_into(sql, {}, r), 0);
    return r.empty() ? SqlValue() : r[0];
  };
  const char* logged = "SELECT count(*) FROM t_system_oper_log";
  const char* drawn = "SELECT max(c_seq) FROM t_system_sheetno WHERE c_code = 'AI'";

  Cursor c(tx, "SELECT c_module FROM t_system_oper_log ORDER BY rowid");
  ASSERT_EQ(c.open(), 0);
  Row row;
  ASSERT_EQ(c.fetch(row), 0);
  ASSERT_TRUE(tx.independent_execute(log, {T("beside a cursor")}).ok());
  long number = 0;
  ASSERT_TRUE(draw(tx, "AI", number).ok());
  EXPECT_EQ(number, 1);
  EXPECT_EQ(seen_by_other(logged), I(3));
  EXPECT_EQ(seen_by_other(drawn), I(1));
  ASSERT_EQ(c.fetch(row), 0);
  EXPECT_EQ(row[0], T("before"));
  EXPECT_EQ(c.fetch(row), 100);
  ASSERT_EQ(c.close(), 0);

  ASSERT_TRUE(tx.independent_execute(log, {T("idle")}).ok());
  ASSERT_TRUE(draw(tx, "AI", number).ok());
  EXPECT_EQ(seen_by_other(logged), I(4));
  EXPECT_EQ(seen_by_other(drawn), I(2));
  exec("INSERT INTO t_host_cash_master (c_bill_no) VALUES ('AI0002')");
  ASSERT_EQ(tx.rollback(), 0);
  EXPECT_EQ(seen_by_other(logged), I(4));
  EXPECT_EQ(seen_by_other(drawn), I(2));
  EXPECT_EQ(value("SELECT count(*) FROM t_host_cash_master"), I(0));
}

TEST_F(TransactionTest, OutsideValuesMatchOnlyThemselves) {
  const char* codes[] = {"O'Brien", "S_07", "50%", "a--b", "x';--"};
  const char* decoys[] = {"OXBrien", "S007", "50X", "50%more", "S_07b", "a--bc"};
  const char* insert =
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplier_name) "
      "VALUES (:no, :name)";
  for (const char* c : codes) exec(insert, {T(c), T("code")});
  for (const char* c : decoys) exec(insert, {T(c), T("decoy")});
  for (const char* c : codes) {
    Row row;
    EXPECT_EQ(tx.select_into("SELECT c_supplierclient_no FROM t_base_suppliercust_message "
                             "WHERE c_supplierclient_no = :no",
                             {T(c)}, row),
              0)
        << c;
    EXPECT_EQ(row[0], T(c));
    // The LIKE helper: code + "%" matches the code and what starts with it,
    // never what only matches through a wildcard in the code.
    ResultSet rs;
    ASSERT_EQ(tx.query("SELECT c_supplierclient_no FROM t_base_suppliercust_message "
                       "WHERE c_supplierclient_no LIKE :p ESCAPE '\\' ORDER BY 1",
                       {T((like_escape(c) + "%").c_str())}, rs),
              0);
    for (const Row& r : rs.rows)
      EXPECT_EQ(r[0].as_text().rfind(c, 0), 0u) << c << " matched " << r[0].as_text();
    // A cursor binds them the same way.
    Cursor cur(tx,
               "SELECT c_supplier_name FROM t_base_suppliercust_message "
               "WHERE c_supplierclient_no = :no");
    ASSERT_EQ(cur.open({T(c)}), 0);
    ASSERT_EQ(cur.fetch(row), 0);
    EXPECT_EQ(row[0], T("code"));
    EXPECT_EQ(cur.fetch(row), 100);
  }
  EXPECT_EQ(value("SELECT count(*) FROM t_base_suppliercust_message"), I(13));
  // The spliced values of the fixed approval text stay one literal.
  exec(
      "INSERT INTO t_host_cash_master (c_bill_no, c_approve_tag) VALUES ('AI1', '0'), "
      "('AI2', '0')");
  std::string text = "update t_host_cash_master set c_approve_tag='1', c_affirm_man='" +
                     quote_literal_body("0'01") + "' where c_bill_no = '" +
                     quote_literal_body("AI1' or '1'='1") + "'";
  EXPECT_EQ(tx.execute_immediate(text), 0);
  EXPECT_EQ(tx.sqlnrows(), 0);
}

// Two processes approve the same bill at once: the second waits on the
// first's lock (busy timeout), then finds the bill approved and changes no row.
TEST_F(TransactionTest, TwoProcessesApproveTheSameBillExactlyOnce) {
  exec("INSERT INTO t_host_charge_master (c_bill_no, c_approve_tag) VALUES ('FG0001', '0')");
  ASSERT_EQ(tx.commit(), 0);
  ASSERT_EQ(tx.disconnect(), 0);  // no connection crosses the fork
  const std::string approve =
      "update t_host_charge_master set c_approve_tag='1', c_affirm_man='0002', "
      "c_work_date='2010-03-05 14:20:00' where c_bill_no = 'FG0001' and (c_approve_tag <> '1' "
      "or c_approve_tag is null)";
  // go: parent holds the lock; ready: child is about to write (its clock
  // already running); result: the child's sqlcode, sqlnrows and wait in ms.
  // Each side closes the ends it does not use, so a side that stops early
  // ends the other's read instead of leaving it waiting; a child still
  // running when the test stops is killed, as it holds the test's output.
  int go[2], ready[2], result[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(result), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(go[1]);
    close(ready[0]);
    close(result[0]);
    char b;
    if (read(go[0], &b, 1) != 1) _exit(2);
    Transaction second;
    long out[3] = {-9, -9, 0};
    if (second.connect(m_path) == 0) {
      auto start = std::chrono::steady_clock::now();
      if (write(ready[1], "r", 1) != 1) _exit(4);
      out[0] = second.execute_immediate(approve);
      out[1] = second.sqlnrows();
      out[2] = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
      (void)second.commit();
    } else if (write(ready[1], "r", 1) != 1) {
      _exit(4);
    }
    if (write(result[1], out, sizeof out) != sizeof out) _exit(3);
    _exit(0);
  }
  close(go[0]);
  close(ready[1]);
  close(result[1]);
  struct Reaper {
    pid_t pid;
    int fds[3];
    ~Reaper() {
      for (int fd : fds) close(fd);
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } reaper{child, {go[1], ready[0], result[0]}};
  Transaction first;
  ASSERT_EQ(first.connect(m_path), 0);
  ASSERT_EQ(first.execute_immediate(approve), 0);
  EXPECT_EQ(first.sqlnrows(), 1);
  ASSERT_EQ(write(go[1], "x", 1), 1);
  char b;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(first.commit(), 0);
  long out[3] = {};
  ASSERT_EQ(read(result[0], out, sizeof out), static_cast<ssize_t>(sizeof out));
  int status = 0;
  waitpid(child, &status, 0);
  reaper.pid = 0;
  EXPECT_EQ(out[0], 0) << "the waiting writer failed instead of waiting";
  EXPECT_EQ(out[1], 0) << "the bill was approved twice";
  EXPECT_GE(out[2], 300) << "the second approval did not wait for the first";
  ASSERT_EQ(tx.connect(m_path), 0);
  EXPECT_EQ(value("SELECT c_affirm_man FROM t_host_charge_master"), T("0002"));
}

TEST(TransactionInMemory, IndependentWriterReachesTheSameDatabase) {
  Transaction tx, other;
  ASSERT_EQ(tx.connect(":memory:"), 0);
  ASSERT_EQ(other.connect(":memory:"), 0);  // a database of its own
  ASSERT_EQ(create_schema(tx), 0);
  ASSERT_EQ(tx.execute("INSERT INTO t_system_setup VALUES ('a', '1')"), 0);
  long number = 0;
  ASSERT_TRUE(draw(tx, "AI", number).ok());
  ASSERT_TRUE(
      tx.independent_execute("INSERT INTO t_system_oper_log (c_module) VALUES ('m')", {}).ok());
  ASSERT_EQ(tx.rollback(), 0);
  Row row;
  ASSERT_EQ(tx.select_into("SELECT (SELECT count(*) FROM t_system_oper_log), (SELECT c_seq FROM "
                           "t_system_sheetno), (SELECT count(*) FROM t_system_setup)",
                           {}, row),
            0)
      << tx.sqlerrtext();
  EXPECT_EQ(row, (Row{I(1), I(1), I(0)}));
  EXPECT_EQ(other.select_into("SELECT count(*) FROM t_system_setup", {}, row), -1);
}

// A read of a table of 40 MB keeps no more of it than the page cache's
// bound (SQLite's own, about 2 MB), before and after the release that
// follows when every window closed, and reads the table whole again.
TEST(TransactionMemory, AReadOfALargeTableKeepsNoMoreThanTheCachesBound) {
  const std::string path = temp_db_path("release");
  Transaction tx;
  ASSERT_EQ(tx.connect(path), 0) << tx.sqlerrtext();
  ASSERT_EQ(tx.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)"), 0);
  ASSERT_EQ(tx.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "20000) INSERT INTO t SELECT i, randomblob(2000) FROM n"),
            0)
      << tx.sqlerrtext();
  ASSERT_EQ(tx.commit(), 0);
  ASSERT_EQ(tx.disconnect(), 0);
  ASSERT_EQ(tx.connect(path), 0);
  auto read_all = [&tx] {
    Row row;
    ASSERT_EQ(tx.select_into("SELECT sum(length(v)) FROM t", {}, row), 0) << tx.sqlerrtext();
    EXPECT_EQ(row, (Row{I(40000000)}));
  };
  const sqlite3_int64 bound = sqlite3_int64{3} << 20;  // 2,000 KiB of pages and their headers
  const sqlite3_int64 empty = sqlite3_memory_used();
  read_all();
  EXPECT_LT(sqlite3_memory_used() - empty, bound);
  tx.release_memory();
  EXPECT_LT(sqlite3_memory_used() - empty, bound);
  read_all();
  EXPECT_LT(sqlite3_memory_used() - empty, bound);
  ASSERT_EQ(tx.disconnect(), 0);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

TEST(TransactionUnconnected, EveryCallFailsCleanly) {
  Transaction tx;
  Row row;
  EXPECT_EQ(tx.select_into("SELECT 1", {}, row), -1);
  EXPECT_EQ(tx.sqldbcode(), kErrNotConnected);
  EXPECT_EQ(tx.execute("SELECT 1"), -1);
  EXPECT_EQ(tx.commit(), -1);
  EXPECT_EQ(tx.lock_for_write(), -1);
  EXPECT_EQ(tx.sqldbcode(), kErrNotConnected);
  Cursor c(tx, "SELECT 1");
  EXPECT_EQ(c.open(), -1);
  EXPECT_EQ(c.fetch(row), -1);
}

// Keeps what the transaction reports as one line per call.
class LineObserver : public TransactionObserver {
 public:
  std::vector<std::string> lines;

  void statement(StatementKind kind, std::string_view sql, const Params& params,
                 const SqlStatus& status, long rows) override {
    const char* k = kind == StatementKind::execute  ? "execute"
                    : kind == StatementKind::select ? "select"
                                                    : "cursor";
    lines.push_back(std::string(k) + " " + std::string(sql) + values(params) + " -> " +
                    std::to_string(status.sqlcode) + "/" + std::to_string(rows));
  }
  void commit(const SqlStatus& status) override {
    lines.push_back("commit -> " + std::to_string(status.sqlcode));
  }
  void rollback(const SqlStatus& status) override {
    lines.push_back("rollback -> " + std::to_string(status.sqlcode));
  }
  void independent_write(std::string_view sql, const Params& params, const SqlStatus& status,
                         bool queued) override {
    lines.push_back("independent " + std::string(sql) + values(params) + " -> " +
                    std::to_string(status.sqlcode) + (queued ? " queued" : ""));
  }
  void not_done(std::string_view what, const SqlStatus& why) override {
    lines.push_back("not done " + std::string(what) + ": " + why.sqlerrtext);
  }

 private:
  static std::string values(const Params& params) {
    std::string out;
    for (const SqlValue& v : params) out += " [" + v.to_text() + "]";
    return out;
  }
};

// A write lock not taken shows to the observer as the BEGIN that failed, a
// lock taken as nothing of its own; writes a caller did not carry out are
// told as such, the status fields left as they were.
TEST_F(TransactionTest, ObserverSeesAWriteLockNotTakenAndWritesNotDone) {
  Transaction::Options quick;
  quick.busy_timeout_ms = 50;
  Transaction holder;
  Transaction mine;
  ASSERT_EQ(holder.connect(m_path, quick), 0);
  ASSERT_EQ(mine.connect(m_path, quick), 0);
  ASSERT_EQ(holder.lock_for_write(), 0);
  LineObserver seen;
  mine.set_observer(&seen);
  EXPECT_EQ(mine.lock_for_write(), -1);
  EXPECT_EQ(mine.sqlerrtext(), "database is locked");
  mine.report_not_done("the save of the bill", SqlStatus::error(kSqlError, "held elsewhere"));
  EXPECT_EQ(mine.sqlerrtext(), "database is locked");
  ASSERT_EQ(holder.rollback(), 0);
  EXPECT_EQ(mine.lock_for_write(), 0);
  EXPECT_EQ(mine.rollback(), 0);
  mine.set_observer(nullptr);
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"execute BEGIN IMMEDIATE -> -1/0",
                                                  "not done the save of the bill: held elsewhere",
                                                  "rollback -> 0"}));
}

TEST_F(TransactionTest, ObserverSeesEveryStatementCommitRollbackAndIndependentWrite) {
  LineObserver seen;
  tx.set_observer(&seen);
  const char* upd = "UPDATE t_base_branch_message SET c_branch_man = :m WHERE c_branch_no > :b";
  const char* one = "SELECT c_branch_name FROM t_base_branch_message WHERE c_branch_no = :b";
  const char* log = "INSERT INTO t_system_oper_log (c_module) VALUES (?)";
  Row row;
  ResultSet rs;
  Cursor cursor(tx, "SELECT c_branch_no FROM t_base_branch_message");

  ASSERT_TRUE(tx.independent_execute(log, {T("direct")}).ok());
  exec(upd, {T("王"), T("00")});
  EXPECT_EQ(tx.select_into(one, {T("01")}, row), 0);
  EXPECT_EQ(tx.select_into(one, {T("09")}, row), 100);
  EXPECT_EQ(tx.query("SELECT * FROM t_base_branch_message", {}, rs), 0);
  EXPECT_EQ(cursor.open(), 0);
  ASSERT_TRUE(tx.independent_execute(log, {T("later")}).ok());
  EXPECT_EQ(tx.execute("commit"), 0);  // written out: seen once, as a commit
  EXPECT_EQ(tx.execute("UPDATE no_such_table SET a = 1"), -1);
  EXPECT_EQ(tx.rollback(), 0);
  tx.set_observer(nullptr);
  exec(upd, {T("李"), T("00")});

  std::vector<std::string> expected{
      "independent INSERT INTO t_system_oper_log (c_module) VALUES (?) [direct] -> 0",
      std::string("execute ") + upd + " [王] [00] -> 0/2",
      std::string("select ") + one + " [01] -> 0/1",
      std::string("select ") + one + " [09] -> 100/0",
      "select SELECT * FROM t_base_branch_message -> 0/3",
      "cursor SELECT c_branch_no FROM t_base_branch_message -> 0/-1",
      "independent INSERT INTO t_system_oper_log (c_module) VALUES (?) [later] -> 0 queued",
      "commit -> 0",
      "execute UPDATE no_such_table SET a = 1 -> -1/0",
      "rollback -> 0",
  };
  EXPECT_EQ(seen.lines, expected);
}

// Values read in place must store, count, fail and show to the observer
// exactly as the same values given as Params: each case runs both ways on
// the same rows, rolled back in between.
TEST_F(TransactionTest, ValuesReadInPlaceStoreAndFailAsParamsDo) {
  exec("CREATE TABLE t_bound (k INTEGER PRIMARY KEY, a, b NOT NULL, c CHECK (c IS NULL OR c > 0))");
  exec("INSERT INTO t_bound (k, a, b) VALUES (1, 'x', 'y'), (2, 'x', 'z')");
  ASSERT_EQ(tx.commit(), 0);
  using K = SqlValue::Kind;
  auto text = [](std::string_view t) { return BoundValue{K::text, 0, 0, t}; };
  auto integer = [](std::int64_t v) { return BoundValue{K::integer, v, 0, {}}; };
  auto real = [](double v) { return BoundValue{K::real, 0, v, {}}; };
  const BoundValue null;
  const char* insert = "INSERT INTO t_bound (k, a, b, c) VALUES (:k, :a, :b, :c)";
  struct Case {
    const char* id;
    const char* sql;
    std::vector<BoundValue> values;
    Params params;  // the same values as execute() takes them
  } cases[] = {
      {"integer, real, text, null",
       insert,
       {integer(3), real(-2.5), text("甲乙"), null},
       {I(3), R(-2.5), T("甲乙"), SqlValue()}},
      {"widest integer, an empty text",
       insert,
       {integer(4), integer(INT64_MIN), text(""), real(1e300)},
       {I(4), I(INT64_MIN), T(""), R(1e300)}},
      {"a text with no storage is empty, not null",
       insert,
       {integer(5), null, text(std::string_view()), null},
       {I(5), SqlValue(), T(""), SqlValue()}},
      {"a date with fractions is stored to the second",
       insert,
       {integer(6), text("2024-01-02 03:04:05.250"), text("b"), null},
       {I(6), T("2024-01-02 03:04:05.250"), T("b"), SqlValue()}},
      {"an update counts its rows",
       "UPDATE t_bound SET a = :a WHERE b <> :b",
       {text("new"), text("none")},
       {T("new"), T("none")}},
      {"an update of no row counts none",
       "UPDATE t_bound SET a = :a WHERE k = :k",
       {text("new"), integer(99)},
       {T("new"), I(99)}},
      {"null where the column refuses it",
       insert,
       {integer(7), null, null, null},
       {I(7), SqlValue(), SqlValue(), SqlValue()}},
      {"a check that fails",
       insert,
       {integer(8), null, text("b"), real(-1)},
       {I(8), SqlValue(), T("b"), R(-1)}},
      {"a key taken",
       insert,
       {integer(1), null, text("b"), null},
       {I(1), SqlValue(), T("b"), SqlValue()}},
      {"too few values", insert, {integer(9)}, {I(9)}},
      {"a text that is no statement",
       "INSERT INTO no_such_table VALUES (:a)",
       {text("a")},
       {T("a")}},
      {"transaction control", " commit ", {}, {}},
  };
  struct Outcome {
    long rc;
    SqlStatus status;
    std::vector<std::string> stored;
    std::vector<std::string> seen;
  };
  enum class Way { params, in_place, in_place_observed };
  auto run = [&](const Case& c, Way way) {
    exec("UPDATE t_bound SET c = 1 WHERE k = 2");  // a write pending, for the commit
    LineObserver seen;
    if (way != Way::in_place) tx.set_observer(&seen);
    Outcome o;
    o.rc = way == Way::params ? tx.execute(c.sql, c.params) : tx.execute_values(c.sql, c.values);
    o.status = tx.status();
    tx.set_observer(nullptr);
    o.seen = seen.lines;
    ResultSet rs;
    EXPECT_EQ(tx.query("SELECT k, typeof(a), quote(a), typeof(b), quote(b), quote(c) "
                       "FROM t_bound ORDER BY k",
                       {}, rs),
              0);
    for (const Row& r : rs.rows) {
      std::string line;
      for (const SqlValue& v : r) line += v.to_text() + "|";
      o.stored.push_back(line);
    }
    EXPECT_EQ(tx.rollback(), 0);
    exec("UPDATE t_bound SET c = NULL");
    EXPECT_EQ(tx.commit(), 0);
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Outcome given = run(c, Way::params);
    for (Way way : {Way::in_place, Way::in_place_observed}) {
      const Outcome in_place = run(c, way);
      EXPECT_EQ(in_place.rc, given.rc);
      EXPECT_EQ(in_place.status.sqlcode, given.status.sqlcode);
      EXPECT_EQ(in_place.status.sqldbcode, given.status.sqldbcode);
      EXPECT_EQ(in_place.status.sqlerrtext, given.status.sqlerrtext);
      EXPECT_EQ(in_place.status.sqlnrows, given.status.sqlnrows);
      EXPECT_EQ(in_place.stored, given.stored);
      if (way == Way::in_place_observed) {
        EXPECT_EQ(in_place.seen, given.seen);
      }
    }
  }
  // What both ways give in a few of the cases, spelled out.
  EXPECT_EQ(run(cases[3], Way::in_place).stored[2], "6|text|'2024-01-02 03:04:05'|text|'b'|NULL|");
  EXPECT_EQ(run(cases[2], Way::in_place).stored[2], "5|null|NULL|text|''|NULL|");
  EXPECT_EQ(run(cases[4], Way::in_place).status.sqlnrows, 2);
  EXPECT_EQ(run(cases[9], Way::in_place).status.sqldbcode, kErrBind);
  EXPECT_EQ(run(cases[11], Way::in_place).stored[1], "2|text|'x'|text|'z'|1|");
}

// A save runs one text line after line. Each run of it again must store,
// fail, count its values and be heard as its first run was, and after the
// transaction ended under it, begin the next one.
TEST_F(TransactionTest, ATextRunAgainAtOnceIsCheckedAndBegunAsItsFirstRunWas) {
  exec("CREATE TABLE t_bound (k INTEGER PRIMARY KEY, a, b NOT NULL)");
  ASSERT_EQ(tx.commit(), 0);
  using K = SqlValue::Kind;
  auto line = [](std::int64_t k, std::string_view b) {
    return std::vector<BoundValue>{
        {K::integer, k, 0, {}}, {K::real, 0, 0.5, {}}, {K::text, 0, 0, b}};
  };
  // A key taken rolls the whole transaction back under the statement.
  const char* insert = "INSERT OR ROLLBACK INTO t_bound (k, a, b) VALUES (:k, :a, :b)";
  auto keys = [&] {
    ResultSet rs;
    EXPECT_EQ(tx.query("SELECT group_concat(k) FROM (SELECT k FROM t_bound ORDER BY k)", {}, rs),
              0);
    return rs.rows.at(0).at(0).to_text();
  };

  EXPECT_EQ(tx.execute_values(insert, line(1, "a")), 0);
  EXPECT_EQ(tx.execute_values(insert, line(2, "b")), 0);
  EXPECT_EQ(tx.sqlnrows(), 1);
  EXPECT_EQ(tx.commit(), 0);

  EXPECT_EQ(tx.execute_values(insert, line(3, "c")), 0);
  EXPECT_EQ(tx.execute_values(insert, line(1, "again")), -1);  // taken: 3 is gone with it
  EXPECT_FALSE(tx.has_pending_writes());
  // The same text again begins a transaction of its own: a rollback undoes it.
  EXPECT_EQ(tx.execute_values(insert, line(4, "d")), 0);
  EXPECT_TRUE(tx.has_pending_writes());
  EXPECT_EQ(tx.rollback(), 0);
  EXPECT_EQ(keys(), "1,2");

  EXPECT_EQ(tx.execute_values(insert, line(5, "e")), 0);
  // Too few values for it, and a null where the column refuses one.
  EXPECT_EQ(tx.execute_values(insert, {{K::integer, 6, 0, {}}}), -1);
  EXPECT_EQ(tx.sqldbcode(), kErrBind);
  EXPECT_EQ(tx.execute_values(insert, line(6, "f")), 0);
  std::vector<BoundValue> no_b = line(7, "");
  no_b[2] = BoundValue();
  EXPECT_EQ(tx.execute_values(insert, no_b), -1);
  EXPECT_EQ(keys(), "1,2");  // the failure rolled 5 and 6 back as well

  LineObserver seen;
  EXPECT_EQ(tx.execute_values(insert, line(8, "h")), 0);
  tx.set_observer(&seen);
  EXPECT_EQ(tx.execute_values(insert, line(9, "i")), 0);
  tx.set_observer(nullptr);
  EXPECT_EQ(seen.lines,
            std::vector<std::string>{std::string("execute ") + insert + " [9] [0.5] [i] -> 0/1"});
  EXPECT_EQ(tx.commit(), 0);
  EXPECT_EQ(keys(), "1,2,8,9");
}

// Rows of one text run in turn stop at the first that fails or finds no
// row, the rows before it written. Heard by an observer or not, they run
// alike, as one run; the observer hears each row that ran after it ran.
TEST_F(TransactionTest, RowsOfOneTextStopAtTheFirstThatFailsOrFindsNoRow) {
  exec("CREATE TABLE t_rows (k INTEGER PRIMARY KEY, v CHECK (v < 100))");
  exec("INSERT INTO t_rows VALUES (1, 0), (2, 0), (3, 0), (4, 0), (5, 0)");
  ASSERT_EQ(tx.commit(), 0);
  const char* update = "UPDATE t_rows SET v = :v WHERE k = :k";
  auto values = [&] {
    ResultSet rs;
    EXPECT_EQ(tx.query("SELECT group_concat(v) FROM (SELECT v FROM t_rows ORDER BY k)", {}, rs), 0);
    return rs.rows.at(0).at(0).to_text();
  };
  struct Case {
    std::vector<std::int64_t> keys, values;
    std::size_t done;
    long sqlcode;
    long sqlnrows;  // of the last run
    const char* stored;
  } cases[] = {
      {{1, 2, 3}, {10, 20, 30}, 3, 0, 1, "10,20,30,0,0"},
      {{1, 2, 3, 4}, {10, 20, 300, 40}, 2, -1, 0, "10,20,0,0,0"},  // v too large
      {{1, 9, 3}, {10, 20, 30}, 1, 0, 0, "10,0,0,0,0"},            // no row 9
      {{}, {}, 0, 0, 0, "0,0,0,0,0"},
  };
  for (bool heard : {false, true}) {
    LineObserver seen;
    for (const Case& c : cases) {
      tx.set_observer(heard ? &seen : nullptr);
      seen.lines.clear();
      const Transaction::BoundWrites before = tx.bound_writes();
      const std::size_t done =
          tx.execute_bound_rows(update, 2, c.keys.size(), [&c](std::size_t i, ValueBinder& b) {
            b.integer(c.values[i]);
            b.integer(c.keys[i]);
          });
      tx.set_observer(nullptr);
      EXPECT_EQ(done, c.done) << heard << " " << c.stored;
      EXPECT_EQ(tx.sqlcode(), c.sqlcode) << heard << " " << c.stored;
      if (c.sqlcode == 0 && !c.keys.empty()) {
        EXPECT_EQ(tx.sqlnrows(), c.sqlnrows) << c.stored;
      }
      const std::size_t ran = std::min(c.done + 1, c.keys.size());
      EXPECT_EQ(seen.lines.size(), heard ? ran : 0) << c.stored;
      EXPECT_EQ(tx.bound_writes().runs - before.runs, 1u) << heard << " " << c.stored;
      EXPECT_EQ(tx.bound_writes().rows - before.rows, ran) << heard << " " << c.stored;
      EXPECT_EQ(values(), c.stored) << heard;
      ASSERT_EQ(tx.rollback(), 0);
    }
  }
}

// A statement run row after row still holds the values of the last bind
// into it, and says so, until anything else binds it: a caller may then
// leave in place a number it would bind alike.
TEST_F(TransactionTest, AStatementSaysWhichBindItHoldsUntilAnythingElseBindsIt) {
  exec("CREATE TABLE t_held (k INTEGER PRIMARY KEY, v)");
  ASSERT_EQ(tx.commit(), 0);
  const char* insert = "INSERT INTO t_held (k, v) VALUES (:k, :v)";
  std::uint64_t mine = 0;  // the caller's last bind into the statement
  std::vector<bool> held;  // whether each row found it held
  // Each row's v is 7: after the first row it is left where it is.
  auto write = [&](std::int64_t from, std::size_t rows) {
    return tx.execute_bound_rows(insert, 2, rows, [&](std::size_t i, ValueBinder& b) {
      b.integer(from + static_cast<std::int64_t>(i));
      if (b.serial() == 0) return b.integer(7);  // kept for an observer
      const bool holds = mine != 0 && b.holds() == mine;
      held.push_back(holds);
      holds ? b.same() : b.integer(7);
      mine = b.serial();
    });
  };
  auto stored = [&] {
    ResultSet rs;
    EXPECT_EQ(tx.query("SELECT group_concat(k || ':' || v) FROM (SELECT * FROM t_held ORDER BY k)",
                       {}, rs),
              0);
    return rs.rows.at(0).at(0).to_text();
  };
  EXPECT_EQ(write(1, 3), 3u);
  EXPECT_EQ(write(4, 1), 1u);  // the same text again at once
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, true}));

  // Another bind of the same text, or any statement run between: each
  // leaves the statement's values unknown.
  using K = SqlValue::Kind;
  const std::vector<std::function<void()>> others = {
      [&] {
        EXPECT_EQ(tx.execute_values(insert, {{K::integer, 10, 0, {}}, {K::integer, 9, 0, {}}}), 0);
      },
      [&] { EXPECT_EQ(tx.execute("UPDATE t_held SET v = v WHERE k = 1"), 0); },
      [&] {
        EXPECT_EQ(tx.execute(insert, {SqlValue::integer(11), SqlValue::integer(9)}), 0);
      },
  };
  std::int64_t next = 20;
  for (const auto& other : others) {
    held.clear();
    other();
    EXPECT_EQ(write(next, 2), 2u);
    EXPECT_EQ(held, (std::vector<bool>{false, true}));
    next += 10;
  }
  // An observer is told the values the rows ran with, none left out.
  LineObserver seen;
  tx.set_observer(&seen);
  EXPECT_EQ(write(50, 2), 2u);
  tx.set_observer(nullptr);
  EXPECT_EQ(seen.lines,
            (std::vector<std::string>{std::string("execute ") + insert + " [50] [7] -> 0/1",
                                      std::string("execute ") + insert + " [51] [7] -> 0/1"}));
  EXPECT_EQ(stored(), "1:7,2:7,3:7,4:7,10:9,11:9,20:7,21:7,30:7,31:7,40:7,41:7,50:7,51:7");
}

}  // namespace
}  // namespace fin::host::sql::testing
