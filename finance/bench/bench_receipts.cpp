// The customer settlement bill at volume: a customer with 100,000 open
// receivable items (among as many of other customers) entered in a new
// bill, one line given an amount, and the bill saved with every line; against
// the same cursor read stepped through SQLite alone, every column read, and
// the same inserts (the master and each line, the identity read back) bound
// and committed through SQLite alone. FIN_BENCH_ITEMS sets the number of
// items.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/bench/receipt_bench.h"
#include "finance/host/sql/transaction.h"
#include "finance/receivables/receipt_bill.h"
#include "finance/receivables/receivables_record.h"

namespace {

namespace host = fin::host;
namespace bench = fin::bench;
namespace sql = fin::host::sql;

long items() { return bench::env_count("FIN_BENCH_ITEMS", 100000); }

bench::BenchDatabase& database() {
  static bench::BenchDatabase db =
      fin::bench::receipt_bench::make_db(items(), fin::receivables::Ledger::receivable);
  return db;
}

struct Session {
  bench::BenchSession s{database().path(), {"0012", "01", true}};
  fin::receivables::w_finance_bill_receipt* w = nullptr;

  Session() {
    fin::receivables::register_receipt_windows(s.runtime());
    w = &s.open<fin::receivables::w_finance_bill_receipt>("w_finance_bill_rp");
  }
  ~Session() {
    s.close_all();
    s.clear({"t_finance_recpay_detail", "t_finance_recpay_master"});
  }
};

using Clock = std::chrono::steady_clock;

void BM_WindowEnterAndSave(benchmark::State& state) {
  Session s;
  long lines = 0;
  double entering = 0;
  double saving = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    s.w->trigger_event("ue_new");
    s.w->dw_1().edit(1, "customer_no", "BC01");
    lines = static_cast<long>(s.w->dw_2().dw().rowcount());
    const auto entered = Clock::now();
    s.w->dw_2().edit(1, "c_bill_sum", "100");
    s.w->trigger_event("ue_save");
    entering += bench::bench_ms(entered - start);
    saving += bench::bench_ms(Clock::now() - entered);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["enter_ms"] = entering / static_cast<double>(state.iterations());
  state.counters["save_ms"] = saving / static_cast<double>(state.iterations());
  // Every line of the last bill is stored.
  sql::Row stored{sql::SqlValue()};
  s.s.tx().select_into("select count(*) from t_finance_recpay_detail where c_bill_no = :no",
                       {sql::SqlValue::text(s.w->is_sheetno)}, stored);
  state.counters["stored"] = stored[0].to_double();
}

void BM_RawReadAndInserts(benchmark::State& state) {
  namespace rb = fin::bench::receipt_bench;
  sqlite3* db = bench::open_raw_connection(database().path());
  long read = 0;
  long bill = 0;
  double reading = 0;
  double inserting = 0;
  std::vector<rb::OpenItem> lines;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (rb::raw_generate(db, fin::receivables::Ledger::receivable, lines) > 0)
      state.SkipWithError("the raw read failed");
    read = static_cast<long>(lines.size());
    const auto read_at = Clock::now();
    reading += bench::bench_ms(read_at - start);
    // The first line settled, the others nothing.
    const double total = rb::raw_settle(lines, std::numeric_limits<long>::max(), 0);
    const std::string no = "RP01261214" + std::to_string(1000 + ++bill);
    if (rb::raw_save(db, fin::receivables::Ledger::receivable, no, lines, total) > 0)
      state.SkipWithError("the raw save failed");
    inserting += bench::bench_ms(Clock::now() - read_at);
  }
  state.counters["lines"] = static_cast<double>(read);
  state.counters["read_ms"] = reading / static_cast<double>(state.iterations());
  state.counters["insert_ms"] = inserting / static_cast<double>(state.iterations());
  bench::close_raw_connection(db);
}

BENCHMARK(BM_WindowEnterAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawReadAndInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
