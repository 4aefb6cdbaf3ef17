// The earlier joint-operation bill at volume: a supplier with about
// 100,000 daily-summary rows (300 items over a year), the lines made
// (ue_generate) and saved (ue_save), against the raw cost of the same
// cursor, the same per-row item look-ups and the same inserts through
// SQLite alone. The volume rows go in once, through the benchmark database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "finance/host/sql/bench_db.h"
#include "finance/settlement/bench_bill.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"

namespace {

using namespace fin;
using namespace fin::host::sql;
using namespace fin::settlement::bench;

// Times the making and saving of one bill from 300 × 365 = 109,500 daily rows, once through the
// window's session and once through plain SQLite calls. database() builds the data on its first
// call, and both benchmarks take its path. The raw run reads the day rows, looks up each row's
// item, keeps the lines in memory and then inserts one master row and the lines. Its statements
// repeat the window's text, so the two timings compare only while both stay the same.
constexpr int kItems = 300;
constexpr int kDays = 365;

// The host's schema and demo data, the supplier "JB01", its items and a
// year of their daily summaries.
const BenchDatabase& database() {
  // A function-local static runs the lambda once, on the first call; later calls return the same
  // database.
  static const BenchDatabase db = [] {
    BenchDatabase d("ly-old", DemoOptions{});
    d.row("t_base_suppliercust_message",
          {fixed("c_supplierclient_no", "JB01"), fixed("c_supplierclient_tag", "S"),
           fixed("c_supplier_name", "大批量联营商"), fixed("c_pay_tag", "0"),
           fixed("c_sale_way", "C"), fixed("c_settle_branch", "01")});
    const auto items = numbered_texts("J", 7, kItems);
    d.rows("t_base_entry_message", kItems, items_by_code(items, 0.17));
    auto sales = daily_sales(items, "2025-01-01", kDays);
    // These values are the same in every row. The cursor in kDaySums filters on c_main_sup and
    // item_c_supplier_tag, so without a matching "JB01" and "C" it would find nothing to settle.
    sales.push_back(fixed("c_supplier_ly_rate", 0.2));
    sales.push_back(fixed("c_main_sup", "JB01"));
    sales.push_back(fixed("item_c_supplier_tag", "C"));
    d.rows("t_da_jxc_daysum", kItems * kDays, sales);
    // Another SQLite connection sees only committed rows, so the commit has to come before the
    // path is handed out.
    d.commit();
    return d;
  }();
  return db;
}

// Ties the general period-bill session to the earlier joint-operation window: how to register and
// name it, which column takes the supplier code, and the two tables its save fills.
struct Session : PeriodBillSession<settlement::w_finance_bill_ly_old> {
  Session()
      : PeriodBillSession(database().path(), &settlement::register_joint_old_window,
                          "w_finance_bill_ly_old", "c_supplier_no", "JB01",
                          {"t_finance_recpay_ly_detail", "t_finance_recpay_ly_master"}) {}
};

void BM_DailySummaryLinesAndSave_Window(benchmark::State& state) {
  // Builds the data up front; otherwise the first Session would do it in the middle of
  // generate_and_save.
  database();
  generate_and_save<Session>(state);
}
// One fixed iteration keeps the library from repeating the long run to gather more time.
BENCHMARK(BM_DailySummaryLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's statements, as the transaction's observer reports them.
const char* const kDaySums =
    "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, ri_qty, "
    "c_supplier_ly_rate, c_so_sum, c_pos_sum, ri_amt from t_da_jxc_daysum where "
    "substr(c_operation_date, 1, 10) >= :start and substr(c_operation_date, 1, 10) <= :end and "
    "c_main_sup = :sup and item_c_supplier_tag = 'C' and coalesce(c_other1, '') <> '1' "
    "order by c_entry_no, c_operation_date";
const char* const kItemQuery =
    "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where c_entry_no = "
    ":as_entry_no";
const char* const kMasterInsert =
    "INSERT INTO t_finance_recpay_ly_master (c_bill_no, c_supplier_no, c_start_date, "
    "c_end_date, c_operation_date, c_settle_date, c_operation_id, c_approve_tag, c_sum_amount, "
    "c_num1, c_taxsum, noc_taxsum, c_withtax_sum, c_get_sum, c_get_sum_sub1, c_sub_sum, "
    "c_get_sum_sub2, c_get_sum_sub3) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, "
    ":p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18)";
const char* const kLineInsert =
    "INSERT INTO t_finance_recpay_ly_detail (c_operation_date, c_entry_no, c_branch_no, "
    "c_sale_qty, c_sale_amount, c_ac_amount, c_supplier_ly_rate, c_supplier_ly_amount, tax, "
    "c_num1, c_num2, c_other1, c_other2, c_bill_no) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, "
    ":p8, :p9, :p10, :p11, :p12, :p13, :p14)";

// Generation and save share one connection, and each statement is prepared once and then reset and
// bound again for every row.
void BM_DailySummaryLinesAndSave_RawSqlite(benchmark::State& state) {
  sqlite3* db = open_raw_connection(database().path());
  struct Line {
    std::string entry, day, branch, name, subno;
    double qty = 0, amount = 0, rate = 0, share = 0;
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // The transaction opened here is still open when the lines go in, so the inserts do not each
    // pay for a commit.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db, kDaySums, -1, &read, nullptr);
    sqlite3_bind_text(read, 1, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, "2025-12-31", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 3, "JB01", -1, SQLITE_STATIC);
    sqlite3_prepare_v2(db, kItemQuery, -1, &item, nullptr);
    std::vector<Line> lines;
    double tax = 0, sales = 0, shares = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      Line l;
      l.entry = column_text(read, 0);
      // Keeps the date part and sets midnight, so any time within 2025-03-05 becomes "2025-03-05
      // 00:00:00".
      l.day = column_text(read, 1).substr(0, 10) + " 00:00:00";
      l.branch = column_text(read, 2);
      l.qty = sqlite3_column_double(read, 3) + sqlite3_column_double(read, 4) +
              sqlite3_column_double(read, 5);
      l.rate = sqlite3_column_double(read, 6);
      l.amount = sqlite3_column_double(read, 7) + sqlite3_column_double(read, 8) +
                 sqlite3_column_double(read, 9);
      l.share = l.rate * l.amount;
      // SQLITE_STATIC makes SQLite keep the pointer without copying, so l.entry must stay
      // unchanged until the look-up has been stepped through.
      sqlite3_bind_text(item, 1, l.entry.c_str(), -1, SQLITE_STATIC);
      int found = 0;
      double buy = 0;
      while (sqlite3_step(item) == SQLITE_ROW) {
        ++found;
        l.name = column_text(item, 0);
        l.subno = column_text(item, 1);
        buy = sqlite3_column_double(item, 2);
      }
      // Without the reset, binding the next row's code would be refused as misuse.
      sqlite3_reset(item);
      // Tax counts only when the code matched exactly one item. With an amount of 100, a buy of
      // 0.17 and a rate of 0.2 it adds 100 × 0.17 / 1.17 × 0.8, about 11.62.
      if (found == 1) tax += l.amount * (buy / (1 + buy)) * (1 - l.rate);
      sales += l.amount;
      shares += l.share;
      // l is moved from here, so the sums above must be taken first.
      lines.push_back(std::move(l));
    }
    sqlite3_finalize(read);
    sqlite3_finalize(item);
    state.counters["generate_ms"] = ms_since(t0);

    const auto t1 = Clock::now();
    const char* bill = "LY012612140001";
    sqlite3_stmt* master = nullptr;
    sqlite3_prepare_v2(db, kMasterInsert, -1, &master, nullptr);
    sqlite3_bind_text(master, 1, bill, -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 2, "JB01", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 3, "2025-01-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 4, "2025-12-31 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 5, "2026-12-14 10:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 6, "2026-12-14 10:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 7, "0001", -1, SQLITE_STATIC);
    sqlite3_bind_text(master, 8, "0", -1, SQLITE_STATIC);
    // The order follows parameters 9 to 18 of kMasterInsert. Sales of 150, shares of 40 and tax of
    // 14 give 150, 40, 14, 96, 110, 0, 0, 110, 0, 0.
    const double values[] = {
        sales, shares, tax, sales - shares - tax, sales - shares, 0, 0, sales - shares, 0, 0};
    for (int k = 0; k < 10; ++k) sqlite3_bind_double(master, 9 + k, values[k]);
    // An insert that succeeds returns SQLITE_DONE; anything else counts as a failure, and the line
    // inserts add to the same count.
    long failed = sqlite3_step(master) != SQLITE_DONE ? 1 : 0;
    sqlite3_finalize(master);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, kLineInsert, -1, &write, nullptr);
    for (const Line& l : lines) {
      sqlite3_bind_text(write, 1, l.day.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(write, 2, l.entry.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(write, 3, l.branch.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_double(write, 4, l.qty);
      sqlite3_bind_double(write, 5, l.amount);
      // The line's amount goes into both c_sale_amount and c_ac_amount.
      sqlite3_bind_double(write, 6, l.amount);
      sqlite3_bind_double(write, 7, l.rate);
      sqlite3_bind_double(write, 8, l.share);
      // Parameters 9 to 13 are tax, c_num1, c_num2, c_other1 and c_other2, which these lines leave
      // null.
      for (int k = 9; k <= 13; ++k) sqlite3_bind_null(write, k);
      sqlite3_bind_text(write, 14, bill, -1, SQLITE_STATIC);
      if (sqlite3_step(write) != SQLITE_DONE) ++failed;
      sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    // The delete statements empty both bill tables, so they must name every table this run inserts
    // into.
    finish_raw_save(
        state, db, failed, t1, lines.size(),
        "delete from t_finance_recpay_ly_detail; delete from t_finance_recpay_ly_master");
  }
  sqlite3_close(db);
}
BENCHMARK(BM_DailySummaryLinesAndSave_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
