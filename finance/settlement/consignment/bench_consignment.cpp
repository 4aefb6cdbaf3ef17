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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The window's statements, as the observer of the transaction reports them.
const char* const kBatchQuery =
    "select b.c_seq_no, b.c_branch_no, b.c_convert_no, b.c_receipt_no, b.c_operation_date, "
    "b.c_entry_no, b.c_out_qty, b.c_out_price, b.c_out_sum, b.c_batch_no, b.in_c_convert_no, "
    "b.c_acc_date, b.c_valid_date, b.c_in_price, b.c_dx_qty, b.c_al_qty, e.c_entry_name, "
    "e.c_entry_subno, e.c_entry_clsno, e.c_dw_no, e.c_entry_size, e.c_product_extent, "
    "e.c_buy_tax, e.price from t_stock_batch_out b join t_base_entry_message e on e.c_entry_no "
    "= b.c_entry_no where b.c_sale_way = 'B' and b.c_paid_tag in ('0', '2') and b.c_dx_qty <> "
    "b.c_al_qty and b.c_convert_no not in ('IO', 'MO', 'DO', 'RO', 'CS') and "
    "b.c_supplierclient_no = :sup and substr(b.c_operation_date, 1, 10) >= :start and "
    "substr(b.c_operation_date, 1, 10) <= :end and b.c_branch_no like :branch escape '\\'";

const char* const kMasterInsert =
    "INSERT INTO t_finance_recpay_dx_master (c_bill_no, c_supplier_no, c_branch_no, "
    "c_convert_no, c_start_date, c_end_date, c_settle_date, c_operation_date, c_work_date, "
    "c_operation_id, c_affirm_man, c_approve_tag, c_supplier_name, sup_c_taxno, "
    "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_way, c_sum_amount, c_dct_amount, "
    "noc_taxsum, c_taxsum, c_withtax_sum, c_get_sum_sub1, c_get_sum, c_sub_sum) VALUES (:p1, "
    ":p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, "
    ":p18, :p19, :p20, :p21, :p22, :p23, :p24, :p25)";

const char* const kLineInsert =
    "INSERT INTO t_finance_recpay_dx_detail_v6 (c_bill_no, c_seq_no, c_branch_no, "
    "c_convert_no, c_receipt_no, c_operation_date, c_entry_no, c_out_qty, c_out_price, "
    "c_out_sum, c_batch_no, in_c_operation_date, in_c_convert_no, c_acc_date, c_in_price, "
    "c_dx_qty, c_al_qty, c_cur_qty, c_paid_tag, tax, c_ac_rtn_rate, c_ac_rtn_sum, memo, "
    "c_other1, c_other2, c_num1, c_num2) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, "
    ":p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, :p20, :p21, :p22, :p23, :p24, "
    ":p25, :p26, :p27)";

const char* const kSalesQuery =
    "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, c_so_sum, "
    "c_pos_sum, c_supplier_c_in_price from t_da_jxc_daysum where substr(c_operation_date, 1, "
    "10) >= :start and substr(c_operation_date, 1, 10) <= :end and c_main_sup = :sup and "
    "item_c_supplier_tag = 'B' and (c_dx_tag = '0' or c_dx_tag is null) order by c_entry_no, "
    "c_operation_date";

