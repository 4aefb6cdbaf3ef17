// Speed of the DataWindow engine against the same work on raw SQLite or a
// plain loop: retrieve, filter, find, sort and update; and the sums of a
// summary field against those of group trailers over the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/sqlca_port.h"

namespace fin::host::dw {
namespace {

namespace fs = std::filesystem;

// Both counts also go into SetItemsProcessed, so an engine benchmark and its plain counterpart
// compare as rows per second. kRetrieveRows has to stay a multiple of 10 and above 0, because
// group_window() divides by kRetrieveRows / 10 to get exactly ten branches.
constexpr int kRetrieveRows = 100'000;
constexpr int kScanRows = 1'000'000;

// A 17-column detail object: 8 texts, 7 decimals, a date and a long.
void register_layouts() {
  // Several benchmarks of one process call this; the flag lets only the first call add the layouts
  // to the registry.
  static bool done = false;
  if (done) return;
  done = true;
  LayoutBuilder b("d_bench_detail");
  std::string select = "SELECT ";
  for (int i = 0; i < 17; ++i) {
    std::string n = "c" + std::to_string(i);
    // c0 is the key, c1 to c7 are texts, c8 to c14 decimals, c15 the date and c16 the long. The
    // table made in Db and the column tests of the raw loops repeat these ranges, so they have to
    // change together.
    ColumnDef c = i == 0    ? dec_col(n, 0)
                  : i < 8   ? char_col(n, 20)
                  : i < 15  ? dec_col(n, 4)
                  : i == 15 ? datetime_col(n)
                            : long_col(n);
    c.updatable = true;
    // c0 is the AUTOINCREMENT column of t_bench. The INSERT statements here leave it out and
    // SQLite numbers the rows.
    if (i == 0) c.key = c.identity = true;
    b.column(c);
    select += (i ? ", " : "") + n;
  }
  b.select(select + " FROM t_bench").update_table("t_bench");
  LayoutRegistry::add(b.build());
  // This layout has no select: scan_window() fills it row by row.
  LayoutRegistry::add(LayoutBuilder("d_bench_scan")
                          .column(char_col("c_branch_no", 6))
                          .column(dec_col("c_bill_sum", 4))
                          .column(long_col("c_qty"))
                          .build());
}

// A database file in the temp folder with table t_bench, there as long as the object lives. The
// name is used as given, so two objects alive together need different names; each benchmark here
// passes its own.
struct Db {
  std::string path;
  sql::Transaction tx;
  Db(const std::string& name, int rows) {
    path = (fs::temp_directory_path() / name).string();
    // A file left by an earlier run has to go first, since CREATE TABLE fails when t_bench is
    // already there. Removing a file that does not exist is no error.
    fs::remove(path);
    tx.connect(path);
    std::string ddl = "CREATE TABLE t_bench (c0 INTEGER PRIMARY KEY AUTOINCREMENT";
    for (int i = 1; i < 17; ++i)
      ddl += ", c" + std::to_string(i) +
             (i < 8     ? " CHAR(20)"
              : i < 15  ? " DECIMAL(18,4)"
              : i == 15 ? " TEXT"
                        : " INTEGER");
    tx.execute(ddl + ")");
    // The recursive query counts i upwards inside SQLite, so one statement fills the table. Row 8,
    // for example, gets 'S8' and 'name 8' in c1 and c2, 2.0 in c8 (8 * 0.25) and 8 in c9 and c16.
    tx.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :rows) "
        "INSERT INTO t_bench (c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16) "
        "SELECT 'S' || i, 'name ' || i, 'B01', 'x', 'y', 'z', 'memo text', i * 0.25, i, 1.5, "
        "2.5, 3.5, 4.5, 5.5, '2009-10-01 00:00:00', i FROM n",
        {sql::SqlValue::integer(rows)});
    // BM_RetrieveRawSqlite reads the file over a second connection, which sees only committed
    // rows.
    tx.commit();
  }
  ~Db() {
    // The connection is closed before its files are deleted. The -wal and -shm files exist only in
    // write-ahead mode; where they are missing, the remove does nothing.
    tx.disconnect();
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(path + s);
  }
};

