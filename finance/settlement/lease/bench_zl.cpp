// The counter-lease bill at volume: a counter with about 180,000
// daily-summary rows (500 items over a year), the lines made (ue_generate,
// one item look-up per line) and saved (ue_save), against the raw cost of
// the same cursor, the same per-line item look-ups and the same inserts
// through SQLite alone. The volume rows go in once, through SQLite directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/host_functions.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/datetime.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"

namespace {

using namespace fin;

constexpr int kItems = 500;
constexpr int kDays = 365;

std::string day_text(int d) {
  return host::Date::from_ymd(2025, 1, 1)->add_days(d).to_string() + " 00:00:00";
}

sqlite3* raw_connection(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  host::sql::detail::register_host_functions(db, nullptr);
  return db;
}

// The host's schema and demo data, the counter "ZB01" with its contract and
// renter, its items and a year of their daily summaries.
const std::string& database() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("bench-zl-" + std::to_string(::getpid()) + ".db"))
                              .string();
    {
      host::sql::Transaction tx;
      tx.connect(p);
      host::sql::create_schema(tx);
      host::sql::fill_demo_data(tx);
      tx.disconnect();
    }
    sqlite3* db = raw_connection(p);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "INSERT INTO t_tm_renter_info (c_supplierclient_no, c_supplier_name) VALUES "
                 "('RB01', '大批量租户'); INSERT INTO t_tm_contract_message (c_compact_no, "
                 "c_counter_id, c_compact_tag, c_supplierclient_no, c_fixed_charge1, "
                 "c_sale_grade1, c_c_sale_rate1, c_card_rate, c_fixed_rent) VALUES ('HTB01', "
                 "'ZB01', '1', 'RB01', 100, 1000, 0.05, 0.01, 500)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_base_entry_message (c_entry_no, c_entry_name, "
                       "c_entry_subno, c_buy_tax) VALUES (?, ?, ?, 0.17)",
                       -1, &st, nullptr);
    char no[24];
    for (int i = 1; i <= kItems; ++i) {
      std::snprintf(no, sizeof no, "Z%07d", i);
      sqlite3_bind_text(st, 1, no, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, no, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, no, -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, "
                       "c_so_qty, c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, "
                       "c_entry_counter, item_c_supplier_tag) VALUES "
                       "(?, ?, '01', 2, 1, 0, 25, 12.5, 0, 'ZB01', 'D')",
                       -1, &st, nullptr);
    for (int d = 0; d < kDays; ++d) {
      const std::string day = day_text(d);
      for (int i = 1; i <= kItems; ++i) {
        std::snprintf(no, sizeof no, "Z%07d", i);
        sqlite3_bind_text(st, 1, no, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

struct Session {
  host::sql::Transaction tx;
  std::unique_ptr<host::Runtime> rt;
  std::unique_ptr<host::svc::Services> services;
  settlement::w_finance_bill_zl* window = nullptr;

  Session() {
    tx.connect(database());
    rt = std::make_unique<host::Runtime>();
    services = std::make_unique<host::svc::Services>(*rt);
    services->set_transaction(&tx);
    services->operator_id = "0001";
    host::register_framework(*rt);
    host::bind_session(*rt, services.get(), &tx);
    host::gvar.g_branch_no = "01";
    host::gvar.operinfo.operid = "0001";
    settlement::register_lease_window(*rt);
    host::OpenRequest r;
    r.class_name = "w_finance_bill_zl";
    window = static_cast<settlement::w_finance_bill_zl*>(rt->open(r));
    window->dw_1().edit(1, "c_counter_id", "ZB01");
    window->dw_1().setitem(1, "c_start_date", *host::dw::DateTime::parse("2025-01-01"));
    window->dw_1().setitem(1, "c_end_date", *host::dw::DateTime::parse("2025-12-31"));
  }
  ~Session() {
    for (int k = 0; k < 20 && !rt->windows().empty(); ++k) rt->close(*rt->windows().back());
    tx.rollback();
    tx.execute("delete from t_finance_recpay_zl_detail", {});
    tx.execute("delete from t_finance_recpay_zl_master", {});
    tx.commit();
    host::unbind_session();
    host::reset_globals();
    services.reset();
    rt.reset();
    tx.disconnect();
  }
};

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void BM_LeaseLinesAndSave_Window(benchmark::State& state) {
  database();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    s->window->trigger_event("ue_generate");
    state.counters["generate_ms"] = ms_since(t0);
    const auto t1 = Clock::now();
    s->window->trigger_event("ue_save");
    state.counters["save_ms"] = ms_since(t1);
    state.PauseTiming();
    state.counters["lines"] = static_cast<double>(s->window->dw_2().dw().rowcount());
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LeaseLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's statements, as the transaction's observer reports them.
const char* const kDaySums =
    "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, ri_qty, c_so_sum, "
    "c_pos_sum, ri_amt from t_da_jxc_daysum where substr(c_operation_date, 1, 10) >= :start "
    "and substr(c_operation_date, 1, 10) <= :end and c_entry_counter = :counter and "
    "item_c_supplier_tag = 'D' and coalesce(c_other1, '') <> '1' "
    "order by c_entry_no, c_operation_date";
const char* const kItemQuery =
    "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where c_entry_no = "
    ":as_entry_no";
const char* const kMasterInsert =
    "INSERT INTO t_finance_recpay_zl_master (c_bill_no, c_counter_id, c_start_date, "
    "c_end_date, c_operation_date, c_operation_id, c_approve_tag, c_compact_no, c_supplier_no, "
    "c_fixed_charge1, c_fixed_charge2, c_fixed_charge3, c_fixed_charge4, c_fixed_rent, "
    "c_sale_amount, c_sale_rate, c_card_amount, c_card_rate, c_apport_rate1, c_apport_rate2, "
    "c_apport_amount1, c_apport_amount2, c_sum_amount) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, "
    ":p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, :p20, :p21, "
    ":p22, :p23)";
const char* const kLineInsert =
    "INSERT INTO t_finance_recpay_zl_detail (c_bill_no, c_operation_date, c_entry_no, "
    "c_entry_subno, c_entry_name, c_branch_no, c_sale_qty, c_sale_amount, c_card_amount) "
    "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)";

std::string text_of(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

void BM_LeaseLinesAndSave_RawSqlite(benchmark::State& state) {
  sqlite3* db = raw_connection(database());
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  struct Line {
    std::string entry, day, branch, name, subno;
    double qty = 0, amount = 0;
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db, kDaySums, -1, &read, nullptr);
    sqlite3_bind_text(read, 1, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, "2025-12-31", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 3, "ZB01", -1, SQLITE_STATIC);
    sqlite3_prepare_v2(db, kItemQuery, -1, &item, nullptr);
    std::vector<Line> lines;
    double sales = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      Line l;
      l.entry = text_of(read, 0);
      l.day = text_of(read, 1).substr(0, 10) + " 00:00:00";
      l.branch = text_of(read, 2);
      l.qty = sqlite3_column_double(read, 3) + sqlite3_column_double(read, 4) +
              sqlite3_column_double(read, 5);
      l.amount = sqlite3_column_double(read, 6) + sqlite3_column_double(read, 7) +
                 sqlite3_column_double(read, 8);
      sqlite3_bind_text(item, 1, l.entry.c_str(), -1, SQLITE_STATIC);
      int found = 0;
      while (sqlite3_step(item) == SQLITE_ROW) {
        ++found;
        l.name = text_of(item, 0);
        l.subno = text_of(item, 1);
      }
      sqlite3_reset(item);
      if (found != 1) l.name = l.subno = "";
      sales += l.amount;
      lines.push_back(std::move(l));
    }
    sqlite3_finalize(read);
    sqlite3_finalize(item);
    state.counters["generate_ms"] = ms_since(t0);

    const auto t1 = Clock::now();
    const char* bill = "ZL012612140001";
    sqlite3_stmt* master = nullptr;
    sqlite3_prepare_v2(db, kMasterInsert, -1, &master, nullptr);
    const char* texts[] = {bill,
                           "ZB01",
                           "2025-01-01 00:00:00",
                           "2025-12-31 00:00:00",
                           "2026-12-14 10:00:00",
                           "0001",
                           "0",
                           "HTB01",
                           "RB01"};
    for (int k = 0; k < 9; ++k) sqlite3_bind_text(master, k + 1, texts[k], -1, SQLITE_STATIC);
    const double rate = sales > 1000 ? 0.05 : 0;
    const double values[] = {100, 0,    0, 0, 500, sales, rate,
                             0,   0.01, 0, 0, 0,   0,     100 + std::max(sales * rate, 500.0)};
    for (int k = 0; k < 14; ++k) sqlite3_bind_double(master, 10 + k, values[k]);
    long failed = sqlite3_step(master) != SQLITE_DONE ? 1 : 0;
    sqlite3_finalize(master);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, kLineInsert, -1, &write, nullptr);
    for (const Line& l : lines) {
      sqlite3_bind_text(write, 1, bill, -1, SQLITE_STATIC);
      sqlite3_bind_text(write, 2, l.day.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(write, 3, l.entry.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(write, 4, l.subno.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(write, 5, l.name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(write, 6, l.branch.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_double(write, 7, l.qty);
      sqlite3_bind_double(write, 8, l.amount);
      sqlite3_bind_double(write, 9, 0);
      if (sqlite3_step(write) != SQLITE_DONE) ++failed;
      sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
    state.counters["save_ms"] = ms_since(t1);
    state.counters["lines"] = static_cast<double>(lines.size());
    const std::string error = failed > 0 ? sqlite3_errmsg(db) : "";
    state.PauseTiming();
    sqlite3_exec(db,
                 "delete from t_finance_recpay_zl_detail; delete from t_finance_recpay_zl_master",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  sqlite3_close(db);
}
BENCHMARK(BM_LeaseLinesAndSave_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database() + suffix, ec);
  return 0;
}
