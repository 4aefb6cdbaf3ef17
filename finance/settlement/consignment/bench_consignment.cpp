// Line generation of the later consignment bill at volume, against the raw
// cost of the same statements through SQLite alone:
//   batch mode: a supplier with 100,000 open out-batches; the lines made
//               and saved (read the batches, insert the lines);
//   sales mode: a year of daily sales of 5,000 products; the lines made
//               (read the sales, look up each product's tax rate).
// The volume rows go in once, through the benchmark database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "finance/host/sql/bench_db.h"
#include "finance/settlement/bench_bill.h"
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"

namespace {

using namespace fin;
using namespace fin::host::sql;
using namespace fin::settlement::bench;

// The number of open batches of the one supplier, and so of lines on the generated bill: each
// seeded batch passes every filter of kBatchQuery.
constexpr int kBatches = 100000;
// Products are shared by batches and sales. With 365 days each, the sales table gets 5,000 * 365 =
// 1,825,000 rows.
constexpr int kProducts = 5000;

// The benchmark database: the host's schema and demo data, the supplier
// "DB01", its open out-batches and its daily sales of 2025.
const BenchDatabase& database() {
  // Built on the first call only and shared by all benchmarks in the process. The benchmarks call
  // database() before their timed loops, so that this seeding does not count as generation time.
  static const BenchDatabase db = [] {
    BenchDatabase d("consignment", DemoOptions{});
    d.row(
        "t_base_suppliercust_message",
        {fixed("c_supplierclient_no", "DB01"), fixed("c_supplierclient_tag", "S"),
         fixed("c_supplier_name", "大批量代销商"), fixed("c_pay_tag", "0"),
         fixed("c_sale_way", "B"), fixed("c_settle_branch", "01"), fixed("c_check_out_tag", "3")});
    // The same codes go into the products, the batches and the sales. The batch query joins on
    // them, so a batch with a code missing from the product table would drop out of the result.
    const auto products = numbered_texts("V", 7, kProducts);
    auto item_rows = items_by_code(products, 0.17);
    item_rows.push_back(fixed("price", 10));
    d.rows("t_base_entry_message", kProducts, item_rows);
    // Batch b (from 1): product 1 + b % 5000, day b % 365 of 2025, b % 3
    // already settled of five.
    d.rows("t_stock_batch_out", kBatches,
           {counted("c_seq_no", 100001), fixed("c_supplierclient_no", "DB01"),
            fixed("c_branch_no", "01"), fixed("c_convert_no", "SO"), fixed("in_c_convert_no", "PI"),
            numbered("c_receipt_no", "SO01", 10), numbered("c_batch_no", "PI01", 10),
            cycle("c_operation_date", day_texts("2025-01-01", 365), 1, 1),
            cycle("c_entry_no", products, 1, 1), fixed("c_out_qty", 5), fixed("c_out_price", 12.5),
            fixed("c_out_sum", 62.5), fixed("c_in_price", 8.8), fixed("c_dx_qty", 5),
            cycle("c_al_qty", {SqlValue::integer(0), SqlValue::integer(1), SqlValue::integer(2)}, 1,
                  1),
            fixed("c_sale_way", "B"), fixed("c_paid_tag", "0")});
    // The columns added below are those kSalesQuery filters on or reads: supplier DB01, supplier
    // tag 'B' and c_dx_tag '0' let a row through, and 8.8 is the price its quantity is multiplied
    // by.
    auto sales = daily_sales(products, "2025-01-01", 365);
    sales.push_back(fixed("c_supplier_c_in_price", 8.8));
    sales.push_back(fixed("c_main_sup", "DB01"));
    sales.push_back(fixed("item_c_supplier_tag", "B"));
    sales.push_back(fixed("c_dx_tag", "0"));
    d.rows("t_da_jxc_daysum", kProducts * 365, sales);
    // The sessions and the raw connections open the database by its path, and another connection
    // sees only committed rows.
    d.commit();
    return d;
  }();
  return db;
}

// A host session on the benchmark database with the later window open.
struct Session {
  // Declared before `window`, and still alive while the destructor body runs, which needs it to
  // close the windows and clear the tables.
  host::BenchSession s{database().path()};
  // Not owned: the window belongs to the runtime and must not be used once the session has closed
  // it.
  settlement::w_finance_bill_dx_v6* window = nullptr;

