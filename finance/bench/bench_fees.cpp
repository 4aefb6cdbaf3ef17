// The fee bill at volume, on a database of 100,000 fee bills with a million
// lines: a new bill of 10,000 lines saved, that bill reopened, and approved,
// all through the supplier fee bill window; against the same inserts with
// the identity read back, the same two retrieves (the lines joined with the
// fee items) and the same approval statement through SQLite alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/fee_bench.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/fees/fee_bill.h"
#include "finance/fees/fee_layouts.h"
#include "finance/fees/fee_record.h"

namespace {

namespace host = fin::host;
namespace bench = fin::bench;
namespace sql = fin::host::sql;

constexpr long kBills = 100000;
constexpr long kLinesPerBill = 10;
constexpr long kNewLines = 10000;
// Only the raw run uses this fixed number; the window run reads its bill number back from the
// window after saving.
constexpr const char* kNewBill = "FG012612140001";

bench::BenchDatabase make_db() { return fin::bench::fee_bench::make_db(kBills, kLinesPerBill); }

// Deletes the bill by number and commits, so that the next pass meets the same number of stored
// rows.
void clear_new_bill(sql::Transaction& tx, const std::string& no) {
  tx.execute("delete from t_finance_charge_detail where c_bill_no = :no",
             {sql::SqlValue::text(no)});
  tx.execute("delete from t_finance_charge_master where c_bill_no = :no",
             {sql::SqlValue::text(no)});
  tx.commit();
}

void BM_WindowSaveReopenApprove(benchmark::State& state) {
  // Declared before the session and so destroyed after it: the session is gone by the time the
  // database file is removed.
  const bench::BenchDatabase db = make_db();
  bench::BenchSession session(db.path(), {"0012", "01", true});
  auto& rt = session.runtime();
  auto& services = session.services();
  auto& tx = session.tx();
  fin::fees::register_fee_windows(rt);
  for (auto _ : state) {
    auto& w = session.open<fin::fees::w_finance_bill_fee>("w_finance_bill_fg");
    w.dw_1().edit(1, "c_supplierclient_no", "B001");
    auto& lines = w.dw_2().dw();
    // column_index counts from 0 and set_item takes columns from 1, hence the + 1.
    const int code = lines.layout()->column_index("c_charge_no") + 1;
    const int amount = lines.layout()->column_index("c_sub_sum") + 1;
    for (long r = 1; r <= kNewLines; ++r) {
      // Rows the window already holds are filled first; a row is added only when r passes the last
      // one.
      if (r > lines.rowcount()) lines.insertrow(0);
      lines.set_item(r, code, host::dw::Item(std::string(r % 2 ? "F1" : "F2")));
      lines.set_item(r, amount, host::dw::Item(host::dw::CellDecimal::from_int(r % 97 + 1)));
    }
    using Clock = std::chrono::steady_clock;
    // The clock starts after the lines are entered, so save_ms leaves that work out, although the
    // benchmark's own time includes it.
    const auto t0 = Clock::now();
    w.trigger_event("ue_save");
    const auto t1 = Clock::now();
    // Copied before the window is closed, because the reopening and the final clearing still need
    // the number.
    const std::string saved = w.is_sheetno;
    if (saved.empty()) state.SkipWithError("the bill was not saved");
    rt.close(w);
    const auto t2 = Clock::now();
    auto& again = session.open<fin::fees::w_finance_bill_fee>("w_finance_bill_fg", saved);
    const auto t3 = Clock::now();
    if (again.dw_2().dw().rowcount() != kNewLines) state.SkipWithError("lines missing");
    // Queued before the event so that the answer is waiting when approval runs, and before t4 so
    // that queuing is not timed.
    services.queue_answer("yes");
    const auto t4 = Clock::now();
    again.trigger_event("ue_approve");
    const auto t5 = Clock::now();
    state.counters["save_ms"] += bench::bench_ms(t1 - t0);
    state.counters["reopen_ms"] += bench::bench_ms(t3 - t2);
    state.counters["approve_ms"] += bench::bench_ms(t5 - t4);
    state.PauseTiming();
    // The window is closed before its bill is deleted, all with the timer paused.
    rt.close(again);
    clear_new_bill(tx, saved);
    state.ResumeTiming();
  }
  // The counters hold sums over the passes; dividing makes them means, so 300 and 500 ms over two
  // passes report 400.
  for (const char* k : {"save_ms", "reopen_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
}

void BM_RawSqlite(benchmark::State& state) {
  namespace fb = fin::bench::fee_bench;
  fin::fees::register_fee_layouts();
  const bench::BenchDatabase bench_db = make_db();
  sqlite3* db = bench::open_raw_connection(bench_db.path());
  // Both vectors live outside the loop and are handed to the helpers again on every pass.
  std::vector<sqlite3_int64> identities;
  std::vector<fb::FeeLine> lines;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    // Failures of saving and approving add up in `failed`; reopening is judged by its header count
    // and the lines it read.
    long failed = fb::raw_save(db, kNewBill, kNewLines, identities);
    const auto t1 = Clock::now();
    const long header_rows = fb::raw_reopen(db, kNewBill, lines);
    const auto t2 = Clock::now();
    failed += fb::raw_approve(db, kNewBill);
    const auto t3 = Clock::now();
    state.counters["save_ms"] += bench::bench_ms(t1 - t0);
    state.counters["reopen_ms"] += bench::bench_ms(t2 - t1);
    state.counters["approve_ms"] += bench::bench_ms(t3 - t2);
    state.PauseTiming();
    // Every pass inserts the same bill number, so the bill must be gone before the next one.
    fb::raw_clear(db, kNewBill);
    state.ResumeTiming();
    // Checked after the timer resumes, on results taken before the clearing: no failures, exactly
    // one header row and all 10,000 lines.
    if (failed > 0 || header_rows != 1 || static_cast<long>(lines.size()) != kNewLines) {
      state.SkipWithError("the raw work did not complete");
    }
  }
  for (const char* k : {"save_ms", "reopen_ms", "approve_ms"})
    state.counters[k] /= static_cast<double>(state.iterations());
  // Closed by hand before bench_db goes out of scope and removes the file.
  bench::close_raw_connection(db);
}

// The pass count is fixed at two rather than chosen by the library, as each pass saves, reopens
// and approves a whole 10,000-line bill.
BENCHMARK(BM_WindowSaveReopenApprove)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