// Making the table and loading the layout stay outside the timed loop. One DataWindow serves every
// pass, so passes after the first can reuse cell blocks that its store kept.
void BM_RetrieveDataWindow(benchmark::State& state) {
  register_layouts();
  Db db("bench_dw_retrieve.db", kRetrieveRows);
  SqlcaPort port(db.tx);
  DataWindow dw;
  dw.set_dataobject("d_bench_detail");
  for (auto _ : state) {
    dw.settransobject(&port);
    benchmark::DoNotOptimize(dw.retrieve());
  }
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
  // Bytes a retrieved row holds: the row record, its cells (texts of up to 22
  // bytes live inside the cell) and its id in the primary buffer.
  size_t bytes = sizeof(Row) + 17 * sizeof(Item) + sizeof(uint32_t);
  // This figure is worked out from the sizes of the types, not measured, so it does not show text
  // kept outside the cells.
  state.counters["bytes_per_row"] = static_cast<double>(bytes);
}

// The baseline for BM_RetrieveDataWindow: the same 17 columns, stepped through by hand into fresh
// vectors of strings and doubles. The statement is prepared again in each pass, so its compilation
// is part of the time.
void BM_RetrieveRawSqlite(benchmark::State& state) {
  register_layouts();
  Db db("bench_dw_raw.db", kRetrieveRows);
  sqlite3* raw = nullptr;
  sqlite3_open(db.path.c_str(), &raw);
  std::string select = "SELECT c0";
  for (int i = 1; i < 17; ++i) select += ", c" + std::to_string(i);
  select += " FROM t_bench";
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, select.c_str(), -1, &st, nullptr);
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<double>> numbers;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> t;
      std::vector<double> n;
      for (int c = 0; c < 17; ++c) {
        // c1 to c7 and c15 are read as text, the other nine columns as doubles. SQLite gives a
        // null pointer for a NULL text, from which no string can be built; the INSERT in Db puts a
        // value in each of these columns.
        if ((c >= 1 && c < 8) || c == 15)
          t.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        else
          n.push_back(sqlite3_column_double(st, c));
      }
      texts.push_back(std::move(t));
      numbers.push_back(std::move(n));
    }
    // A statement still open would make sqlite3_close() below refuse with SQLITE_BUSY.
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(texts.size());
  }
  sqlite3_close(raw);
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

// One window of a million rows, built at the first call and shared by the filter, find and sort
// benchmarks. The callers fetch it before their loop, so building it is not timed, but a filter or
// sort that one of them leaves on it is there for the next.
DataWindow& scan_window() {
  static DataWindow dw;
  static bool filled = false;
  if (!filled) {
    register_layouts();
    dw.set_dataobject("d_bench_scan");
    // The fixed seed gives the same rows in every run. Two numbers are drawn per row here and one
    // in the plain loops, so those have rows of the same distribution, not the same values.
    std::mt19937 rng(7);
    for (int i = 0; i < kScanRows; ++i) {
      int64_t r = dw.insertrow(0);
      // One row in ten is "B02", and about one sum in five is 0. The filter benchmark therefore
      // passes about 0.9 * 0.8 = 72 percent of the rows.
      dw.set_item(r, 1, Item(i % 10 == 0 ? "B02" : "B01"));
      dw.set_item(r, 2, Item(*Decimal::parse(std::to_string(static_cast<int>(rng() % 5)))));
      dw.set_item(r, 3, Item(static_cast<int64_t>(rng() % 1000)));
    }
    filled = true;
  }
  return dw;
}