const char* const kProductQuery =
    "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where c_entry_no "
    "= :entry";

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void BM_BatchLinesAndSave_Window(benchmark::State& state) {
  database();
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>(false);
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
BENCHMARK(BM_BatchLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string text_of(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

void bind_text(sqlite3_stmt* st, int i, const std::string& s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

// The batch read with every fetched column kept (phase "generate"), then the
// window's master and line INSERTs with the same bound values and the commit
// (phase "save"). Only the columns the lines store are written back.
void BM_BatchLinesAndSave_RawSqlite(benchmark::State& state) {
  const std::string& path = database();
  sqlite3* db = raw_connection(path);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  struct Batch {
    std::string text[12];  // branch, convert, receipt, day, entry, batch, in_convert, name,
                           // subno, clsno, dw_no, size
    double num[9];         // seq, out_qty, out_price, out_sum, in_price, dx, al, tax, price
    std::string extent;
    bool has_valid = false, has_acc = false;
    std::string valid, acc;
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, kBatchQuery, -1, &read, nullptr);
    sqlite3_bind_text(read, 1, "DB01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 3, "2025-12-31", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 4, "01%", -1, SQLITE_STATIC);
    std::vector<Batch> batches;
    double total = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      Batch b;
      const int texts[12] = {1, 2, 3, 4, 5, 9, 10, 16, 17, 18, 19, 20};
      const int nums[9] = {0, 6, 7, 8, 13, 14, 15, 22, 23};
      for (int k = 0; k < 12; ++k) b.text[k] = text_of(read, texts[k]);
      for (int k = 0; k < 9; ++k) b.num[k] = sqlite3_column_double(read, nums[k]);
      b.extent = text_of(read, 21);
      b.has_acc = sqlite3_column_type(read, 11) != SQLITE_NULL;
      b.acc = text_of(read, 11);
      b.has_valid = sqlite3_column_type(read, 12) != SQLITE_NULL;
      b.valid = text_of(read, 12);
      total += b.num[5] - b.num[6];
      batches.push_back(std::move(b));
    }
    sqlite3_finalize(read);
    state.counters["generate_ms"] = ms_since(t0);

    const auto t1 = Clock::now();
    const char* bill = "DX012612140001";
    long failed = 0;
    sqlite3_stmt* master = nullptr;
    sqlite3_prepare_v2(db, kMasterInsert, -1, &master, nullptr);
    const char* master_texts[][2] = {{"1", bill},
                                     {"2", "DB01"},
                                     {"3", "01"},
                                     {"4", "DX"},
                                     {"5", "2025-01-01 00:00:00"},
                                     {"6", "2025-12-31 00:00:00"},
                                     {"7", "2026-12-14 00:00:00"},
                                     {"8", "2026-12-14 10:00:00"},
                                     {"10", "0001"},
                                     {"12", "0"},
                                     {"13", "大批量代销商"}};
    for (const auto& t : master_texts)
      sqlite3_bind_text(master, std::atoi(t[0]), t[1], -1, SQLITE_STATIC);
    sqlite3_bind_double(master, 18, total);
    sqlite3_bind_double(master, 25, total);
    if (sqlite3_step(master) != SQLITE_DONE) ++failed;
    sqlite3_finalize(master);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, kLineInsert, -1, &write, nullptr);
    for (const Batch& b : batches) {
      sqlite3_bind_text(write, 1, bill, -1, SQLITE_STATIC);
      sqlite3_bind_double(write, 2, b.num[0]);
      bind_text(write, 3, b.text[0]);
      bind_text(write, 4, b.text[1]);
      bind_text(write, 5, b.text[2]);
      sqlite3_bind_text(write, 6, b.text[3].data(),
                        static_cast<int>(std::min<size_t>(b.text[3].size(), 10)), SQLITE_STATIC);
      bind_text(write, 7, b.text[4]);
      sqlite3_bind_double(write, 8, b.num[1]);
      sqlite3_bind_double(write, 9, b.num[2]);
      sqlite3_bind_double(write, 10, b.num[3]);
      bind_text(write, 11, b.text[5]);
      if (b.has_valid)
        bind_text(write, 12, b.valid);
      else
        sqlite3_bind_null(write, 12);
      bind_text(write, 13, b.text[6]);
      if (b.has_acc)
        bind_text(write, 14, b.acc);
      else
        sqlite3_bind_null(write, 14);
      sqlite3_bind_double(write, 15, b.num[4]);
      sqlite3_bind_double(write, 16, b.num[5]);
      sqlite3_bind_double(write, 17, b.num[6]);
      sqlite3_bind_double(write, 18, b.num[5] - b.num[6]);
      sqlite3_bind_null(write, 19);
      sqlite3_bind_double(write, 20, b.num[7]);
      for (int k = 21; k <= 27; ++k) sqlite3_bind_null(write, k);
      if (sqlite3_step(write) != SQLITE_DONE) ++failed;
      sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
    state.counters["save_ms"] = ms_since(t1);
    state.counters["lines"] = static_cast<double>(batches.size());
    const std::string error = failed > 0 ? sqlite3_errmsg(db) : "";
    state.PauseTiming();
    sqlite3_exec(db,
                 "delete from t_finance_recpay_dx_detail_v6; delete from "
                 "t_finance_recpay_dx_master",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    if (!error.empty()) state.SkipWithError(error.c_str());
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

// The sales read and one product look-up per sales row, as the window runs
// them, with the line values kept.
void BM_SalesLines_RawSqlite(benchmark::State& state) {
  const std::string& path = database();
  sqlite3* db = raw_connection(path);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  struct Line {
    std::string entry, day, branch, name, subno;
    double price = 0, qty = 0, amount = 0, sum = 0;
  };
  for (auto _ : state) {
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* product = nullptr;
    sqlite3_prepare_v2(db, kSalesQuery, -1, &read, nullptr);
    sqlite3_bind_text(read, 1, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, "2025-12-31", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 3, "DB01", -1, SQLITE_STATIC);
    sqlite3_prepare_v2(db, kProductQuery, -1, &product, nullptr);
    std::vector<Line> lines;
    double tax = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      Line l;
      l.entry = text_of(read, 0);
      l.day = text_of(read, 1).substr(0, 10);
      l.branch = text_of(read, 2);
      l.qty = sqlite3_column_double(read, 3) + sqlite3_column_double(read, 4);
      l.sum = sqlite3_column_double(read, 5) + sqlite3_column_double(read, 6);
      l.price = sqlite3_column_double(read, 7);
      l.amount = l.qty * l.price;
      bind_text(product, 1, l.entry);
      double rate = 0;
      if (sqlite3_step(product) == SQLITE_ROW) {
        l.name = text_of(product, 0);
        l.subno = text_of(product, 1);
        rate = sqlite3_column_double(product, 2);
      }
      sqlite3_reset(product);
      tax += l.amount * rate / (1 + rate);
      lines.push_back(std::move(l));
    }
    sqlite3_finalize(read);
    sqlite3_finalize(product);
    benchmark::DoNotOptimize(tax);
    state.counters["lines"] = static_cast<double>(lines.size());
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
