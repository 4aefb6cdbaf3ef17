// Line generation of the later consignment bill at volume, against the raw
// cost of the same statements through SQLite alone:
//   batch mode: a supplier with 100,000 open out-batches; the lines made
//               and saved (read the batches, insert the lines);
//   sales mode: a year of daily sales of 5,000 products; the lines made
//               (read the sales, look up each product's tax rate).
// The volume rows go in once, through the benchmark database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/consignment_bench.h"
#include "finance/bench/period_bill.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/consignment_record.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"

namespace {

using namespace fin;
using namespace fin::bench;

constexpr int kBatches = 100000;
constexpr int kProducts = 5000;

// The benchmark database: the host's schema and demo data, the supplier
// "DB01", its open out-batches and the daily sales of its products in 2025.
const bench::BenchDatabase& database() {
  static const bench::BenchDatabase db =
      bench::bills::consignment_db(kBatches, kProducts, kProducts * 365);
  return db;
}

// A host session on the benchmark database with the later window open.
struct Session {
  bench::BenchSession s{database().path()};
  settlement::w_finance_bill_dx_v6* window = nullptr;

  explicit Session(bool sales_mode) {
    auto& tx = s.tx();
    tx.execute("delete from t_system_setup where c_system_var_id = 'sys_dx_account_mode'", {});
    if (sales_mode) {
      tx.execute(
          "insert into t_system_setup (c_system_var_id, c_system_var_value) values "
          "('sys_dx_account_mode', '1')",
          {});
    }
    tx.commit();
    settlement::register_consignment_windows(s.runtime());
    window = &open_for_2025<settlement::w_finance_bill_dx_v6>(s, "w_finance_bill_dx_v6",
                                                              "c_supplier_no", "DB01");
  }
  ~Session() {
    s.close_all();
    // Saved bills and lines go, so that every run starts from the same rows.
    s.clear({"t_finance_recpay_dx_detail_v6", "t_finance_recpay_dx_master"});
  }
};

void BM_BatchLinesAndSave_Window(benchmark::State& state) {
  database();
  generate_and_save<Session>(state, false);
}
BENCHMARK(BM_BatchLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The batch read with every fetched column kept (phase "generate"), then the
// window's master and line INSERTs and the commit (phase "save").
void BM_BatchLinesAndSave_RawSqlite(benchmark::State& state) {
  bench::bills::RawDxBatches bill;
  raw_generate_and_save(state, database().path(), bill,
                        {"t_finance_recpay_dx_detail_v6", "t_finance_recpay_dx_master"});
}
BENCHMARK(BM_BatchLinesAndSave_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SalesLines_Window(benchmark::State& state) {
  database();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>(true);
    state.ResumeTiming();
    s->window->trigger_event("ue_generate");
    state.PauseTiming();
    state.counters["lines"] = static_cast<double>(s->window->dw_2().dw().rowcount());
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SalesLines_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sales read and one product look-up per sales row, as the window runs
// them, with the line values kept.
void BM_SalesLines_RawSqlite(benchmark::State& state) {
  sqlite3* db = bench::open_raw_connection(database().path());
  bench::bills::RawDxSales bill;
  for (auto _ : state) {
    const long failed = bill.generate(db);
    state.counters["lines"] = static_cast<double>(bill.outcome().lines);
    state.PauseTiming();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    if (failed > 0) state.SkipWithError(sqlite3_errmsg(db));
  }
  bench::close_raw_connection(db);
}
BENCHMARK(BM_SalesLines_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
