// The counter-lease bill at volume: a counter with about 180,000
// daily-summary rows (500 items over a year), the lines made (ue_generate,
// one item look-up per line) and saved (ue_save), against the raw cost of
// the same cursor, the same per-line item look-ups and the same inserts
// through SQLite alone. The volume rows go in once, through the benchmark
// database.
#include <benchmark/benchmark.h>

#include "finance/bench/daily_sum_bench.h"
#include "finance/bench/period_bill.h"
#include "finance/settlement/lease/lease_record.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"

namespace {

using namespace fin;
using namespace fin::bench;

constexpr int kItems = 500;
constexpr int kDays = 365;

// The host's schema and demo data, the counter "ZB01" with its contract and
// renter, its items and a year of their daily summaries.
const bench::BenchDatabase& database() {
  static const bench::BenchDatabase db = bench::bills::lease_db(kItems * kDays);
  return db;
}

const std::vector<std::string> kSaved = {"t_finance_recpay_zl_detail",
                                         "t_finance_recpay_zl_master"};

struct Session : PeriodBillSession<settlement::w_finance_bill_zl> {
  Session()
      : PeriodBillSession(database().path(), &settlement::register_lease_window,
                          "w_finance_bill_zl", "c_counter_id", "ZB01", kSaved) {}
};

void BM_LeaseLinesAndSave_Window(benchmark::State& state) {
  database();
  generate_and_save<Session>(state);
}
BENCHMARK(BM_LeaseLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same cursor, the same per-line item look-ups and the same inserts
// through SQLite alone.
void BM_LeaseLinesAndSave_RawSqlite(benchmark::State& state) {
  bench::bills::RawLease bill;
  raw_generate_and_save(state, database().path(), bill, kSaved);
}
BENCHMARK(BM_LeaseLinesAndSave_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
