// The account cash-flow page at volume: a query of "现金流分析" over 100,000
// approved cash bills of the period (a third each income, expense and
// transfer) on 200 listed accounts of the branch and 20 of another branch;
// against the same two SELECTs with the same bound arguments through SQLite
// alone, the accounts kept and every bill's amount added to its accounts. A
// third run times the DataWindow's own search by code on the listed
// accounts, one per bill and two per transfer: what the query would pay on
// top of reading the bills if it searched the page for every bill rather
// than its index of the listed codes. FIN_BENCH_BILLS sets the number of
// bills.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/cash_flow_bench.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/cash/analysis/w_finance_cash_summary.h"
#include "finance/cash/cash_record.h"
#include "finance/host/framework/expr_quote.h"

namespace {

namespace host = fin::host;
namespace bench = fin::bench;

constexpr int kListed = 200;
constexpr int kOther = 20;
using fin::bench::flow_bench::kFrom;
using fin::bench::flow_bench::kTo;

long bills() { return bench::env_count("FIN_BENCH_BILLS", 100000); }

bench::BenchDatabase& database() {
  static bench::BenchDatabase db = fin::bench::flow_bench::make_db(bills(), kListed, kOther);
  return db;
}

// The analysis window of operator 0012 at branch 01 with the period set.
struct Session {
  bench::BenchSession s{database().path(), {"0012", "01", false}};
  fin::cash::w_finance_cash_summary* w = nullptr;

  Session() {
    fin::cash::register_cash_summary_window(s.runtime());
    w = &s.open<fin::cash::w_finance_cash_summary>("w_finance_cash_summary");
    w->dw_where->setitem(1, "bdate", *host::dw::CellDateTime::parse(kFrom));
    w->dw_where->setitem(1, "edate", *host::dw::CellDateTime::parse(kTo));
  }
};

void BM_WindowAccountQuery(benchmark::State& state) {
  Session s;
  for (auto _ : state) s.w->trigger_event("ue_query");
  state.counters["accounts"] = static_cast<double>(s.w->dw_1->dw().rowcount());
  state.counters["bills"] = static_cast<double>(bills());
}

void BM_RawAccountSelects(benchmark::State& state) {
  sqlite3* db = bench::open_raw_connection(database().path());
  size_t accounts = 0;
  std::vector<fin::bench::flow_bench::AccountFlow> page;
  for (auto _ : state) {
    if (fin::bench::flow_bench::raw_account_page(db, page) > 0)
      state.SkipWithError("an account's text did not fit");
    accounts = page.size();
  }
  state.counters["accounts"] = static_cast<double>(accounts);
  state.counters["bills"] = static_cast<double>(bills());
  bench::close_raw_connection(db);
}

// The searches alone: the page as one query left it, and the account codes
// of every bill (both sides of a transfer) searched through the page.
void BM_WindowAccountFinds(benchmark::State& state) {
  Session s;
  s.w->trigger_event("ue_query");
  const host::dw::DataWindow& page = s.w->dw_1->dw();
  std::vector<std::string> codes;
  {
    sqlite3* db = bench::open_raw_connection(database().path());
    {
      bench::Stmt st(db, fin::cash::kAccountFlowSql);
      st.named(":branch", "01").named(":from", kFrom).named(":to", kTo);
      while (st.row()) {
        if (st.view(2) == "AZ") codes.push_back(st.str(1));
        codes.push_back(st.str(0));
      }
    }
    bench::close_raw_connection(db);
  }
  for (auto _ : state) {
    for (const std::string& code : codes) {
      benchmark::DoNotOptimize(
          page.find("c_account_no=" + host::expr_literal(code), 1, page.rowcount()));
    }
  }
  state.counters["finds"] = static_cast<double>(codes.size());
}

BENCHMARK(BM_WindowAccountQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawAccountSelects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowAccountFinds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
