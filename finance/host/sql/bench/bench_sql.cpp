// The layer against raw SQLite on the same file: a singleton SELECT by key,
// a cursor over 100,000 ledger rows and 100,000 bound INSERTs in one
// transaction. Compare each BM_Layer_* with its BM_Raw_* twin.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "finance/host/sql/cursor.h"
#include "finance/host/sql/host_functions.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"

namespace fin::host::sql {
namespace {

// Times the same reads and inserts twice, once through SQLite's C calls and once through
// Transaction and Cursor, on one database file that demo_path builds at its first call. Raw
// benchmarks get their connection from raw_open and layer benchmarks connect a Transaction, both
// before the timed loop starts. Both insert benchmarks roll back after each batch, so the ledger
// keeps its size for whatever runs next. main deletes the file once the last benchmark has ended.
const char* kByKey =
    "SELECT c_receipt_no, c_supplierclient_no, c_should_sum, c_already_sum FROM "
    "t_finance_recpay_seq WHERE c_seq_id = ?";
const char* kAll =
    "SELECT c_receipt_no, c_supplierclient_no, c_should_sum, c_already_sum FROM "
    "t_finance_recpay_seq";
const char* kInsert =
    "INSERT INTO t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
    "c_pay_type, c_acc_date, c_should_sum, c_already_sum) VALUES (?, ?, ?, ?, ?, ?, ?)";

// One demo database with 100,000 ledger items, made once per run.
const std::string& demo_path() {
  // The static is initialized by the first call alone; later calls return the same path without
  // touching the file.
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("bench_sql_" + std::to_string(::getpid()) + ".db"))
                        .string();
    Transaction tx;
    // The steps run in this order and the first failure ends the process, since no benchmark has
    // anything to measure without these tables.
    if (tx.connect(p) != 0 || create_schema(tx) != 0 || fill_demo_data(tx, {1, 100}) != 0)
      std::abort();
    return p;
  }();
  return path;
}

// The caller owns the connection and must finalize its statements before closing it.
sqlite3* raw_open() {
  sqlite3* db = nullptr;
  sqlite3_open(demo_path().c_str(), &db);
  // The tables declare the collation; raw SQLite needs one of that name.
  sqlite3_create_collation(db, "HOSTTEXT", SQLITE_UTF8, nullptr,
                           [](void*, int n1, const void* p1, int n2, const void* p2) {
                             int n = n1 < n2 ? n1 : n2;
                             int c = std::memcmp(p1, p2, static_cast<std::size_t>(n));
                             // Where the common bytes are equal the shorter text sorts first: "S1"
                             // against "S10" compares two equal bytes, then gives 2 - 3 = -1.
                             return c != 0 ? c : n1 - n2;
                           });
  sqlite3_exec(db, detail::kConnectionSettings, nullptr, nullptr, nullptr);
  return db;
}

// The statement is prepared once outside the loop, so an iteration costs one bind, step, read and
// reset.
void BM_Raw_SingletonByKey(benchmark::State& state) {
  sqlite3* db = raw_open();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kByKey, -1, &stmt, nullptr);
  std::int64_t key = 1;
  for (auto _ : state) {
    sqlite3_bind_int64(stmt, 1, key);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      // SQLite's text pointer lasts only until the statement is stepped or reset, so the text is
      // copied while the row is current.
      std::string a(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      std::string b(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
      benchmark::DoNotOptimize(sqlite3_column_double(stmt, 2) + sqlite3_column_double(stmt, 3));
      benchmark::DoNotOptimize(a.size() + b.size());
    }
    // A statement that has been stepped refuses new bindings until it is reset.
    sqlite3_reset(stmt);
    // Runs through the keys 1 to 100000 and starts over: 99999 gives 100000, and 100000 gives 0 +
    // 1 = 1.
    key = key % 100000 + 1;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

void BM_Layer_SingletonByKey(benchmark::State& state) {
  Transaction tx;
  tx.connect(demo_path());
  std::int64_t key = 1;
  Row row;
  for (auto _ : state) {
    // Any nonzero code marks the run as failed, so a failed select is not reported as a time.
    if (tx.select_into(kByKey, {SqlValue::integer(key)}, row) != 0) state.SkipWithError("select");
    benchmark::DoNotOptimize(row);
    key = key % 100000 + 1;
  }
}

// Preparing and finalizing lie inside the loop because the layer's twin also makes, opens and
// closes a new Cursor in each iteration.
void BM_Raw_Cursor100k(benchmark::State& state) {
  sqlite3* db = raw_open();
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kAll, -1, &stmt, nullptr);
    std::size_t n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string a(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      std::string b(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
      benchmark::DoNotOptimize(sqlite3_column_double(stmt, 2) + sqlite3_column_double(stmt, 3));
      n += a.size() + b.size();
    }
    benchmark::DoNotOptimize(n);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

void BM_Layer_Cursor100k(benchmark::State& state) {
  Transaction tx;
  tx.connect(demo_path());
  Row row;
  for (auto _ : state) {
    Cursor c(tx, kAll);
    c.open();
    std::size_t n = 0;
    while (c.fetch(row) == 0) n += row.size();
    // The sum only keeps the fetches from being optimized away; it need not equal the raw twin's
    // byte count.
    benchmark::DoNotOptimize(n);
    c.close();
  }
}

// One iteration is a whole batch: a transaction, one prepare and 100,000 inserts.
void BM_Raw_Insert100k(benchmark::State& state) {
  sqlite3* db = raw_open();
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr);
    for (int i = 0; i < 100000; ++i) {
      sqlite3_bind_text(stmt, 1, "PI0100000001", -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, "S001", -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 3, "01", -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(stmt, 4, 1);
      sqlite3_bind_text(stmt, 5, "2009-09-30 00:00:00", -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(stmt, 6, 1234.5);
      sqlite3_bind_double(stmt, 7, 0);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    // Undoes the batch, so that each iteration inserts into a table of the same size.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

void BM_Layer_Insert100k(benchmark::State& state) {
  Transaction tx;
  tx.connect(demo_path());
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) {
      // The parameter list is built anew for each row, so its cost is part of the time measured.
      tx.execute(kInsert,
                 {SqlValue::text("PI0100000001"), SqlValue::text("S001"), SqlValue::text("01"),
                  SqlValue::integer(1), SqlValue::text("2009-09-30 00:00:00"),
                  SqlValue::real(1234.5), SqlValue::real(0)});
    }
    tx.rollback();
  }
}

BENCHMARK(BM_Raw_SingletonByKey);
BENCHMARK(BM_Layer_SingletonByKey);
BENCHMARK(BM_Raw_Cursor100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer_Cursor100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw_Insert100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer_Insert100k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fin::host::sql

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // If no benchmark asked for the database, this call builds it first and the loop then removes
  // it.
  const std::string& p = fin::host::sql::demo_path();
  // SQLite may leave "-wal" and "-shm" files beside the database; removing a name that does not
  // exist is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(p + suffix);
  return 0;
}
