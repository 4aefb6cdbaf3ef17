// The fee bill at volume, on a database of 100,000 fee bills with a million
// lines: a new bill of 10,000 lines saved, that bill reopened, and approved,
// all through the supplier fee bill window; against the same inserts with
// the identity read back, the same two retrieves (the lines joined with the
// fee items) and the same approval statement through SQLite alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

#include "finance/fees/fee_bench.h"
#include "finance/fees/fee_bill.h"
#include "finance/host/framework/bench_session.h"
#include "finance/host/sql/bench_db.h"

namespace {

namespace host = fin::host;
namespace sql = fin::host::sql;

constexpr long kBills = 100000;
constexpr long kLinesPerBill = 10;
constexpr long kNewLines = 10000;
// The number of the raw benchmark's bill only; the window gives its own. The raw update and delete
// below spell it out again, so a change here must be made there too.
constexpr const char* kNewBill = "FG012612140001";

// Each benchmark builds its own database, so neither runs on what the other left.
sql::BenchDatabase make_db() { return fin::fees::fee_bench::make_db(kBills, kLinesPerBill); }

// Removes the lines and then the header, and commits, so that the next round starts from the same
// volume.
void clear_new_bill(sql::Transaction& tx, const std::string& no) {
  tx.execute("delete from t_finance_charge_detail where c_bill_no = :no",
             {sql::SqlValue::text(no)});
  tx.execute("delete from t_finance_charge_master where c_bill_no = :no",
             {sql::SqlValue::text(no)});
  tx.commit();
}

// The three counters time only the save, the reopening and the approval. The benchmark's own time
// also takes in opening the new bill and filling its lines.
void BM_WindowSaveReopenApprove(benchmark::State& state) {
  const sql::BenchDatabase db = make_db();
  host::BenchSession session(db.path(), {"0012", "01", true});
  auto& rt = session.runtime();
  auto& services = session.services();
  auto& tx = session.tx();
  fin::fees::register_fee_windows(rt);
  for (auto _ : state) {
    auto& w = session.open<fin::fees::w_finance_bill_fee>("w_finance_bill_fg");
    w.dw_1().edit(1, "c_supplierclient_no", "B001");
    auto& lines = w.dw_2().dw();
    // column_index counts from 0 and set_item from 1, hence the + 1. Looking the columns up once
    // keeps the search out of the 10,000 rounds below.
    const int code = lines.layout()->column_index("c_charge_no") + 1;
    const int amount = lines.layout()->column_index("c_sub_sum") + 1;
    for (long r = 1; r <= kNewLines; ++r) {
      // A row is added only when the window does not already have one at this place.
      if (r > lines.rowcount()) lines.insertrow(0);
      lines.set_item(r, code, host::dw::Item(std::string(r % 2 ? "F1" : "F2")));
      lines.set_item(r, amount, host::dw::Item(host::dw::Decimal::from_int(r % 97 + 1)));
    }
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    w.trigger_event("ue_save");
    const auto t1 = Clock::now();
    // A copy, because the window is closed before the number is used to open the bill again.
    const std::string saved = w.is_sheetno;
    if (saved.empty()) state.SkipWithError("the bill was not saved");
    rt.close(w);
    const auto t2 = Clock::now();
    auto& again = session.open<fin::fees::w_finance_bill_fee>("w_finance_bill_fg", saved);
    const auto t3 = Clock::now();
    if (again.dw_2().dw().rowcount() != kNewLines) state.SkipWithError("lines missing");
    // Queued before the clock starts, so that the approval finds its answer waiting.
    services.queue_answer("yes");
    const auto t4 = Clock::now();
    again.trigger_event("ue_approve");
    const auto t5 = Clock::now();
    state.counters["save_ms"] += host::bench_ms(t1 - t0);
    state.counters["reopen_ms"] += host::bench_ms(t3 - t2);
    state.counters["approve_ms"] += host::bench_ms(t5 - t4);
    // Clearing up is kept out of the benchmark's time.
    state.PauseTiming();
    rt.close(again);
    clear_new_bill(tx, saved);
    state.ResumeTiming();
  }
  // The counters hold sums over the rounds; dividing gives the mean of one round.
  for (const char* k : {"save_ms", "reopen_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
}

void BM_RawSqlite(benchmark::State& state) {
  const sql::BenchDatabase bench_db = make_db();
  sqlite3* db = sql::open_raw_connection(bench_db.path());
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    // Failures are only counted during the timed work and reported once the clocks have been read.
    long failed = 0;
    // One transaction holds the header and all lines. Without it SQLite would commit every insert
    // by itself, and the save would mostly measure commits.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* master = sql::prepare_raw(
        db,
        "INSERT INTO t_finance_charge_master (c_bill_no, c_supplierclient_no, c_inout_tag, "
        "c_convert_no, c_is_internal, c_operation_id, c_operation_date, c_approve_tag, "
        "c_branch_no, c_bill_sum) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)");
    // Bind positions start at 1 and follow the order of :p1 to :p10. SQLITE_STATIC makes no copy,
    // which suits text that outlives the statement, as these constants do.
    sqlite3_bind_text(master, 1, kNewBill, -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 2, "B001", -1, SQLITE_STATIC);
    sqlite3_bind_int(master, 3, 1);
    sqlite3_bind_text(master, 4, "FG", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 5, "0", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 6, "0012", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 7, "2026-12-14 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 8, "0", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 9, "01", -1, SQLITE_STATIC);
    sqlite3_bind_double(master, 10, 1000);
    if (sqlite3_step(master) != SQLITE_DONE) ++failed;
    sqlite3_finalize(master);
    sqlite3_stmt* insert =
        sql::prepare_raw(db,
                         "INSERT INTO t_finance_charge_detail (c_bill_no, c_charge_no, "
                         "c_sub_sum) VALUES (:p1, :p2, :p3)");
    // Reading the new row id after each line matches the identity read back in a save. The sum is
    // handed to DoNotOptimize so that the reading is not dropped.
    long long identities = 0;
    for (long r = 1; r <= kNewLines; ++r) {
      sqlite3_bind_text(insert, 1, kNewBill, -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, r % 2 ? "F1" : "F2", -1, SQLITE_STATIC);
      sqlite3_bind_double(insert, 3, static_cast<double>(r % 97 + 1));
      if (sqlite3_step(insert) != SQLITE_DONE) ++failed;
      identities += sqlite3_last_insert_rowid(db);
      // A statement that has run must be reset before it takes new values; preparing it once
      // serves all 10,000 lines.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The commit belongs to the save, so it comes before the clock is read.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
    const auto t1 = Clock::now();

    sqlite3_stmt* head = sql::prepare_raw(
        db,
        "select c_bill_no, c_supplierclient_no, '' as t_supcust_t, c_inout_tag, c_receipt_no, "
        "c_convert_no, c_is_internal, memo, c_operation_id, c_operation_date, c_approve_tag, "
        "c_affirm_man, c_work_date, c_pay_date, c_other1, c_other2, c_other3, c_branch_no, "
        "c_exp_char1, c_exp_char2, c_exp_char3, c_exp_num1, c_exp_num2, c_exp_num3, c_bill_sum "
        "from t_finance_charge_master where c_bill_no like :p1 and c_convert_no = 'FG'");
    // The number holds no wildcard, so the like finds this one bill, and header_rows must come to
    // 1.
    sqlite3_bind_text(head, 1, kNewBill, -1, SQLITE_STATIC);
    long header_rows = 0;
    while (sqlite3_step(head) == SQLITE_ROW) ++header_rows;
    sqlite3_finalize(head);
    // The join drops a line whose fee item is missing or has a tag other than '4', so a full count
    // of lines also shows that F1 and F2 were both found.
    sqlite3_stmt* body = sql::prepare_raw(
        db,
        "select d.c_seq_id, d.c_bill_no, d.c_charge_no, p.c_pay_name, d.c_sub_sum, d.remark, "
        "d.c_other1, d.c_other2, d.c_other3, d.c_num1, d.c_num2, d.c_num3 from "
        "t_finance_charge_detail d join t_base_pay_message p on d.c_charge_no = p.c_pay_way "
        "where p.c_pay_tag = '4' and d.c_bill_no = :p1 order by d.c_seq_id");
    sqlite3_bind_text(body, 1, kNewBill, -1, SQLITE_STATIC);
    long line_rows = 0;
    double sum = 0;
    while (sqlite3_step(body) == SQLITE_ROW) {
      ++line_rows;
      // Result columns count from 0, unlike bind positions, so 4 is d.c_sub_sum.
      sum += sqlite3_column_double(body, 4);
    }
    sqlite3_finalize(body);
    const auto t2 = Clock::now();

    // No transaction is open here, so SQLite commits the update by itself and the approval's time
    // includes that commit.
    sqlite3_exec(db,
                 "update t_finance_charge_master set c_approve_tag='1', c_affirm_man='0012', "
                 "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'FG012612140001' and "
                 "(c_approve_tag <> '1' or c_approve_tag is null)",
                 nullptr, nullptr, nullptr);
    const auto t3 = Clock::now();
    state.counters["save_ms"] += host::bench_ms(t1 - t0);
    state.counters["reopen_ms"] += host::bench_ms(t2 - t1);
    state.counters["approve_ms"] += host::bench_ms(t3 - t2);
    benchmark::DoNotOptimize(identities);
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    // The next round inserts the same number again, so the bill has to go first.
    sqlite3_exec(db,
                 "delete from t_finance_charge_detail where c_bill_no = 'FG012612140001'; "
                 "delete from t_finance_charge_master where c_bill_no = 'FG012612140001'",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    // Fewer lines or a missing header would make the times look better than they are, so such a
    // run is reported as an error.
    if (failed > 0 || header_rows != 1 || line_rows != kNewLines) {
      state.SkipWithError("the raw work did not complete");
    }
  }
  for (const char* k : {"save_ms", "reopen_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
  sqlite3_close(db);
}

// With the count fixed at two, the library does not make trial runs to choose one, each of which
// would build the large database again.
BENCHMARK(BM_WindowSaveReopenApprove)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
