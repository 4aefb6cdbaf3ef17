// Speed of the DataWindow engine against the same work on raw SQLite or a
// plain loop: retrieve, filter, find, sort and update; the sums of a
// summary field against those of group trailers over the same rows; and a
// summary sum of a computed term added anew.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "finance/host/dw/bench/bench_table.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/row_memory.h"
#include "finance/host/dw/sqlca_port.h"

namespace fin::host::dw {
namespace {

// Times DataWindow operations and, for retrieve, filter, sort and update, the same kind of work
// written by hand as a yardstick. The retrieve and update benchmarks each open a database file of
// their own, while the filter, find and sort ones share one static window of a million rows and
// the sum ones use static windows too. These windows are filled once, outside the timed loops, and
// keep their state from one benchmark to the next, so a benchmark that filters or sorts affects
// those that run after it. Layouts must be registered before a window names them.
constexpr int kRetrieveRows = 100'000;
constexpr int kScanRows = 1'000'000;

// The library may call a benchmark function several times while it looks for a good iteration
// count, and several benchmarks call this, so the flag keeps the layouts from being added twice.
void register_layouts() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::register_detail_layout();
  LayoutRegistry::add(LayoutBuilder("d_bench_scan")
                          .column(char_col("c_branch_no", 6))
                          .column(dec_col("c_bill_sum", 4))
                          .column(long_col("c_qty"))
                          .build());
}

using Db = bench::BenchTable;

void BM_RetrieveDataWindow(benchmark::State& state) {
  register_layouts();
  // The table is filled here, before the loop, so the clock sees only the reading.
  Db db("bench_dw_retrieve.db", kRetrieveRows);
  SqlcaPort port(db.tx);
  DataWindow dw;
  dw.set_dataobject("d_bench_detail");
  for (auto _ : state) {
    // Inside the loop, so connecting the window to its port is timed with each retrieve. The
    // window is reused from one iteration to the next.
    dw.settransobject(&port);
    benchmark::DoNotOptimize(dw.retrieve());
  }
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
  // Bytes a retrieved row holds: the row record, its cells (texts of up to 22
  // bytes live inside the cell) and its id in the primary buffer.
  size_t bytes = sizeof(StoredRow) + 17 * sizeof(Item) + sizeof(uint32_t);
  // Worked out from the sizes of the types, not measured, so a text too long for its cell is not
  // counted. The 17 is written by hand and has to follow the layout if its columns change.
  state.counters["bytes_per_row"] = static_cast<double>(bytes);
}

// The same rows read and kept through SQLite alone.
void BM_RetrieveRawSqlite(benchmark::State& state) {
  register_layouts();
  Db db("bench_dw_raw.db", kRetrieveRows);
  sqlite3* raw = nullptr;
  // A second connection to the file that `db` has just filled; `db` stays alive until the function
  // returns, after this connection is closed.
  sqlite3_open(db.path.c_str(), &raw);
  std::vector<bench::RawRow> rows;
  for (auto _ : state) {
    // A result above zero marks the whole benchmark as failed, so a time for rows that were not
    // read in full is not reported as a good one. The loop then stops at its next turn.
    if (bench::raw_retrieve(raw, rows) > 0) state.SkipWithError("a text did not fit its row");
    benchmark::DoNotOptimize(rows.size());
  }
  sqlite3_close(raw);
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

// Building a million rows is slow, so it happens on the first call only and every later caller
// gets the same window. Callers call this before their loop, which keeps the filling out of the
// times.
DataWindow& scan_window() {
  static DataWindow dw;
  static bool filled = false;
  if (!filled) {
    register_layouts();
    dw.set_dataobject("d_bench_scan");
    // The seed is fixed, so every run of the program measures the same rows.
    std::mt19937 rng(7);
    for (int i = 0; i < kScanRows; ++i) {
      int64_t r = dw.insertrow(0);
      // Every tenth row is B02: 100,000 of them against 900,000 of B01. The sums below run from 0
      // to 4 and the quantities from 0 to 999.
      dw.set_item(r, 1, Item(i % 10 == 0 ? "B02" : "B01"));
      dw.set_item(r, 2, Item(*CellDecimal::parse(std::to_string(static_cast<int>(rng() % 5)))));
      dw.set_item(r, 3, Item(static_cast<int64_t>(rng() % 1000)));
    }
    filled = true;
  }
  return dw;
}

void BM_FilterDataWindow(benchmark::State& state) {
  DataWindow& dw = scan_window();
  for (auto _ : state) {
    // About 72 rows in 100 pass: nine in ten have the branch, and about four in five of those a
    // sum other than 0. Setting the expression is timed along with applying it.
    dw.setfilter("c_bill_sum<>0 and c_branch_no='B01'");
    dw.filter();
    benchmark::DoNotOptimize(dw.rowcount());
    // All rows are brought back with the clock stopped, so each iteration filters the full
    // million. This also leaves the shared window unfiltered for the next benchmark.
    state.PauseTiming();
    dw.setfilter("");
    dw.filter();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

void BM_FilterPlainLoop(benchmark::State& state) {
  std::vector<std::pair<std::string, CellDecimal>> rows;
  // The same seed and ranges as the window's rows, but one number is drawn for each row where
  // scan_window draws two, so the single values differ while their spread is alike.
  std::mt19937 rng(7);
  for (int i = 0; i < kScanRows; ++i)
    rows.emplace_back(i % 10 == 0 ? "B02" : "B01",
                      *CellDecimal::parse(std::to_string(static_cast<int>(rng() % 5))));
  for (auto _ : state) {
    std::vector<uint32_t> pass, fail;
    // The ids of the rows that fail are kept as well as those that pass; the conditional picks
    // which of the two vectors gets the id.
    for (uint32_t i = 0; i < rows.size(); ++i)
      (!rows[i].second.is_zero() && rows[i].first == "B01" ? pass : fail).push_back(i);
    benchmark::DoNotOptimize(pass.size());
  }
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

void BM_FindDataWindow(benchmark::State& state) {
  DataWindow& dw = scan_window();
  // Quantities stay below 1000, so 5000 cannot be found and no iteration ends early at a lucky
  // row.
  for (auto _ : state)
    benchmark::DoNotOptimize(dw.find("c_qty = 5000", 1, dw.rowcount()));  // no match: full scan
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

void BM_SortDataWindow(benchmark::State& state) {
  DataWindow& dw = scan_window();
  for (auto _ : state) {
    // Without this step every iteration after the first would sort rows already in order, which is
    // a different amount of work.
    state.PauseTiming();
    dw.setfilter("");
    dw.filter();  // back to the original order
    state.ResumeTiming();
    // Branch ascending, then quantity descending within a branch, as the comparison in
    // BM_SortPlainLoop has it. After the last iteration the shared window stays sorted.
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
    // New ids in row order for each iteration, so the input is never already sorted. Making them
    // is part of the time.
    std::vector<uint32_t> ids(rows.size());
    for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
    // Only the ids move, not the rows. Being stable, the sort leaves rows with equal branch and
    // quantity in their first order.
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
    // Each iteration needs rows that were never saved, so a new window is filled while the clock
    // stands still; only the update and its commit are timed.
    state.PauseTiming();
    DataWindow dw;
    dw.set_dataobject("d_bench_detail");
    dw.settransobject(&port);
    for (int i = 0; i < kRetrieveRows; ++i) {
      int64_t r = dw.insertrow(0);
      // Columns 2 to 17 get values: seven texts, seven decimals, a date as text and a whole
      // number. Column 1 is left unset.
      for (int c = 2; c <= 8; ++c) dw.set_item(r, c, Item("text"));
      for (int c = 9; c <= 15; ++c) dw.set_item(r, c, Item(CellDecimal::from_int(i)));
      dw.set_item(r, 16, Item("2009-10-01"));
      dw.set_item(r, 17, Item(static_cast<int64_t>(i)));
    }
    state.ResumeTiming();
    dw.update();
    // Commits each iteration's rows by themselves and within the timed part. Nothing here deletes
    // them, so the second iteration adds to a table that already holds the first one's 100,000.
    db.tx.commit();
  }
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

void BM_UpdateRawSqlite(benchmark::State& state) {
  register_layouts();
  Db db("bench_dw_update_raw.db", 0);
  // The helper's own connection is closed first, so that the raw one does not share the file with
  // it while it writes.
  db.tx.disconnect();
  sqlite3* raw = nullptr;
  sqlite3_open(db.path.c_str(), &raw);
  // The rows are prepared before the loop, as the window's are outside the clock in
  // BM_UpdateDataWindow.
  std::vector<bench::RawRow> rows = bench::raw_rows(kRetrieveRows);
  for (auto _ : state) bench::raw_insert(raw, rows);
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
      // Each run has 100,000 / 10 = 10,000 rows: i = 25,000 gives 2 and so "B02". The rows go in
      // already ordered by branch, so each branch forms one unbroken group.
      dw.set_item(r, 1, Item("B0" + std::to_string(i / (kRetrieveRows / 10))));
      dw.set_item(r, 2, Item(*CellDecimal::parse(std::to_string(i % 7))));
    }
    filled = true;
  }
  return dw;
}

void BM_SumForAllDataWindow(benchmark::State& state) {
  DataWindow& dw = group_window();
  // Nothing changes between iterations, so this times repeated reads of a total over unchanged
  // rows. The items processed count 100,000 rows for each read, however the engine gets the total.
  for (auto _ : state) benchmark::DoNotOptimize(dw.item(1, "c_total"));
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

// A summary total of a computed term over 1,000,000 rows, read after one
// cell of the rows changed: every row's term computed and added again.
void BM_SumOfAComputedTermDataWindow(benchmark::State& state) {
  static DataWindow dw;
  static bool filled = false;
  if (!filled) {
    LayoutRegistry::add(
        LayoutBuilder("d_bench_computed_sum")
            .column(dec_col("c_bill_sum", 4))
            .column(long_col("c_qty"))
            .compute("c_total", "sum(c_bill_sum / c_qty for all)", ComputeBand::Summary)
            .build());
    dw.set_dataobject("d_bench_computed_sum");
    for (int i = 0; i < kScanRows; ++i) {
      const int64_t r = dw.insertrow(0);
      // Sums from 0.25 to 96.25: i = 100 gives 3.25.
      dw.set_item(r, 1, Item(*CellDecimal::parse(std::to_string(i % 97) + ".25")));
      // The quantity runs from 1 to 7 and is never 0, as it is the divisor in the summed term.
      dw.set_item(r, 2, Item(static_cast<int64_t>(1 + i % 7)));
    }
    filled = true;
  }
  int64_t qty = 1;
  for (auto _ : state) {
    // The value goes 2, 3, up to 7, then back to 1, so within a run each iteration writes
    // something other than the one before, and the divisor never becomes 0.
    dw.set_item(1, 2, Item(qty = qty % 7 + 1));
    benchmark::DoNotOptimize(dw.item(1, "c_total"));
  }
  state.SetItemsProcessed(state.iterations() * kScanRows);
}

// Every group's trailer, as a report asks for them: break search plus sum.
void BM_SumForGroupDataWindow(benchmark::State& state) {
  DataWindow& dw = group_window();
  for (auto _ : state) {
    // The second value of group_rows is the group's last row, so one more is the start of the
    // next. With ten groups of 10,000, r takes 1, 10001 and so on to 90001; 100001 is past the
    // last row and ends the loop.
    for (int64_t r = 1; r <= dw.rowcount(); r = dw.group_rows(r, 1).second + 1)
      benchmark::DoNotOptimize(dw.item(r, "c_branch_total"));
  }
  state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}

// A block taken that the pool cannot serve (a line of 17 cells, room for
// 256 lines) and freed, with the pool empty (0) or full of blocks of 16
// cells (1): what a window's take costs after many small reads closed.
void BM_PoolTakeBlock(benchmark::State& state) {
  namespace rm = row_memory;
  // Blocks left in the pool by earlier work would blur the difference between the two cases, so
  // both start from an empty pool.
  rm::release_pool();
  if (state.range(0) == 1) {
    std::vector<rm::Block> small;
    // All blocks are held until enough have been taken to reach the pool's limit, and only then
    // given back together. Giving each back at once would let the next take reuse it, and the pool
    // would not fill.
    for (size_t held = 0; held < rm::kPoolBytes; held += 16 * sizeof(Item))
      small.push_back(rm::take_block(16, 16));
    rm::give_back(std::move(small));
  }
  // Read before the loop, so it shows what the pool held at the start: the check that case 1
  // really began with blocks in it.
  state.counters["pooled blocks"] =
      static_cast<double>(rm::pooled().block_bytes / (16 * sizeof(Item)));
  for (auto _ : state) {
    // Room for 17 * 256 = 4352 cells. The block is freed at the end of each turn, so taking and
    // freeing are timed together.
    rm::Block b = rm::take_block(17, 17 * 256);
    benchmark::DoNotOptimize(b.data());
  }
  // Leaves no pooled memory behind for the benchmarks that run next.
  rm::release_pool();
}

BENCHMARK(BM_PoolTakeBlock)->Arg(0)->Arg(1);
BENCHMARK(BM_RetrieveDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetrieveRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDataWindow)->Unit(benchmark::kMillisecond);
// Registered after the filter and find benchmarks that share its window, so these run before the
// rows are put in sorted order.
BENCHMARK(BM_SortDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPlainLoop)->Unit(benchmark::kMillisecond);
// The count is fixed because every iteration has 100,000 rows to build and insert; left to itself,
// the library would choose the number and might repeat the run to find it.
BENCHMARK(BM_UpdateDataWindow)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UpdateRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SumForAllDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumForGroupDataWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumOfAComputedTermDataWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fin::host::dw

BENCHMARK_MAIN();