void BM_FilterDataWindow(benchmark::State& state) {
  DataWindow& dw = scan_window();
  for (auto _ : state) {
    dw.setfilter("c_bill_sum<>0 and c_branch_no='B01'");
    dw.filter();
    benchmark::DoNotOptimize(dw.rowcount());
    // The second setfilter() and filter() only prepare the next pass, so they are kept out of the
    // time.
    state.PauseTiming();
    dw.setfilter("");
    dw.filter();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

// The same condition as in BM_FilterDataWindow, written by hand over pairs. It also keeps the ids
// of the rows that fail, as a DataWindow keeps its filtered rows in a buffer.
void BM_FilterPlainLoop(benchmark::State& state) {
  std::vector<std::pair<std::string, Decimal>> rows;
  std::mt19937 rng(7);
  for (int i = 0; i < kScanRows; ++i)
    rows.emplace_back(i % 10 == 0 ? "B02" : "B01",
                      *Decimal::parse(std::to_string(static_cast<int>(rng() % 5))));
  for (auto _ : state) {
    std::vector<uint32_t> pass, fail;
    for (uint32_t i = 0; i < rows.size(); ++i)
      (!rows[i].second.is_zero() && rows[i].first == "B01" ? pass : fail).push_back(i);
    benchmark::DoNotOptimize(pass.size());
  }
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

// c_qty is drawn modulo 1000 and so lies in 0 to 999; 5000 is outside that range, which forces the
// search through to the last row.
void BM_FindDataWindow(benchmark::State& state) {
  DataWindow& dw = scan_window();
  for (auto _ : state)
    benchmark::DoNotOptimize(dw.find("c_qty = 5000", 1, dw.rowcount()));  // no match: full scan
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

void BM_SortDataWindow(benchmark::State& state) {
  DataWindow& dw = scan_window();
  for (auto _ : state) {
    // Without this untimed step, the second pass would sort rows that are already in order.
    state.PauseTiming();
    dw.setfilter("");
    dw.filter();  // back to the original order
    state.ResumeTiming();
    dw.setsort("c_branch_no A, c_qty D");
    dw.sort();
  }
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

void BM_SortPlainLoop(benchmark::State& state) {
  std::vector<std::pair<std::string, int64_t>> rows;
  std::mt19937 rng(7);
  for (int i = 0; i < kScanRows; ++i)
    rows.emplace_back(i % 10 == 0 ? "B02" : "B01", static_cast<int64_t>(rng() % 1000));
  for (auto _ : state) {
    std::vector<uint32_t> ids(rows.size());
    for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
    // Branch ascending, then quantity descending, as "c_branch_no A, c_qty D" asks. Only the ids
    // move, and the stable sort leaves rows with equal keys in their first order.
    std::stable_sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
      if (rows[a].first != rows[b].first) return rows[a].first < rows[b].first;
      return rows[a].second > rows[b].second;
    });
    benchmark::DoNotOptimize(ids.data());
  }
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

void BM_UpdateDataWindow(benchmark::State& state) {
  register_layouts();
  Db db("bench_dw_update.db", 0);
  SqlcaPort port(db.tx);
  for (auto _ : state) {
    // Each pass needs rows that are still to be inserted, so a new DataWindow is filled with the
    // timer stopped. The table itself is kept and grows by kRetrieveRows with each pass.
    state.PauseTiming();
    DataWindow dw;
    dw.set_dataobject("d_bench_detail");
    dw.settransobject(&port);
    for (int i = 0; i < kRetrieveRows; ++i) {
      int64_t r = dw.insertrow(0);
      // set_item() counts columns from 1, so 2 to 8 are c1 to c7, 9 to 15 are c8 to c14, 16 is c15
      // and 17 is c16. Column 1, the identity key, is not set.
      for (int c = 2; c <= 8; ++c) dw.set_item(r, c, Item("text"));
      for (int c = 9; c <= 15; ++c) dw.set_item(r, c, Item(Decimal::from_int(i)));
      dw.set_item(r, 16, Item("2009-10-01"));
      dw.set_item(r, 17, Item(static_cast<int64_t>(i)));
    }
    state.ResumeTiming();
    dw.update();
    // The commit is timed because the raw benchmark has its COMMIT in the timed part too.
    db.tx.commit();
  }
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

void BM_UpdateRawSqlite(benchmark::State& state) {
  register_layouts();
  Db db("bench_dw_update_raw.db", 0);
  // Db is needed only to create the table; its connection is closed so that the raw one works on
  // the file alone.
  db.tx.disconnect();
  sqlite3* raw = nullptr;
  sqlite3_open(db.path.c_str(), &raw);
  std::string sql = "INSERT INTO t_bench (c1";
  for (int i = 2; i < 17; ++i) sql += ", c" + std::to_string(i);
  sql += ") VALUES (?";
  for (int i = 2; i < 17; ++i) sql += ", ?";
  sql += ")";
  for (auto _ : state) {
    // One transaction around all rows; otherwise SQLite would commit after every single INSERT.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr);
    for (int i = 0; i < kRetrieveRows; ++i) {
      // As c0 is not in the statement, parameter n is column cn. SQLITE_STATIC tells SQLite not to
      // copy the text, which a string literal allows because it lives as long as the program.
      for (int c = 1; c <= 7; ++c) sqlite3_bind_text(st, c, "text", -1, SQLITE_STATIC);
      for (int c = 8; c <= 14; ++c) sqlite3_bind_double(st, c, i);
      sqlite3_bind_text(st, 15, "2009-10-01 00:00:00", -1, SQLITE_STATIC);
      sqlite3_bind_int64(st, 16, i);
      sqlite3_step(st);
      // A statement that has been stepped has to be reset before new values can be bound to it.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(raw);
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

// 100k rows in 10 runs of one branch each, a summary total and a trailer
// total per branch.
DataWindow& group_window() {
  static DataWindow dw;
  static bool filled = false;
  if (!filled) {
    LayoutRegistry::add(LayoutBuilder("d_bench_group")
                            .column(char_col("c_branch_no", 6))
                            .column(dec_col("c_bill_sum", 4))
                            .group({"c_branch_no"})
                            .compute("c_total", "sum(c_bill_sum for all)", ComputeBand::Summary)
                            .group_compute("c_branch_total", "sum(c_bill_sum for group 1)", 1)
                            .build());
    dw.set_dataobject("d_bench_group");
    for (int i = 0; i < kRetrieveRows; ++i) {
      int64_t r = dw.insertrow(0);
      // i / 10'000 runs from 0 to 9, so rows 0 to 9'999 are "B00" and the last 10'000 "B09". Each
      // branch has to stay in one piece, because a group is a run of neighbouring rows.
      dw.set_item(r, 1, Item("B0" + std::to_string(i / (kRetrieveRows / 10))));
      dw.set_item(r, 2, Item(*Decimal::parse(std::to_string(i % 7))));
    }
    filled = true;
  }
  return dw;
}

void BM_SumForAllDataWindow(benchmark::State& state) {
  DataWindow& dw = group_window();
  for (auto _ : state) benchmark::DoNotOptimize(dw.item(1, "c_total"));
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

// Every group's trailer, as a report asks for them: break search plus sum.
void BM_SumForGroupDataWindow(benchmark::State& state) {
  DataWindow& dw = group_window();
  for (auto _ : state) {
    // The row after a group's last one starts the next group: r takes 1, 10'001 and so on to
    // 90'001, and 100'001 ends the loop.
    for (int64_t r = 1; r <= dw.rowcount(); r = dw.group_rows(r, 1).second + 1)
      benchmark::DoNotOptimize(dw.item(r, "c_branch_total"));
  }
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

BENCHMARK(BM_RetrieveDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPlainLoop)->Unit(benchmark::kMillisecond);
// The number of passes is fixed because each one adds 100'000 rows to the table and, for the
// DataWindow, fills them again outside the timed part.
BENCHMARK(BM_UpdateDataWindow)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UpdateRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SumForAllDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumForGroupDataWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fin::host::dw

BENCHMARK_MAIN();
