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

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/purchase_bench.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/settlement/purchase/purchase_record.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"

namespace {

namespace host = fin::host;
namespace bench = fin::bench;
namespace sql = fin::host::sql;

using fin::bench::cp_bench::make_db;

void clear_bills(bench::BenchSession& s) {
  s.clear({"t_finance_recpay_detail", "t_finance_recpay_gx_master"});
}

void BM_WindowGenerateSaveApprove(benchmark::State& state) {
  const long items = state.range(0);
  const bench::BenchDatabase db = make_db(items);
  bench::BenchSession session(db.path(), {"0012", "01", true});
  auto& rt = session.runtime();
  auto& services = session.services();
  fin::settlement::register_purchase_window(rt);
  for (auto _ : state) {
    auto& w = session.open<fin::settlement::w_finance_bill_cp>("w_finance_bill_cp");
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    w.dw_1().edit(1, "c_supplier_no", "B001");
    const auto t1 = Clock::now();
    auto& lines = w.dw_2().dw();
    const int paid = lines.layout()->column_index("c_bill_sum") + 1;
    const int due = lines.layout()->column_index("c_should_sum") + 1;
    for (int64_t r = 1; r <= lines.rowcount(); ++r) lines.set_item(r, paid, lines.item(r, due));
    const auto t2 = Clock::now();
    w.trigger_event("ue_save");
    const auto t3 = Clock::now();
    services.queue_answer("yes");
    w.trigger_event("ue_approve");
    const auto t4 = Clock::now();
    state.counters["generate_ms"] += bench::bench_ms(t1 - t0);
    state.counters["pay_ms"] += bench::bench_ms(t2 - t1);
    state.counters["save_ms"] += bench::bench_ms(t3 - t2);
    state.counters["approve_ms"] += bench::bench_ms(t4 - t3);
    if (lines.rowcount() != items) state.SkipWithError("lines missing");
    state.PauseTiming();
    rt.close(w);
    clear_bills(session);
    state.ResumeTiming();
  }
  for (const char* k : {"generate_ms", "pay_ms", "save_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
}

// The database work the window does, through SQLite alone: the same cursor
// read with every fetched column kept (phase "generate"), the same INSERT
// texts with the same bound values the DataWindow save writes, the commit and
// the operation log entry (phase "save"), the same approval read, statement
// and commit (phase "approve"). Same connection settings as the transaction.
void BM_RawSqlite(benchmark::State& state) {
  const long items = state.range(0);
  const bench::BenchDatabase bench_db = make_db(items);
  // The schema's collation and functions, as the transaction registers them.
  sqlite3* db = bench::open_raw_connection(bench_db.path());
  std::vector<fin::bench::cp_bench::LedgerRow> rows;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    double total = 0;
    long failed = fin::bench::cp_bench::raw_generate(db, total, rows);
    const auto t1 = Clock::now();
    const size_t unpaid = fin::bench::cp_bench::pay_every(rows, 1);
    failed += fin::bench::cp_bench::raw_save(db, rows, total);
    const auto t2 = Clock::now();
    failed += fin::bench::cp_bench::raw_approve(db, rows, unpaid);
    const auto t3 = Clock::now();
    state.counters["generate_ms"] += bench::bench_ms(t1 - t0);
    state.counters["save_ms"] += bench::bench_ms(t2 - t1);
    state.counters["approve_ms"] += bench::bench_ms(t3 - t2);
    const std::string error = failed > 0 ? sqlite3_errmsg(db) : "";
    state.PauseTiming();
    fin::bench::cp_bench::raw_clear(db);
    state.ResumeTiming();
    if (static_cast<long>(rows.size()) != items) state.SkipWithError("rows missing");
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  for (const char* k : {"generate_ms", "save_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
  bench::close_raw_connection(db);
}

BENCHMARK(BM_WindowGenerateSaveApprove)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawSqlite)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
