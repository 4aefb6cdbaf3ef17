// The payables inquiry at volume: a query of the history page ("历史往来帐款")
// with an empty party over a period that covers the whole ledger (a million
// items at the default scale), the regrouping included; against the same
// SELECT with the same bound arguments stepped through SQLite alone, every
// column read. FIN_BENCH_SCALE sets the demo scale (1000 by default).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/runtime.h"
#include "finance/inquiry/inquiry_record.h"
#include "finance/inquiry/inquiry_window.h"
#include "finance/module.h"

namespace {

namespace host = fin::host;
namespace bench = fin::bench;
namespace sql = fin::host::sql;

int scale() { return static_cast<int>(bench::env_count("FIN_BENCH_SCALE", 1000)); }

// One demo database for the process, removed at exit.
const std::string& database() {
  static const bench::BenchDatabase db = [] {
    sql::DemoOptions options;
    options.scale = scale();
    bench::BenchDatabase d("inquiry", options);
    sql::Transaction tx;
    tx.connect(d.path());
    fin::fill_finance_demo_rows(tx);
    tx.disconnect();
    return d;
  }();
  return db.path();
}

const std::string& history_select() {
  static const std::string select = [] {
    host::Runtime rt;
    fin::inquiry::register_inquiry_windows(rt);
    return bench::layout_select("dw_finance_supplier_recpay_detail");
  }();
  return select;
}

// The history's rows as SQLite alone reads them over the whole period.
int64_t raw_history_rows(sqlite3* db) {
  bench::Stmt st(db, history_select().c_str());
  st.named(":as_from", "2009-01-01 00:00:00").named(":as_to", "2011-12-31 23:59:59");
  return bench::step_all(st.named(":as_party", "%").get());
}

void BM_WindowHistoryQuery(benchmark::State& state) {
  // The window needs the framework's ancestors (which bind its lists to the
  // transaction): without them the query reads nothing.
  bench::BenchSession s{database()};
  fin::inquiry::register_inquiry_windows(s.runtime());
  auto& w = s.open<fin::inquiry::InquiryWindow>("w_finance_summary");
  host::EventArgs four{std::string("4")};
  w.trigger_event_ref("ue_change_report", four);
  w.dw_where->setitem(1, "bdate", *host::dw::CellDateTime::parse("2009-01-01"));
  w.dw_where->setitem(1, "edate", *host::dw::CellDateTime::parse("2011-12-31"));
  int64_t rows = 0;
  for (auto _ : state) {
    w.trigger_event("ue_query");
    rows = w.dw_4->dw().rowcount();
  }
  state.counters["rows"] = static_cast<double>(rows);
  sqlite3* db = bench::open_raw_connection(database());
  const int64_t raw = raw_history_rows(db);
  bench::close_raw_connection(db);
  if (rows != raw) {
    state.SkipWithError(
        ("the window read " + std::to_string(rows) + " rows, SQLite alone " + std::to_string(raw))
            .c_str());
  }
}

void BM_RawHistorySelect(benchmark::State& state) {
  history_select();
  sqlite3* db = bench::open_raw_connection(database());
  int64_t rows = 0;
  for (auto _ : state) rows = raw_history_rows(db);
  state.counters["rows"] = static_cast<double>(rows);
  bench::close_raw_connection(db);
}

BENCHMARK(BM_WindowHistoryQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawHistorySelect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
