// The account cash-flow page at volume: a query of "现金流分析" over 100,000
// approved cash bills of the period (a third each income, expense and
// transfer) on 200 listed accounts of the branch and 20 of another branch;
// against the same two SELECTs with the same bound arguments stepped through
// SQLite alone, every column read. A third run times only the page's
// searches, one per bill and two per transfer, on the listed accounts, so
// their share of the query shows beside it. FIN_BENCH_BILLS sets the number
// of bills.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "finance/cash/analysis/w_finance_cash_summary.h"
#include "finance/host/framework/bench_session.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/sql/bench_db.h"

namespace {

namespace host = fin::host;
namespace sql = fin::host::sql;

constexpr int kListed = 200;
constexpr int kOther = 20;
constexpr const char* kFrom = "2026-11-14 00:00:00";
constexpr const char* kTo = "2026-12-15 23:59:59";

long bills() { return sql::env_count("FIN_BENCH_BILLS", 100000); }

// The listed accounts A001…A200 of branch 01 and B001…B020 of branch 02;
// the bills name all 220 in turn, so some sides of them are not listed.
sql::BenchDatabase& database() {
  static sql::BenchDatabase db = [] {
    sql::BenchDatabase d("cash-flow");
    d.rows("t_finance_cash_account_message", kListed,
           {sql::numbered("c_account_no", "A", 3), sql::fixed("c_account_name", "现金户"),
            sql::fixed("c_branch_no", "01")});
    d.rows("t_finance_cash_account_message", kOther,
           {sql::numbered("c_account_no", "B", 3), sql::fixed("c_account_name", "他店现金户"),
            sql::fixed("c_branch_no", "02")});
    std::vector<sql::SqlValue> codes = sql::numbered_texts("A", 3, kListed);
    for (const sql::SqlValue& b : sql::numbered_texts("B", 3, kOther)) codes.push_back(b);
    d.rows("t_finance_cash_master", bills(),
           {sql::numbered("c_bill_no", "AX0126120", 5), sql::cycle("c_account_no", codes),
            sql::cycle("c_d_account_no", codes, 1, 7),
            sql::cycle("c_convert_no", std::vector<std::string>{"AI", "AO", "AZ"}),
            sql::fixed("c_branch_no", "01"), sql::fixed("c_approve_tag", "1"),
            sql::cycle("c_work_date", sql::day_texts("2026-11-20", 20)),
            sql::fixed("c_operation_date", "2026-11-20 00:00:00"),
            sql::fixed("c_operation_id", "0012"), sql::fixed("c_com_tag", "0"),
            sql::fixed("c_bill_sum", 10.0)});
    d.commit();
    return d;
  }();
  return db;
}

// The analysis window of operator 0012 at branch 01 with the period set.
struct Session {
  host::BenchSession s{database().path(), {"0012", "01", false}};
  fin::cash::w_finance_cash_summary* w = nullptr;

  Session() {
    fin::cash::register_cash_summary_window(s.runtime());
    w = &s.open<fin::cash::w_finance_cash_summary>("w_finance_cash_summary");
    w->dw_where->setitem(1, "bdate", *host::dw::DateTime::parse(kFrom));
    w->dw_where->setitem(1, "edate", *host::dw::DateTime::parse(kTo));
  }
};

void BM_WindowAccountQuery(benchmark::State& state) {
  Session s;
  for (auto _ : state) s.w->trigger_event("ue_query");
  state.counters["accounts"] = static_cast<double>(s.w->dw_1->dw().rowcount());
  state.counters["bills"] = static_cast<double>(bills());
}

void BM_RawAccountSelects(benchmark::State& state) {
  sqlite3* db = sql::open_raw_connection(database().path());
  long accounts = 0;
  long read = 0;
  for (auto _ : state) {
    sqlite3_stmt* st = sql::prepare_raw(db, fin::cash::kAccountListSql);
    sql::bind_named(st, ":branch", "01");
    sql::bind_named(st, ":pattern", "%");
    accounts = sql::step_all(st);
    sqlite3_finalize(st);
    st = sql::prepare_raw(db, fin::cash::kAccountFlowSql);
    sql::bind_named(st, ":branch", "01");
    sql::bind_named(st, ":from", kFrom);
    sql::bind_named(st, ":to", kTo);
    read = sql::step_all(st);
    sqlite3_finalize(st);
  }
  state.counters["accounts"] = static_cast<double>(accounts);
  state.counters["bills"] = static_cast<double>(read);
  sqlite3_close(db);
}

// The searches alone: the page as one query left it, and the account codes
// of every bill (both sides of a transfer) searched as the query does.
void BM_WindowAccountFinds(benchmark::State& state) {
  Session s;
  s.w->trigger_event("ue_query");
  const host::dw::DataWindow& page = s.w->dw_1->dw();
  std::vector<std::string> codes;
  {
    sqlite3* db = sql::open_raw_connection(database().path());
    sqlite3_stmt* st = sql::prepare_raw(db, fin::cash::kAccountFlowSql);
    sql::bind_named(st, ":branch", "01");
    sql::bind_named(st, ":from", kFrom);
    sql::bind_named(st, ":to", kTo);
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [&](int c) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
      };
      const std::string kind = text(3);
      if (kind == "AZ") codes.push_back(text(2));
      codes.push_back(text(1));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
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
