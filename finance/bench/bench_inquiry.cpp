// The payables inquiry at volume: a query of the history page ("历史往来帐款")
// with an empty party over a period that covers the whole ledger (a million
// items at the default scale), the regrouping included; against the same
// SELECT with the same bound arguments stepped through SQLite alone, every
// column read. FIN_BENCH_SCALE sets the demo scale (1000 by default).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "finance/bench/bench_db.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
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

void BM_WindowHistoryQuery(benchmark::State& state) {
  sql::Transaction tx;
  tx.connect(database());
  host::Runtime rt;
  host::svc::Services services(rt);
  services.set_transaction(&tx);
  fin::inquiry::register_inquiry_windows(rt);
  host::bind_session(rt, &services, &tx);
  host::OpenRequest request;
  request.class_name = "w_finance_summary";
  auto& w = static_cast<fin::inquiry::InquiryWindow&>(*rt.open(request));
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
  rt.close(w);
  host::unbind_session();
  tx.disconnect();
}

void BM_RawHistorySelect(benchmark::State& state) {
  const host::dw::LayoutDef* layout =
      host::dw::LayoutRegistry::find("dw_finance_supplier_recpay_detail");
  if (layout == nullptr) {
    host::Runtime rt;
    fin::inquiry::register_inquiry_windows(rt);
    layout = host::dw::LayoutRegistry::find("dw_finance_supplier_recpay_detail");
  }
  sqlite3* db = bench::open_raw_connection(database());
  int64_t rows = 0;
  for (auto _ : state) {
    bench::Stmt st(db, layout->select.c_str());
    st.named(":as_from", "2009-01-01 00:00:00").named(":as_to", "2011-12-31 23:59:59");
    rows = bench::step_all(st.named(":as_party", "%").get());
  }
  state.counters["rows"] = static_cast<double>(rows);
  bench::close_raw_connection(db);
}

BENCHMARK(BM_WindowHistoryQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawHistorySelect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
