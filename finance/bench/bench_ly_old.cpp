// The earlier joint-operation bill at volume: a supplier with about
// 100,000 daily-summary rows (300 items over a year), the lines made
// (ue_generate) and saved (ue_save), against the raw cost of the same
// cursor, the same item look-ups (one an item) and the same inserts
// through SQLite alone. The volume rows go in once, through the benchmark database.
#include <benchmark/benchmark.h>

#include "finance/bench/daily_sum_bench.h"
#include "finance/bench/period_bill.h"
#include "finance/settlement/joint/joint_record.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"

namespace {

using namespace fin;
using namespace fin::bench;

constexpr int kItems = 300;
constexpr int kDays = 365;

// The host's schema and demo data, the supplier "JB01", its items and a
// year of their daily summaries.
const bench::BenchDatabase& database() {
  static const bench::BenchDatabase db = bench::bills::joint_daily_db(kItems * kDays);
  return db;
}

const std::vector<std::string> kSaved = {"t_finance_recpay_ly_detail",
                                         "t_finance_recpay_ly_master"};

struct Session : PeriodBillSession<settlement::w_finance_bill_ly_old> {
  Session()
      : PeriodBillSession(database().path(), &settlement::register_joint_old_window,
                          "w_finance_bill_ly_old", "c_supplier_no", "JB01", kSaved) {}
};

void BM_DailySummaryLinesAndSave_Window(benchmark::State& state) {
  database();
  generate_and_save<Session>(state);
}
BENCHMARK(BM_DailySummaryLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same cursor, the same item look-ups and the same inserts through
// SQLite alone.
void BM_DailySummaryLinesAndSave_RawSqlite(benchmark::State& state) {
  bench::bills::RawJointDaily bill;
  raw_generate_and_save(state, database().path(), bill, kSaved);
}
BENCHMARK(BM_DailySummaryLinesAndSave_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
