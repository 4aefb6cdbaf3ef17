// The counter-lease bill at volume: a counter with about 180,000
// daily-summary rows (500 items over a year), the lines made (ue_generate,
// one item look-up per line) and saved (ue_save), against the raw cost of
// the same cursor, the same per-line item look-ups and the same inserts
// through SQLite alone. The volume rows go in once, through the benchmark
// database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "finance/host/sql/bench_db.h"
#include "finance/settlement/bench_bill.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"

namespace {

using namespace fin;
using namespace fin::host::sql;
using namespace fin::settlement::bench;

// Items times days gives the row count: 500 x 365 = 182,500. The days start at 2025-01-01, so 365
// of them end on 2025-12-31, the end date the raw benchmark binds; a change here needs that date
// changed too.
constexpr int kItems = 500;
constexpr int kDays = 365;

// The host's schema and demo data, the counter "ZB01" with its contract and
// renter, its items and a year of their daily summaries.
const BenchDatabase& database() {
  // The static is filled by the first call and shared by both benchmarks, so the volume rows are
  // inserted once per run of the program.
  static const BenchDatabase db = [] {
    BenchDatabase d("zl", DemoOptions{});
    d.row("t_tm_renter_info",
          {fixed("c_supplierclient_no", "RB01"), fixed("c_supplier_name", "大批量租户")});
    // The raw benchmark repeats these terms as literals: the charge of 100, the threshold of 1000,
    // the rates 0.05 and 0.01 and the rent of 500. They have to change together, or the two sides
    // save different bills.
    d.row("t_tm_contract_message",
          {fixed("c_compact_no", "HTB01"), fixed("c_counter_id", "ZB01"),
           fixed("c_compact_tag", "1"), fixed("c_supplierclient_no", "RB01"),
           fixed("c_fixed_charge1", 100), fixed("c_sale_grade1", 1000),
           fixed("c_c_sale_rate1", 0.05), fixed("c_card_rate", 0.01), fixed("c_fixed_rent", 500)});
    const auto items = numbered_texts("Z", 7, kItems);
    d.rows("t_base_entry_message", kItems, items_by_code(items, 0.17));
    auto sales = daily_sales(items, "2025-01-01", kDays);
    // The counter and the tag 'D' are what the cursor's where clause asks for. Without these two
    // columns the read would find none of the generated rows.
    sales.push_back(fixed("c_entry_counter", "ZB01"));
    sales.push_back(fixed("item_c_supplier_tag", "D"));
    d.rows("t_da_jxc_daysum", kItems * kDays, sales);
    // The rows have to be committed before use, since another connection to the same database file
    // can't see an open transaction's inserts.
    d.commit();
    return d;
  }();
  return db;
}

// The session binds the shared period-bill benchmark to the lease window, with the same counter
// "ZB01" that the raw benchmark reads.
struct Session : PeriodBillSession<settlement::w_finance_bill_zl> {
  Session()
      : PeriodBillSession(database().path(), &settlement::register_lease_window,
                          "w_finance_bill_zl", "c_counter_id", "ZB01",
                          {"t_finance_recpay_zl_detail", "t_finance_recpay_zl_master"}) {}
};

void BM_LeaseLinesAndSave_Window(benchmark::State& state) {
  // The database is built by this call, ahead of generate_and_save, so that its one-time cost
  // doesn't fall into the measured work.
  database();
  generate_and_save<Session>(state);
}
// One iteration is fixed, which keeps the library from repeating a run of this size to steady its
// timing. The raw benchmark uses the same settings, so the two results can be set side by side.
BENCHMARK(BM_LeaseLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's statements, as the transaction's observer reports them.
const char* const kDaySums =
    "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, ri_qty, c_so_sum, "
    "c_pos_sum, ri_amt from t_da_jxc_daysum where substr(c_operation_date, 1, 10) >= :start "
    "and substr(c_operation_date, 1, 10) <= :end and c_entry_counter = :counter and "
    "item_c_supplier_tag = 'D' and coalesce(c_other1, '') <> '1' "
    "order by c_entry_no, c_operation_date";
// The tax column is selected to keep the statement equal to the window's; the raw loop reads only
// the name and the second item number.
const char* const kItemQuery =
    "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where c_entry_no = "
    ":as_entry_no";
// The first nine parameters are texts and the other fourteen are numbers; the two binding loops
// below rely on that split.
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

void BM_LeaseLinesAndSave_RawSqlite(benchmark::State& state) {
  sqlite3* db = open_raw_connection(database().path());
  struct Line {
    std::string entry, day, branch, name, subno;
    double qty = 0, amount = 0;
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // One transaction spans the read and the inserts. Without it SQLite would commit each inserted
    // line by itself, and the commits would outweigh the work being compared.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db, kDaySums, -1, &read, nullptr);
    // SQLite numbers named parameters by first appearance, so start, end and counter are 1, 2 and
    // 3.
    sqlite3_bind_text(read, 1, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, "2025-12-31", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 3, "ZB01", -1, SQLITE_STATIC);
    sqlite3_prepare_v2(db, kItemQuery, -1, &item, nullptr);
    std::vector<Line> lines;
    double sales = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      Line l;
      l.entry = column_text(read, 0);
      // The day is cut to its date and given a midnight time, so "2025-03-07" is stored as
      // "2025-03-07 00:00:00".
      l.day = column_text(read, 1).substr(0, 10) + " 00:00:00";
      l.branch = column_text(read, 2);
      l.qty = sqlite3_column_double(read, 3) + sqlite3_column_double(read, 4) +
              sqlite3_column_double(read, 5);
      l.amount = sqlite3_column_double(read, 6) + sqlite3_column_double(read, 7) +
                 sqlite3_column_double(read, 8);
      // SQLITE_STATIC makes no copy, so the entry text has to stay in place while the look-up
      // runs. The line is moved into the vector only after the statement has been reset.
      sqlite3_bind_text(item, 1, l.entry.c_str(), -1, SQLITE_STATIC);
      int found = 0;
      while (sqlite3_step(item) == SQLITE_ROW) {
        ++found;
        l.name = column_text(item, 0);
        l.subno = column_text(item, 1);
      }
      sqlite3_reset(item);
      // Only an exact single match supplies the name and second number. None or several leave both
      // empty, though the line is still kept with its quantity and amount.
      if (found != 1) l.name = l.subno = "";
      sales += l.amount;
      lines.push_back(std::move(l));
    }
    sqlite3_finalize(read);
    sqlite3_finalize(item);
    // The counter covers the read, the look-ups and the building of lines, and it is taken before
    // the inserts start.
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
    // Sales must exceed 1000 for the rate to apply; at exactly 1000 it is 0.
    const double rate = sales > 1000 ? 0.05 : 0;
    // These fill parameters 10 to 23 in order. The last is the fixed charge plus the larger of the
    // share and the rent: sales of 20,000 give 100 + 1000 = 1100, while sales of 5,000 give a
    // share of 250, so the rent counts and the sum is 600.
    const double values[] = {100, 0,    0, 0, 500, sales, rate,
                             0,   0.01, 0, 0, 0,   0,     100 + std::max(sales * rate, 500.0)};
    for (int k = 0; k < 14; ++k) sqlite3_bind_double(master, 10 + k, values[k]);
    // The count starts with the master's insert, and each line that fails adds one, so a failure
    // doesn't stop the loop but is still passed on at the end.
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
      // A stepped statement has to be reset before it can take new bindings. The bound texts
      // belong to the lines vector, which outlives the statement.
      sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    // The delete text names both tables this benchmark fills, so a run's bill can be taken out
    // again; it covers every row in them, not just this bill's number.
    finish_raw_save(
        state, db, failed, t1, lines.size(),
        "delete from t_finance_recpay_zl_detail; delete from t_finance_recpay_zl_master");
  }
  sqlite3_close(db);
}
BENCHMARK(BM_LeaseLinesAndSave_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
