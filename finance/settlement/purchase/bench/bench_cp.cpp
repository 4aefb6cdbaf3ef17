// The purchase settlement bill at volume: the lines of a supplier with N
// open ledger items generated, every line paid, the bill saved and approved,
// all through the window; against the same cursor read and the same inserts
// and approval statement through SQLite alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "finance/host/framework/bench_session.h"
#include "finance/host/sql/bench_db.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"

namespace {

namespace host = fin::host;
namespace sql = fin::host::sql;

// A database with one supplier holding `items` open ledger items.
sql::BenchDatabase make_db(long items) {
  using namespace sql;
  // The item count is part of the name, so databases of different sizes are told apart.
  BenchDatabase db("cp-" + std::to_string(items));
  db.row("t_base_suppliercust_message",
         {fixed("c_supplierclient_no", "B001"), fixed("c_supplierclient_tag", "S"),
          fixed("c_supplier_name", "批量供应商"), fixed("c_pay_tag", "0"), fixed("c_other2", "RMB"),
          fixed("c_settle_branch", "01")});
  db.row("t_base_branch_message", {fixed("c_branch_no", "01"), fixed("c_branch_name", "一分店")});
  db.row("t_system_bill_setup", {fixed("c_bill_id", "RO"), fixed("w_code", "")});
  // The operator and the branch are the ones the benchmark session is opened with; the raw run
  // reads this same grant before approving.
  db.row("t_system_grant", {fixed("c_operation_id", "0012"), fixed("c_bill_name", "供应商结算单"),
                            fixed("c_right", "2")});
  // Item i (from 1) is due 100 + (i % 97) * 1.25.
  std::vector<SqlValue> due;
  // 97 different amounts from 100 to 220. Item 1 is due 101.25, item 96 is due 220, and item 97
  // starts again at 100.
  for (int r = 0; r < 97; ++r) due.push_back(SqlValue::real(100 + r * 1.25));
  // Nothing is settled yet on any item, so the whole due amount is open and each one passes the
  // cursor's test for an open balance.
  db.rows("t_finance_recpay_seq", items,
          {numbered("c_receipt_no", "RO01", 10), fixed("c_supplierclient_no", "B001"),
           fixed("c_branch_no", "01"), fixed("c_pay_type", 1),
           fixed("c_acc_date", "2026-11-01 00:00:00"), cycle("c_should_sum", due, 1, 1),
           fixed("c_should_sum2", 0), fixed("c_already_sum", 0), fixed("c_already_sum2", 0)});
  // Committed before the database is handed out, because the benchmarks read it through
  // connections of their own.
  db.commit();
  return db;
}

// Removes what a pass has saved and leaves the ledger items alone, so the next pass generates from
// the same open items.
void clear_bills(host::BenchSession& s) {
  s.clear({"t_finance_recpay_detail", "t_finance_recpay_gx_master"});
}

void BM_WindowGenerateSaveApprove(benchmark::State& state) {
  const long items = state.range(0);
  const sql::BenchDatabase db = make_db(items);
  host::BenchSession session(db.path(), {"0012", "01", true});
  auto& rt = session.runtime();
  auto& services = session.services();
  // The window is opened by its class name below, so the class has to be registered first.
  fin::settlement::register_purchase_window(rt);
  for (auto _ : state) {
    auto& w = session.open<fin::settlement::w_finance_bill_cp>("w_finance_bill_cp");
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    // Entering the supplier is what generates the lines, so this one edit is the whole "generate"
    // phase.
    w.dw_1().edit(1, "c_supplier_no", "B001");
    const auto t1 = Clock::now();
    auto& lines = w.dw_2().dw();
    // column_index counts from 0 and set_item from 1, hence the + 1. Both numbers are looked up
    // once, outside the loop over the lines.
    const int paid = lines.layout()->column_index("c_bill_sum") + 1;
    const int due = lines.layout()->column_index("c_should_sum") + 1;
    // Pays each line in full by copying its due amount, straight into the DataWindow's cells and
    // not through the edit call used for the supplier.
    for (int64_t r = 1; r <= lines.rowcount(); ++r) lines.set_item(r, paid, lines.item(r, due));
    const auto t2 = Clock::now();
    w.trigger_event("ue_save");
    const auto t3 = Clock::now();
    // The answer is queued ahead of the event, since the trigger call leaves no chance to reply
    // while it runs.
    services.queue_answer("yes");
    w.trigger_event("ue_approve");
    const auto t4 = Clock::now();
    // The counters add up over the passes and are turned into averages after the loop.
    state.counters["generate_ms"] += host::bench_ms(t1 - t0);
    state.counters["pay_ms"] += host::bench_ms(t2 - t1);
    state.counters["save_ms"] += host::bench_ms(t3 - t2);
    state.counters["approve_ms"] += host::bench_ms(t4 - t3);
    // Without this check a window that generated too few lines would pass for a fast one. It has
    // to come before the close, as lines belongs to the window.
    if (lines.rowcount() != items) state.SkipWithError("lines missing");
    // Closing the window and deleting its bills is kept out of the measured time.
    state.PauseTiming();
    rt.close(w);
    clear_bills(session);
    state.ResumeTiming();
  }
  // Turns the sums into a mean per pass: 300 ms and 320 ms over two passes show as 310.
  for (const char* k : {"generate_ms", "pay_ms", "save_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
}

// The database work the window does, through SQLite alone: the same cursor
// read with every fetched column kept (phase "generate"), the same INSERT
// texts with the same bound values the DataWindow save writes, the commit and
// the operation log entry (phase "save"), the same approval read, statement
// and commit (phase "approve"). Same connection settings as the transaction.
struct LedgerRow {
  std::string receipt, acc_date, branch;
  double should = 0, should2 = 0, already = 0, already2 = 0;
};

void BM_RawSqlite(benchmark::State& state) {
  const long items = state.range(0);
  const sql::BenchDatabase bench_db = make_db(items);
  // The schema's collation and functions, as the transaction registers them.
  sqlite3* db = sql::open_raw_connection(bench_db.path());
  // The same number can be used on each pass because the rows it leaves behind are deleted at the
  // end of the pass.
  const char* bill = "CP012612140001";
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The balance is rounded to four places before the comparison, so a floating-point residue
    // such as 0.00001 does not count as open. An item with 101.25 due and nothing settled stays
    // in.
    sqlite3_stmt* read = sql::prepare_raw(
        db,
        "select c_receipt_no, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2, "
        "c_acc_date, c_branch_no from t_finance_recpay_seq where c_supplierclient_no like :sup "
        "escape '\\' and c_branch_no like :branch escape '\\' and round(c_should_sum - "
        "c_already_sum - c_already_sum2, 4) <> 0");
    sqlite3_bind_text(read, 1, "B001", -1, SQLITE_STATIC);
    // The trailing % takes in the branch itself and any branch whose number begins with 01.
    sqlite3_bind_text(read, 2, "01%", -1, SQLITE_STATIC);
    std::vector<LedgerRow> rows;
    double total = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      LedgerRow r;
      r.receipt = sql::column_text(read, 0);
      r.should = sqlite3_column_double(read, 1);
      r.should2 = sqlite3_column_double(read, 2);
      r.already = sqlite3_column_double(read, 3);
      r.already2 = sqlite3_column_double(read, 4);
      r.acc_date = sql::column_text(read, 5);
      r.branch = sql::column_text(read, 6);
      // The bill's total is gathered during the read, so the master can be inserted before the
      // lines without a second pass.
      total += r.should;
      rows.push_back(std::move(r));
    }
    sqlite3_finalize(read);
    const auto t1 = Clock::now();

    sqlite3_stmt* master = sql::prepare_raw(
        db,
        "INSERT INTO t_finance_recpay_gx_master (c_bill_no, c_supplier_no, c_branch_no, "
        "c_start_date, c_end_date, c_operation_date, c_work_date, c_sum_amount, c_dct_amount, "
        "c_bill_sum, c_get_sum, c_get_sum_sub1, c_taxsum, noc_taxsum, c_withtax_sum, c_sub_sum, "
        "c_affirm_man, c_operation_id, c_approve_tag, c_other2, c_pay_way) VALUES (:p1, :p2, "
        ":p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, "
        ":p18, :p19, :p20, :p21)");
    // Parameters that are not bound, such as 4, 5 and 7, are stored as NULL by SQLite.
    sqlite3_bind_text(master, 1, bill, -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 2, "B001", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 3, "01", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 6, "2026-12-14 10:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_double(master, 8, total);
    sqlite3_bind_double(master, 9, 0);
    sqlite3_bind_double(master, 10, total);
    sqlite3_bind_double(master, 16, 0);
    sqlite3_bind_text(master, 18, "0012", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 19, "0", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 21, "RMB", -1, SQLITE_STATIC);
    // Counts the failed steps of the whole save: the master, each line and the commit.
    long failed = sqlite3_step(master) == SQLITE_DONE ? 0 : 1;
    sqlite3_finalize(master);
    // Prepared once and run again for each line, so the cost of parsing is not multiplied by the
    // number of items.
    sqlite3_stmt* insert = sql::prepare_raw(
        db,
        "INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
        "c_bill_sum_native, c_other1, c_other2, c_other3, c_other_sum, c_chr_selected) VALUES "
        "(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)");
    for (const LedgerRow& r : rows) {
      // SQLITE_STATIC makes SQLite use the string's own memory without copying it, so rows must
      // stay alive and unchanged until the step has run.
      sqlite3_bind_text(insert, 1, r.receipt.data(), static_cast<int>(r.receipt.size()),
                        SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, bill, -1, SQLITE_STATIC);
      sqlite3_bind_double(insert, 3, 1);
      // The due amount goes in as the paid one, which matches the full payment of the window run;
      // that is why this benchmark has no "pay" phase.
      sqlite3_bind_double(insert, 4, r.should);
      sqlite3_bind_double(insert, 5, 0);
      sqlite3_bind_null(insert, 6);
      sqlite3_bind_null(insert, 7);
      sqlite3_bind_text(insert, 8, "", 0, SQLITE_STATIC);
      sqlite3_bind_double(insert, 9, 0);
      sqlite3_bind_text(insert, 10, "0", 1, SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) ++failed;
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
    // Runs after the COMMIT and outside any BEGIN, so the log entry is a transaction of its own,
    // with its own commit cost in the save phase.
    sqlite3_exec(db,
                 "insert into t_system_oper_log (c_module, c_action, c_bill_no, c_operation_id, "
                 "c_oper_date) values ('finance', '保存：供应商结算单', 'CP012612140001', '0012', "
                 "'2026-12-14 10:00:00')",
                 nullptr, nullptr, nullptr);
    const auto t2 = Clock::now();

    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* grant = sql::prepare_raw(
        db, "select c_bill_name, c_right from t_system_grant where c_operation_id = :op");
    sqlite3_bind_text(grant, 1, "0012", -1, SQLITE_STATIC);
    // The rows are only stepped through: the cost of the read is wanted, not its content.
    while (sqlite3_step(grant) == SQLITE_ROW) {
    }
    sqlite3_finalize(grant);
    // The null test is needed because in SQL a null tag compared with <> '1' is not true, and such
    // a bill would be passed over.
    sqlite3_exec(db,
                 "update t_finance_recpay_gx_master set c_approve_tag='1', c_affirm_man='0012', "
                 "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'CP012612140001' and "
                 "(c_approve_tag <> '1' or c_approve_tag is null)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const auto t3 = Clock::now();
    state.counters["generate_ms"] += host::bench_ms(t1 - t0);
    state.counters["save_ms"] += host::bench_ms(t2 - t1);
    state.counters["approve_ms"] += host::bench_ms(t3 - t2);
    const std::string error = failed > 0 ? sqlite3_errmsg(db) : "";
    state.PauseTiming();
    // sqlite3_exec runs all three statements in turn. The ledger stays, so the next pass reads the
    // same items and can insert the same bill number.
    sqlite3_exec(db,
                 "delete from t_finance_recpay_detail; delete from t_finance_recpay_gx_master; "
                 "delete from t_system_oper_log",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    // The same guard as in the window run: the times can be compared only if both handled the full
    // number of items.
    if (static_cast<long>(rows.size()) != items) state.SkipWithError("rows missing");
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  for (const char* k : {"generate_ms", "save_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
  sqlite3_close(db);
}

// Both benchmarks use the same item count and a fixed two passes, so their phase averages stand
// side by side.
BENCHMARK(BM_WindowGenerateSaveApprove)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawSqlite)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