  // Puts the account mode into the setup table before the window is opened. The old row is deleted
  // in both modes, because the destructor leaves it in place: a sales session's '1' would
  // otherwise carry over into a later batch session, and a second sales session would insert the
  // row twice.
  explicit Session(bool sales_mode) {
    auto& tx = s.tx();
    tx.execute("delete from t_system_setup where c_system_var_id = 'sys_dx_account_mode'", {});
    if (sales_mode) {
      tx.execute(
          "insert into t_system_setup (c_system_var_id, c_system_var_value) values "
          "('sys_dx_account_mode', '1')",
          {});
    }
    tx.commit();
    // The window is opened by its class name just below, so the classes have to be registered with
    // this session's runtime first.
    settlement::register_consignment_windows(s.runtime());
    window = &open_for_2025<settlement::w_finance_bill_dx_v6>(s, "w_finance_bill_dx_v6",
                                                              "c_supplier_no", "DB01");
  }
  // Windows are closed before their tables are emptied, so no open bill still stands on rows that
  // are being deleted.
  ~Session() {
    s.close_all();
    // Saved bills and lines go, so that every run starts from the same rows.
    s.clear({"t_finance_recpay_dx_detail_v6", "t_finance_recpay_dx_master"});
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

// SQLite numbers named parameters by first appearance, so :p18 is index 18. The raw benchmark
// binds by these indexes, so a change to the column list must be carried over to its bindings.
const char* const kMasterInsert =
    "INSERT INTO t_finance_recpay_dx_master (c_bill_no, c_supplier_no, c_branch_no, "
    "c_convert_no, c_start_date, c_end_date, c_settle_date, c_operation_date, c_work_date, "
    "c_operation_id, c_affirm_man, c_approve_tag, c_supplier_name, sup_c_taxno, "
    "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_way, c_sum_amount, c_dct_amount, "
    "noc_taxsum, c_taxsum, c_withtax_sum, c_get_sum_sub1, c_get_sum, c_sub_sum) VALUES (:p1, "
    ":p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, "
    ":p18, :p19, :p20, :p21, :p22, :p23, :p24, :p25)";

// Parameters 1 to 18 and 20 carry values in the raw benchmark; 19 and 21 to 27 are bound as NULL.
const char* const kLineInsert =
    "INSERT INTO t_finance_recpay_dx_detail_v6 (c_bill_no, c_seq_no, c_branch_no, "
    "c_convert_no, c_receipt_no, c_operation_date, c_entry_no, c_out_qty, c_out_price, "
    "c_out_sum, c_batch_no, in_c_operation_date, in_c_convert_no, c_acc_date, c_in_price, "
    "c_dx_qty, c_al_qty, c_cur_qty, c_paid_tag, tax, c_ac_rtn_rate, c_ac_rtn_sum, memo, "
    "c_other1, c_other2, c_num1, c_num2) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, "
    ":p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, :p20, :p21, :p22, :p23, :p24, "
    ":p25, :p26, :p27)";

// Parameters are numbered :start 1, :end 2, :sup 3, unlike kBatchQuery, where :sup comes first.
// Comparing the first ten characters makes both end days inclusive even if a date carries a time,
// and a NULL c_dx_tag counts like '0'.
const char* const kSalesQuery =
    "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, c_so_sum, "
    "c_pos_sum, c_supplier_c_in_price from t_da_jxc_daysum where substr(c_operation_date, 1, "
    "10) >= :start and substr(c_operation_date, 1, 10) <= :end and c_main_sup = :sup and "
    "item_c_supplier_tag = 'B' and (c_dx_tag = '0' or c_dx_tag is null) order by c_entry_no, "
    "c_operation_date";

const char* const kProductQuery =
    "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where c_entry_no "
    "= :entry";

void BM_BatchLinesAndSave_Window(benchmark::State& state) {
  database();
  generate_and_save<Session>(state, false);
}
// The iteration count is fixed at one; otherwise the library picks its own count and could repeat
// this long run.
BENCHMARK(BM_BatchLinesAndSave_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// SQLITE_STATIC makes SQLite keep the pointer without copying. The string must therefore stay
// alive and unchanged until the statement has been stepped, so never pass a temporary.
void bind_text(sqlite3_stmt* st, int i, const std::string& s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

// The batch read with every fetched column kept (phase "generate"), then the
// window's master and line INSERTs with the same bound values and the commit
// (phase "save"). Only the columns the lines store are written back.
void BM_BatchLinesAndSave_RawSqlite(benchmark::State& state) {
  sqlite3* db = open_raw_connection(database().path());
  // The slot order of `text` and `num` is fixed by the index tables in the read loop and used
  // again by number in the INSERT bindings; all three must change together.
  struct Batch {
    std::string text[12];  // branch, convert, receipt, day, entry, batch, in_convert, name,
                           // subno, clsno, dw_no, size
    double num[9];         // seq, out_qty, out_price, out_sum, in_price, dx, al, tax, price
    std::string extent;
    // A std::string cannot tell NULL from an empty text, so these flags remember which dates were
    // NULL and have to be written back as NULL.
    bool has_valid = false, has_acc = false;
    std::string valid, acc;
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // One transaction spans the read and the writes. Without it SQLite would commit each INSERT on
    // its own, 100,001 commits for the master and its lines, and the save time would mostly
    // measure those.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, kBatchQuery, -1, &read, nullptr);
    sqlite3_bind_text(read, 1, "DB01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 3, "2025-12-31", -1, SQLITE_STATIC);
    // The branch is a LIKE prefix: "01%" matches branch 01 and any code starting with it.
    sqlite3_bind_text(read, 4, "01%", -1, SQLITE_STATIC);
    std::vector<Batch> batches;
    double total = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      Batch b;
      // Zero-based column positions in kBatchQuery, listed in slot order: text[5] is column 9,
      // c_batch_no, and num[4] is column 13, c_in_price. Together with extent and the two dates,
      // all 24 columns are read.
      const int texts[12] = {1, 2, 3, 4, 5, 9, 10, 16, 17, 18, 19, 20};
      const int nums[9] = {0, 6, 7, 8, 13, 14, 15, 22, 23};
      for (int k = 0; k < 12; ++k) b.text[k] = column_text(read, texts[k]);
      for (int k = 0; k < 9; ++k) b.num[k] = sqlite3_column_double(read, nums[k]);
      b.extent = column_text(read, 21);
      // The type is asked before the text is fetched, since SQLite leaves the column type
      // undefined after a conversion.
      b.has_acc = sqlite3_column_type(read, 11) != SQLITE_NULL;
      b.acc = column_text(read, 11);
      b.has_valid = sqlite3_column_type(read, 12) != SQLITE_NULL;
      b.valid = column_text(read, 12);
      // Adds up the quantity left to settle. The seeded batches leave 5, 4 or 3 of five, which
      // makes 400,000 over all 100,000.
      total += b.num[5] - b.num[6];
      batches.push_back(std::move(b));
    }
    sqlite3_finalize(read);
    state.counters["generate_ms"] = ms_since(t0);

    const auto t1 = Clock::now();
    const char* bill = "DX012612140001";
    // Counts the statements that did not finish with SQLITE_DONE. The run goes on after a failure,
    // and the count is handed to finish_raw_save.
    long failed = 0;
    sqlite3_stmt* master = nullptr;
    sqlite3_prepare_v2(db, kMasterInsert, -1, &master, nullptr);
    // Pairs of parameter number and text. The numbers missing here, apart from 18 and 25 bound
    // below, stay unbound, which SQLite stores as NULL.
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
    // Prepared once and reused for every line, so parsing the SQL is paid for only once.
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, kLineInsert, -1, &write, nullptr);
    for (const Batch& b : batches) {
      sqlite3_bind_text(write, 1, bill, -1, SQLITE_STATIC);
      sqlite3_bind_double(write, 2, b.num[0]);
      bind_text(write, 3, b.text[0]);
      bind_text(write, 4, b.text[1]);
      bind_text(write, 5, b.text[2]);
      // Keeps only the day, so "2025-03-05 00:00:00" is stored as "2025-03-05"; std::min keeps the
      // length inside a shorter text.
      sqlite3_bind_text(write, 6, b.text[3].data(),
                        static_cast<int>(std::min<size_t>(b.text[3].size(), 10)), SQLITE_STATIC);
      bind_text(write, 7, b.text[4]);
      sqlite3_bind_double(write, 8, b.num[1]);
      sqlite3_bind_double(write, 9, b.num[2]);
      sqlite3_bind_double(write, 10, b.num[3]);
      bind_text(write, 11, b.text[5]);
      // The NULL branch is needed because sqlite3_reset keeps the bindings: without it a line with
      // no date would take over the date of the line before.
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
      // c_cur_qty is what is left to settle: five with one already settled gives 4.
      sqlite3_bind_double(write, 18, b.num[5] - b.num[6]);
      sqlite3_bind_null(write, 19);
      sqlite3_bind_double(write, 20, b.num[7]);
      for (int k = 21; k <= 27; ++k) sqlite3_bind_null(write, k);
      if (sqlite3_step(write) != SQLITE_DONE) ++failed;
      // A stepped statement must be reset before it accepts new bindings for the next line.
      sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    // Takes t1 so that the save phase runs from before the master was prepared, and gets the
    // deletes that empty both bill tables, which would otherwise keep this run's rows under the
    // fixed bill number.
    finish_raw_save(state, db, failed, t1, batches.size(),
                    "delete from t_finance_recpay_dx_detail_v6; delete from "
                    "t_finance_recpay_dx_master");
  }
  sqlite3_close(db);
}
BENCHMARK(BM_BatchLinesAndSave_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SalesLines_Window(benchmark::State& state) {
  database();
  for (auto _ : state) {
    // Opening the session and window is kept off the clock; only the ue_generate event is timed.
    state.PauseTiming();
    auto s = std::make_unique<Session>(true);
    state.ResumeTiming();
    s->window->trigger_event("ue_generate");
    state.PauseTiming();
    // Read before the session is reset, since the window goes with it.
    state.counters["lines"] = static_cast<double>(s->window->dw_2().dw().rowcount());
    // Destroys the session while the clock is stopped, so closing the window and clearing the
    // tables is not measured.
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SalesLines_Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sales read and one product look-up per sales row, as the window runs
// them, with the line values kept.
void BM_SalesLines_RawSqlite(benchmark::State& state) {
  sqlite3* db = open_raw_connection(database().path());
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
    // The look-up stays prepared beside the open sales read; two statements on one connection can
    // be stepped in turn.
    sqlite3_prepare_v2(db, kProductQuery, -1, &product, nullptr);
    std::vector<Line> lines;
    double tax = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      Line l;
      l.entry = column_text(read, 0);
      l.day = column_text(read, 1).substr(0, 10);
      l.branch = column_text(read, 2);
      // Both sales channels count together, in quantity here and in amount below. SQLite gives 0
      // for a NULL number, so one missing side does not spoil the sum.
      l.qty = sqlite3_column_double(read, 3) + sqlite3_column_double(read, 4);
      l.sum = sqlite3_column_double(read, 5) + sqlite3_column_double(read, 6);
      l.price = sqlite3_column_double(read, 7);
      l.amount = l.qty * l.price;
      bind_text(product, 1, l.entry);
      // Stays 0 when the product is not found: the line is still kept, with empty names, and adds
      // nothing to the tax.
      double rate = 0;
      if (sqlite3_step(product) == SQLITE_ROW) {
        l.name = column_text(product, 0);
        l.subno = column_text(product, 1);
        rate = sqlite3_column_double(product, 2);
      }
      // Ends the look-up before the next row binds its code; `l` is moved away only after this.
      sqlite3_reset(product);
      // The amount includes the tax, so the tax is taken out of it: 117 at a rate of 0.17 gives
      // 117 * 0.17 / 1.17 = 17.
      tax += l.amount * rate / (1 + rate);
      lines.push_back(std::move(l));
    }
    sqlite3_finalize(read);
    sqlite3_finalize(product);
    // The total is not used otherwise, and the compiler could drop its calculation and make the
    // loop look cheaper.
    benchmark::DoNotOptimize(tax);
    state.counters["lines"] = static_cast<double>(lines.size());
  }
  // SQLite refuses to close a connection with unfinalized statements, so both are finalized inside
  // the loop.
  sqlite3_close(db);
}
BENCHMARK(BM_SalesLines_RawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
