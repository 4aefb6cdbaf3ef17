// Line generation of the later consignment bill at volume, against the raw
// cost of the same statements through SQLite alone:
//   batch mode: a supplier with 100,000 open out-batches; the lines made
//               and saved (read the batches, insert the lines);
//   sales mode: a year of daily sales of 5,000 products; the lines made
//               (read the sales, look up each product's tax rate).
// The volume rows go in once, through SQLite directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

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
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"

namespace {

using namespace fin;

constexpr int kBatches = 100000;
constexpr int kProducts = 5000;

std::string day_text(int d) {
  return host::Date::from_ymd(2025, 1, 1)->add_days(d).to_string() + " 00:00:00";
}

// A plain connection with the collation and functions the schema names.
sqlite3* raw_connection(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  host::sql::detail::register_host_functions(db, nullptr);
  return db;
}

// The benchmark database: the host's schema and demo data, the supplier
// "DB01", its open out-batches and its daily sales of 2025.
const std::string& database() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("bench-consignment-" + std::to_string(::getpid()) + ".db"))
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
                 "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, "
                 "c_supplierclient_tag, c_supplier_name, c_pay_tag, c_sale_way, c_settle_branch, "
                 "c_check_out_tag) VALUES ('DB01', 'S', '大批量代销商', '0', 'B', '01', '3')",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_base_entry_message (c_entry_no, c_entry_name, "
                       "c_entry_subno, c_buy_tax, price) VALUES (?, ?, ?, 0.17, 10)",
                       -1, &st, nullptr);
    char no[24];
    for (int p2 = 1; p2 <= kProducts; ++p2) {
      std::snprintf(no, sizeof no, "V%07d", p2);
      sqlite3_bind_text(st, 1, no, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, no, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, no, -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_stock_batch_out (c_seq_no, c_supplierclient_no, "
                       "c_branch_no, c_convert_no, in_c_convert_no, c_receipt_no, c_batch_no, "
                       "c_operation_date, c_entry_no, c_out_qty, c_out_price, c_out_sum, "
                       "c_in_price, c_dx_qty, c_al_qty, c_sale_way, c_paid_tag) VALUES (?, "
                       "'DB01', '01', 'SO', 'PI', ?, ?, ?, ?, 5, 12.5, 62.5, 8.8, 5, ?, 'B', '0')",
                       -1, &st, nullptr);
    char batch[24], receipt[24];
    for (int b = 1; b <= kBatches; ++b) {
      std::snprintf(batch, sizeof batch, "PI01%010d", b);
      std::snprintf(receipt, sizeof receipt, "SO01%010d", b);
      std::snprintf(no, sizeof no, "V%07d", 1 + b % kProducts);
      const std::string day = day_text(b % 365);
      sqlite3_bind_int64(st, 1, 100000 + b);
      sqlite3_bind_text(st, 2, receipt, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, batch, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, day.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, no, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 6, b % 3);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, c_branch_no, "
                       "c_so_qty, c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, "
                       "c_supplier_c_in_price, c_main_sup, item_c_supplier_tag, c_dx_tag) VALUES "
                       "(?, ?, '01', 2, 1, 0, 25, 12.5, 0, 8.8, 'DB01', 'B', '0')",
                       -1, &st, nullptr);
    for (int d = 0; d < 365; ++d) {
      const std::string day = day_text(d);
      for (int p2 = 1; p2 <= kProducts; ++p2) {
        std::snprintf(no, sizeof no, "V%07d", p2);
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

// A host session on the benchmark database with the later window open.
struct Session {
  host::sql::Transaction tx;
  std::unique_ptr<host::Runtime> rt;
  std::unique_ptr<host::svc::Services> services;
  settlement::w_finance_bill_dx_v6* window = nullptr;

  explicit Session(bool sales_mode) {
    tx.connect(database());
    tx.execute("delete from t_system_setup where c_system_var_id = 'sys_dx_account_mode'", {});
    if (sales_mode) {
      tx.execute(
          "insert into t_system_setup (c_system_var_id, c_system_var_value) values "
          "('sys_dx_account_mode', '1')",
          {});
    }
    tx.commit();
    rt = std::make_unique<host::Runtime>();
    services = std::make_unique<host::svc::Services>(*rt);
    services->set_transaction(&tx);
    services->operator_id = "0001";
    host::register_framework(*rt);
    host::bind_session(*rt, services.get(), &tx);
    host::gvar.g_branch_no = "01";
    host::gvar.is_branch = true;
    host::gvar.operinfo.operid = "0001";
    settlement::register_consignment_windows(*rt);
    host::OpenRequest r;
    r.class_name = "w_finance_bill_dx_v6";
    window = static_cast<settlement::w_finance_bill_dx_v6*>(rt->open(r));
    window->dw_1().edit(1, "c_supplier_no", "DB01");
    window->dw_1().setitem(1, "c_start_date", *host::dw::DateTime::parse("2025-01-01"));
    window->dw_1().setitem(1, "c_end_date", *host::dw::DateTime::parse("2025-12-31"));
  }
  ~Session() {
    for (int k = 0; k < 20 && !rt->windows().empty(); ++k) rt->close(*rt->windows().back());
    tx.rollback();
    // Saved bills and lines go, so that every run starts from the same rows.
    tx.execute("delete from t_finance_recpay_dx_detail_v6", {});
    tx.execute("delete from t_finance_recpay_dx_master", {});
    tx.commit();
    host::unbind_session();
    host::reset_globals();
    services.reset();
    rt.reset();
    tx.disconnect();
  }
};

const char* const kBatchQuery =
    "select b.c_seq_no, b.c_branch_no, b.c_convert_no, b.c_receipt_no, b.c_operation_date, "
    "b.c_entry_no, b.c_out_qty, b.c_out_price, b.c_out_sum, b.c_batch_no, b.in_c_convert_no, "
    "b.c_acc_date, b.c_valid_date, b.c_in_price, b.c_dx_qty, b.c_al_qty, e.c_entry_name, "
    "e.c_entry_subno, e.c_entry_clsno, e.c_dw_no, e.c_entry_size, e.c_product_extent, "
    "e.c_buy_tax, e.price from t_stock_batch_out b join t_base_entry_message e on e.c_entry_no "
    "= b.c_entry_no where b.c_sale_way = 'B' and b.c_paid_tag in ('0', '2') and b.c_dx_qty <> "
    "b.c_al_qty and b.c_convert_no not in ('IO', 'MO', 'DO', 'RO', 'CS') and "
    "b.c_supplierclient_no = 'DB01' and substr(b.c_operation_date, 1, 10) >= '2025-01-01' and "
    "substr(b.c_operation_date, 1, 10) <= '2025-12-31' and b.c_branch_no like '01%' escape '\\'";

void BM_BatchLinesAndSave_Window(benchmark::State& state) {
  database();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>(false);
    state.ResumeTiming();
    s->window->trigger_event("ue_generate");
    s->window->trigger_event("ue_save");
    state.PauseTiming();
    state.counters["lines"] = static_cast<double>(s->window->dw_2().dw().rowcount());
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BatchLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BatchLinesAndSave_RawSqlite(benchmark::State& state) {
  const std::string& path = database();
  sqlite3* db = raw_connection(path);
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, kBatchQuery, -1, &read, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into t_finance_recpay_dx_detail_v6 (c_bill_no, c_seq_no, "
                       "c_branch_no, c_convert_no, c_receipt_no, c_operation_date, c_entry_no, "
                       "c_out_qty, c_out_price, c_out_sum, c_batch_no, in_c_operation_date, "
                       "in_c_convert_no, c_acc_date, c_in_price, c_dx_qty, c_al_qty, c_cur_qty, "
                       "tax) values ('DX000000000001', ?, ?, ?, ?, substr(?, 1, 10), ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ? - ?, ?)",
                       -1, &write, nullptr);
    long rows = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      const int from[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, 13, 14, 15, 14, 15, 22};
      for (int k = 0; k < 19; ++k)
        sqlite3_bind_value(write, k + 1, sqlite3_column_value(read, from[k]));
      sqlite3_step(write);
      sqlite3_reset(write);
      ++rows;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    state.counters["lines"] = static_cast<double>(rows);
  }
  sqlite3_close(db);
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

void BM_SalesLines_RawSqlite(benchmark::State& state) {
  const std::string& path = database();
  sqlite3* db = raw_connection(path);
  for (auto _ : state) {
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* product = nullptr;
    sqlite3_prepare_v2(db,
                       "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, "
                       "c_so_sum, c_pos_sum, c_supplier_c_in_price from t_da_jxc_daysum where "
                       "substr(c_operation_date, 1, 10) >= '2025-01-01' and "
                       "substr(c_operation_date, 1, 10) <= '2025-12-31' and c_main_sup = 'DB01' "
                       "and item_c_supplier_tag = 'B' and (c_dx_tag = '0' or c_dx_tag is null) "
                       "order by c_entry_no, c_operation_date",
                       -1, &read, nullptr);
    sqlite3_prepare_v2(db,
                       "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message "
                       "where c_entry_no = ?",
                       -1, &product, nullptr);
    long rows = 0;
    double tax = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      sqlite3_bind_value(product, 1, sqlite3_column_value(read, 0));
      double rate = 0;
      if (sqlite3_step(product) == SQLITE_ROW) rate = sqlite3_column_double(product, 2);
      sqlite3_reset(product);
      const double amount = (sqlite3_column_double(read, 3) + sqlite3_column_double(read, 4)) *
                            sqlite3_column_double(read, 7);
      tax += amount * rate / (1 + rate);
      ++rows;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(product);
    benchmark::DoNotOptimize(tax);
    state.counters["lines"] = static_cast<double>(rows);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_SalesLines_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database() + suffix, ec);
  return 0;
}
