// The project against SQLite alone, path by path. For each path: the
// project's time, the time of the same work through SQLite alone (prepared
// statements, one transaction, the rows read kept and what the window adds
// up added up), each side's best (in processor time, see Clock) and their
// ratio: the median of the ratios of five to eleven interleaved pairs of
// runs (see best_of_runs); beside them the
// project's time at a quarter of the rows and how much it grew, and the
// memory the path took (see print_memory()). Two lines after the table say
// how the paths whose cost once grew faster than their data grow now.
//
//   bench_ratios [rows] [word…]    (rows: default 100000; "--once": one pair
//                                  of runs a path, for counting instructions;
//                                  other arguments "--…" are ignored)
//
// With words, only the paths whose name holds one of them are measured, and
// the growth lines are left out unless one of the words is "growth".
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/cash_flow_bench.h"
#include "finance/bench/purchase_bench.h"
#include "finance/bench/ratio_path.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/bench/saved_rows.h"
#include "finance/cash/analysis/w_finance_cash_summary.h"
#include "finance/cash/cash_record.h"
#include "finance/host/dw/bench/bench_table.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/sqlca_port.h"
#include "finance/settlement/purchase/purchase_record.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"

namespace {

namespace host = fin::host;
namespace bench = fin::bench;
namespace sql = fin::host::sql;
namespace dw = fin::host::dw;
namespace cp = fin::bench::cp_bench;
namespace flow = fin::bench::flow_bench;

using fin::bench::Best;
using fin::bench::best_of_runs;
using fin::bench::Clock;
using fin::bench::ms_since;
using fin::bench::Path;
using fin::bench::RatioRow;

// ---------------------------------------------------------------- DataWindow

class RetrieveDataWindow : public Path {
 public:
  explicit RetrieveDataWindow(long rows) : m_table("ratio-retrieve.db", rows), m_port(m_table.tx) {
    dw::bench::register_detail_layout();
    m_dw.set_dataobject("d_bench_detail");
    m_dw.settransobject(&m_port);
    m_raw = bench::open_raw_connection(m_table.path);
  }
  ~RetrieveDataWindow() override { bench::close_raw_connection(m_raw); }
  std::vector<double> project() override {
    const auto t = Clock::now();
    if (m_dw.retrieve() < 0) throw std::runtime_error("retrieve failed");
    return {ms_since(t)};
  }
  std::vector<double> raw() override {
    const auto t = Clock::now();
    sqlite3_exec(m_raw, "BEGIN", nullptr, nullptr, nullptr);
    if (dw::bench::raw_retrieve(m_raw, m_rows) > 0)
      throw std::runtime_error("retrieve: a text did not fit");
    const size_t n = m_rows.size();
    sqlite3_exec(m_raw, "COMMIT", nullptr, nullptr, nullptr);
    if (n != static_cast<size_t>(m_dw.rowcount())) throw std::runtime_error("rows missing");
    return {ms_since(t)};
  }

 private:
  dw::bench::BenchTable m_table;
  dw::SqlcaPort m_port;
  dw::DataStore m_dw;
  sqlite3* m_raw = nullptr;
  std::vector<dw::bench::RawRow> m_rows;
};

class UpdateDataWindow : public Path {
 public:
  explicit UpdateDataWindow(long rows) : m_rows(rows), m_table("ratio-update.db", 0) {
    dw::bench::register_detail_layout();
    m_port = std::make_unique<dw::SqlcaPort>(m_table.tx);
    m_raw = bench::open_raw_connection(m_table.path);
  }
  ~UpdateDataWindow() override { bench::close_raw_connection(m_raw); }
  std::vector<double> project() override {
    dw::DataStore d("d_bench_detail");
    d.settransobject(m_port.get());
    for (long i = 0; i < m_rows; ++i) {
      const int64_t r = d.insertrow(0);
      for (int c = 2; c <= 8; ++c) d.set_item(r, c, dw::Item("text"));
      for (int c = 9; c <= 15; ++c) d.set_item(r, c, dw::Item(dw::CellDecimal::from_int(i)));
      d.set_item(r, 16, dw::Item("2009-10-01"));
      d.set_item(r, 17, dw::Item(static_cast<int64_t>(i)));
    }
    const auto t = Clock::now();
    if (d.update() != 1 || m_table.tx.commit() != 0) throw std::runtime_error("update failed");
    const double ms = ms_since(t);
    m_table.tx.execute("DELETE FROM t_bench");
    m_table.tx.commit();
    return {ms};
  }
  std::vector<double> raw() override {
    // The rows made in the run, as the window's are, untimed.
    std::vector<dw::bench::RawRow> rows = dw::bench::raw_rows(m_rows);
    const auto t = Clock::now();
    dw::bench::raw_insert(m_raw, rows);
    const double ms = ms_since(t);
    sqlite3_exec(m_raw, "DELETE FROM t_bench", nullptr, nullptr, nullptr);
    return {ms};
  }

 private:
  long m_rows;
  dw::bench::BenchTable m_table;
  std::unique_ptr<dw::SqlcaPort> m_port;
  sqlite3* m_raw = nullptr;
};

// ---------------------------------------------------------------- purchase bill

// The purchase bill of a supplier with `items` open items: its lines
// generated, the line of row k paid its due when k % `paid_every` is 0, the
// bill saved and approved. Phases: generate, save, approve.
//
// With `write_back`, the approval starts on a database file holding every
// earlier commit and its time includes writing its own commit back into the
// file. Without it, that write-back falls on whichever commit finds the
// write-ahead log past SQLite's threshold: in the approval of a large bill,
// on a later commit after a small one.
class PurchaseBill : public Path {
 public:
  PurchaseBill(long items, long paid_every, bool write_back = false)
      : PurchaseBill(std::optional<bench::BenchDatabase>(cp::make_db(items)), "", items, paid_every,
                     write_back) {}
  // The bill over a database of `items` items another keeps (a growth
  // line's, opened anew for each of its runs).
  PurchaseBill(const std::string& path, long items, long paid_every, bool write_back)
      : PurchaseBill(std::nullopt, path, items, paid_every, write_back) {}
  ~PurchaseBill() override { bench::close_raw_connection(m_raw); }

  std::vector<double> project() override {
    auto& w = m_session.open<fin::settlement::w_finance_bill_cp>("w_finance_bill_cp");
    auto t = Clock::now();
    w.dw_1().edit(1, "c_supplier_no", "B001");
    const double generate = ms_since(t);
    auto& lines = w.dw_2().dw();
    if (lines.rowcount() != m_items) throw std::runtime_error("lines missing");
    const int paid = lines.layout()->column_index("c_bill_sum") + 1;
    const int due = lines.layout()->column_index("c_should_sum") + 1;
    for (int64_t r = 1; r <= lines.rowcount(); ++r)
      lines.set_item(r, paid, (r - 1) % m_paid_every == 0 ? lines.item(r, due) : dw::Item(0));
    t = Clock::now();
    w.trigger_event("ue_save");
    const double save = ms_since(t);
    m_session.services().queue_answer("yes");
    write_back();
    t = Clock::now();
    w.trigger_event("ue_approve");
    write_back();
    const double approve = ms_since(t);
    if (lines.rowcount() != (m_items + m_paid_every - 1) / m_paid_every)
      throw std::runtime_error("approval left the wrong lines");
    m_session.runtime().close(w);
    return {generate, save, approve};
  }
  void after_project() override {
    m_check.window_done(m_raw);
    m_session.clear(kSaved);
  }
  std::vector<double> raw() override {
    auto t = Clock::now();
    double total = 0;
    std::vector<cp::LedgerRow>& rows = m_rows;
    long failed = cp::raw_generate(m_raw, total, rows);
    const double generate = ms_since(t);
    const size_t unpaid = cp::pay_every(rows, m_paid_every);
    t = Clock::now();
    failed += cp::raw_save(m_raw, rows, total);
    const double save = ms_since(t);
    write_back();
    t = Clock::now();
    failed += cp::raw_approve(m_raw, rows, unpaid);
    write_back();
    const double approve = ms_since(t);
    if (failed > 0 || static_cast<long>(rows.size()) != (m_items + m_paid_every - 1) / m_paid_every)
      throw std::runtime_error(std::string("raw purchase bill: ") + sqlite3_errmsg(m_raw));
    return {generate, save, approve};
  }
  void after_raw() override {
    m_check.raw_done(m_raw, "purchase bill");
    cp::raw_clear(m_raw);
  }

 private:
  // Copies the committed pages of the write-ahead log into the file.
  void write_back() {
    if (m_write_back && sqlite3_exec(m_raw, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr,
                                     nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("checkpoint: ") + sqlite3_errmsg(m_raw));
  }

  inline static const std::vector<std::string> kSaved = {"t_finance_recpay_detail",
                                                         "t_finance_recpay_gx_master",
                                                         "t_system_sheetno", "t_system_oper_log"};

  PurchaseBill(std::optional<bench::BenchDatabase> db, const std::string& path, long items,
               long paid_every, bool write_back)
      : m_items(items),
        m_paid_every(paid_every),
        m_write_back(write_back),
        m_db(std::move(db)),
        m_path(m_db ? m_db->path() : path),
        m_session(m_path, {"0012", "01", true}) {
    fin::settlement::register_purchase_window(m_session.runtime());
    m_raw = bench::open_raw_connection(m_path);
  }

  long m_items;
  long m_paid_every;
  bool m_write_back;
  fin::bench::SavedCheck m_check{kSaved};
  std::optional<bench::BenchDatabase> m_db;  // none over a database another keeps
  std::string m_path;
  bench::BenchSession m_session;
  sqlite3* m_raw = nullptr;
  std::vector<cp::LedgerRow> m_rows;  // the raw side's rows, their storage kept between runs
};

// A stored purchase bill of `items` lines, each paying its due, reopened;
// every line's payment changed to one less than its due, and the bill
// saved: the header's total and every line written, each found by its key
// and the values it was read with. One phase: the save. After each side's
// save the bill is put back as it was stored (untimed), so that both sides
// change the same rows from the same values.
class StoredBillSave : public Path {
 public:
  explicit StoredBillSave(long items)
      : m_items(items), m_db(cp::make_db(items)), m_session(m_db.path(), {"0012", "01", true}) {
    fin::settlement::register_purchase_window(m_session.runtime());
    auto& w = m_session.open<fin::settlement::w_finance_bill_cp>("w_finance_bill_cp");
    w.dw_1().edit(1, "c_supplier_no", cp::kSupplier);
    auto& lines = w.dw_2().dw();
    const int paid = lines.layout()->column_index("c_bill_sum") + 1;
    const int due = lines.layout()->column_index("c_should_sum") + 1;
    for (int64_t r = 1; r <= lines.rowcount(); ++r) lines.set_item(r, paid, lines.item(r, due));
    w.trigger_event("ue_save");
    const bool stored = lines.rowcount() == m_items && lines.modifiedcount() == 0;
    m_session.runtime().close(w);
    m_session.clear({"t_system_oper_log"});
    if (!stored) throw std::runtime_error("stored bill: the bill was not stored");
    m_raw = bench::open_raw_connection(m_db.path());
    if (!bench::exec(m_raw,
                     "create temp table kept_detail as select * from t_finance_recpay_detail; "
                     "create temp table kept_master as select * from t_finance_recpay_gx_master"))
      throw std::runtime_error(std::string("stored bill: ") + sqlite3_errmsg(m_raw));
  }
  ~StoredBillSave() override { bench::close_raw_connection(m_raw); }

  std::vector<double> project() override {
    auto& w = m_session.open<fin::settlement::w_finance_bill_cp>("w_finance_bill_cp", cp::kBill);
    auto& lines = w.dw_2().dw();
    if (lines.rowcount() != m_items) throw std::runtime_error("stored bill: lines missing");
    const int paid = lines.layout()->column_index("c_bill_sum") + 1;
    const int due = lines.layout()->column_index("c_should_sum") + 1;
    const dw::CellDecimal one = dw::CellDecimal::from_int(1);
    for (int64_t r = 1; r <= lines.rowcount(); ++r)
      lines.set_item(r, paid, dw::Item(lines.item(r, due).dec() - one));
    const auto t = Clock::now();
    w.trigger_event("ue_save");
    const double save = ms_since(t);
    const bool saved = lines.modifiedcount() == 0 && w.dw_1().dw().modifiedcount() == 0;
    m_session.runtime().close(w);
    if (!saved) throw std::runtime_error("stored bill: the save failed");
    return {save};
  }
  void after_project() override {
    m_check.window_done(m_raw);
    put_back();
  }
  std::vector<double> raw() override {
    long failed = cp::raw_read_bill(m_raw, m_bill);
    const auto t = Clock::now();
    failed += cp::raw_resave(m_raw, m_bill, [](const cp::StoredLine& l) { return l.should - 1; });
    const double save = ms_since(t);
    if (failed > 0 || static_cast<long>(m_bill.lines.size()) != m_items)
      throw std::runtime_error(std::string("raw stored bill: ") + sqlite3_errmsg(m_raw));
    return {save};
  }
  void after_raw() override {
    m_check.raw_done(m_raw, "stored bill");
    put_back();
  }

 private:
  // The bill as it was stored, and no log entry.
  void put_back() {
    m_session.clear({"t_system_oper_log"});
    if (!bench::exec(m_raw,
                     "begin; delete from t_finance_recpay_detail; insert into "
                     "t_finance_recpay_detail select * from kept_detail; delete from "
                     "t_finance_recpay_gx_master; insert into t_finance_recpay_gx_master select "
                     "* from kept_master; commit"))
      throw std::runtime_error(std::string("stored bill: ") + sqlite3_errmsg(m_raw));
  }

  long m_items;
  bench::BenchDatabase m_db;
  bench::BenchSession m_session;
  fin::bench::SavedCheck m_check{
      {"t_finance_recpay_detail", "t_finance_recpay_gx_master", "t_system_oper_log"}};
  sqlite3* m_raw = nullptr;
  cp::StoredBill m_bill;  // the raw side's bill, its storage kept between runs
};

// ---------------------------------------------------------------- cash flow

// A query of the account page over `bills` bills on `accounts` listed
// accounts (and a tenth as many of another branch).
class CashFlow : public Path {
 public:
  CashFlow(long bills, long accounts)
      : CashFlow(std::optional<bench::BenchDatabase>(
                     flow::make_db(bills, accounts, std::max(1L, accounts / 10))),
                 "") {}
  // The page over a database another keeps (the growth line's, opened anew
  // for each of its runs).
  explicit CashFlow(const std::string& path) : CashFlow(std::nullopt, path) {}
  ~CashFlow() override { bench::close_raw_connection(m_raw); }
  std::vector<double> project() override {
    const auto t = Clock::now();
    m_window->trigger_event("ue_query");
    const double ms = ms_since(t);
    // What the page shows: its accounts and what flowed in and out of them.
    const dw::DataWindow& page = m_window->dw_1->dw();
    m_accounts = page.rowcount();
    m_in = m_out = dw::CellDecimal();
    for (int64_t r = 1; r <= m_accounts; ++r) {
      m_in = m_in + page.item(r, "c_ai_sum").as_decimal().value_or(dw::CellDecimal());
      m_out = m_out + page.item(r, "c_ao_sum").as_decimal().value_or(dw::CellDecimal());
    }
    return {ms};
  }
  std::vector<double> raw() override {
    const auto t = Clock::now();
    const long failed = flow::raw_account_page(m_raw, m_page);
    const double ms = ms_since(t);
    double in = 0, out = 0;
    for (const flow::AccountFlow& a : m_page) {
      in += a.in;
      out += a.out;
    }
    if (failed > 0 || static_cast<int64_t>(m_page.size()) != m_accounts ||
        dw::CellDecimal::from_double(in) != m_in || dw::CellDecimal::from_double(out) != m_out)
      throw std::runtime_error("cash flow: the raw side's accounts or sums differ from the page's");
    return {ms};
  }

 private:
  CashFlow(std::optional<bench::BenchDatabase> db, const std::string& path)
      : m_db(std::move(db)),
        m_path(m_db ? m_db->path() : path),
        m_session(m_path, {"0012", "01", false}) {
    fin::cash::register_cash_summary_window(m_session.runtime());
    m_window = &m_session.open<fin::cash::w_finance_cash_summary>("w_finance_cash_summary");
    m_window->dw_where->setitem(1, "bdate", *dw::CellDateTime::parse(flow::kFrom));
    m_window->dw_where->setitem(1, "edate", *dw::CellDateTime::parse(flow::kTo));
    m_raw = bench::open_raw_connection(m_path);
  }

  std::optional<bench::BenchDatabase> m_db;  // none over a database another keeps
  std::string m_path;
  bench::BenchSession m_session;
  fin::cash::w_finance_cash_summary* m_window = nullptr;
  sqlite3* m_raw = nullptr;
  int64_t m_accounts = 0;
  dw::CellDecimal m_in, m_out;
  std::vector<flow::AccountFlow> m_page;  // the raw side's page, its storage kept between runs
};

// ---------------------------------------------------------------- the table

// Times under 10 ms (the approvals') with a second decimal, so that the
// ratio of two of them can be read off the times too.
int decimals(double ms) { return ms < 10 ? 2 : 1; }

// The memory a path took at `rows` rows: the rise of the process's resident
// size during one run of each side from a clean start, in bytes a row, the
// project's beside SQLite's side's and as a ratio to it; and what the
// project's last run left resident (after its window closed, for a window
// path), in MB.
void print_memory(const Best& b, long rows) {
  if (b.project_peak == 0 || b.raw_peak == 0) {
    std::printf(" %10s %10s %7s %9s", "-", "-", "-", "-");
    return;
  }
  std::printf(" %10.0f %10.0f %6.2fx %9.1f",
              static_cast<double>(b.project_peak) / static_cast<double>(rows),
              static_cast<double>(b.raw_peak) / static_cast<double>(rows),
              static_cast<double>(b.project_peak) / static_cast<double>(b.raw_peak),
              static_cast<double>(b.project_kept) / (1024.0 * 1024.0));
}

// A line of the table. A phase of `entries` user entries, where the raw
// side has next to nothing to do, gives its cost an entry in place of a
// ratio to nothing. The raw side's growth stands beside the project's: a
// path grows as linearly as it can when it grows as SQLite alone does on
// the same rows.
void print_line(const std::string& path, long rows, double mine, double theirs, double ratio,
                double quarter, double theirs_quarter, long entries, const Best* memory) {
  std::printf("%-40s %9ld %11.*f %11.*f ", path.c_str(), rows, decimals(mine), mine,
              decimals(theirs), theirs);
  if (entries > 0)
    std::printf("%8s", "-");
  else
    std::printf("%7.2fx", ratio);
  std::printf(" %13.*f %8.2fx", decimals(quarter), quarter, mine / quarter);
  if (entries > 0)
    std::printf(" %10s", "-");
  else
    std::printf(" %9.2fx", theirs / theirs_quarter);
  if (memory != nullptr) print_memory(*memory, rows);
  if (entries > 0) std::printf("   %.3f ms an entry (%ld entries)", mine / entries, entries);
  std::printf("\n");
}

// A growth and the bound its path states, flagged where the growth is
// above it.
std::string bounded(double growth, double bound) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2fx the time (at most %gx)%s", growth, bound,
                growth > bound ? "  <-- ABOVE ITS BOUND" : "");
  return text;
}

// How a phase's time grows from a path on small data to one on large: the
// two sizes' runs in pairs, as a path's two sides are paired (see
// best_of_runs), the growth the median of the pairs'. The bench holds one
// session at once, so each run is made anew over its size's database;
// with `warm`, a first run of each, untimed, warms its caches.
struct Growth {
  double small = 0, large = 0, ratio = 0;  // the window's best times, and its growth
  double raw_small = 0, raw_large = 0, raw_ratio = 0;
};
template <class MakeSmall, class MakeLarge>
Growth paired_growth(MakeSmall make_small, MakeLarge make_large, size_t phase, bool warm) {
  std::vector<double> small, large, raw_small, raw_large;
  const auto run = [phase, warm](std::unique_ptr<Path> p, std::vector<double>& mine,
                                 std::vector<double>& theirs) {
    if (warm) {
      p->project();
      p->after_project();
    }
    mine.push_back(p->project()[phase]);
    p->after_project();
    theirs.push_back(p->raw()[phase]);
    p->after_raw();
  };
  for (int k = 0; k < fin::bench::kTimedRuns; ++k) {
    if (k % 2 == 0) run(make_small(), small, raw_small);
    run(make_large(), large, raw_large);
    if (k % 2 == 1) run(make_small(), small, raw_small);
  }
  const auto best = [](const std::vector<double>& t) {
    return *std::min_element(t.begin(), t.end());
  };
  return {best(small),     best(large),     fin::bench::median_ratio(large, small),
          best(raw_small), best(raw_large), fin::bench::median_ratio(raw_large, raw_small)};
}

}  // namespace

int main(int argc, char** argv) {
  const fin::bench::Arguments args = fin::bench::arguments(argc, argv);
  const long rows = args.rows;
  const std::vector<std::string>& words = args.words;
  const long quarter = std::max(1L, rows / 4);

  std::vector<RatioRow> table = {
      {"DataWindow retrieve", [](long n) { return std::make_unique<RetrieveDataWindow>(n); }, {""}},
      {"DataWindow update (insert)",
       [](long n) { return std::make_unique<UpdateDataWindow>(n); },
       {""}},
      {"purchase bill, every line paid:",
       [](long n) { return std::make_unique<PurchaseBill>(n, 1); },
       {"generate", "save", "approve"}},
      {"purchase bill, every 100th line paid:",
       [](long n) { return std::make_unique<PurchaseBill>(n, 100); },
       {"generate", "save", "approve"}},
      {"stored bill, every line changed: save",
       [](long n) { return std::make_unique<StoredBillSave>(n); },
       {""}},
      {"cash-flow analysis, 50 accounts",
       [](long n) { return std::make_unique<CashFlow>(n, 50); },
       {""}},
      {"cash-flow analysis, 800 accounts",
       [](long n) { return std::make_unique<CashFlow>(n, 800); },
       {""}},
      {"cash-flow analysis, 3200 accounts",
       [](long n) { return std::make_unique<CashFlow>(n, 3200); },
       {""}},
  };
  fin::bench::add_settlement_rows(table);
  fin::bench::add_receivables_rows(table);
  std::erase_if(table, [&args](const RatioRow& r) { return !args.wanted(r.name); });
  std::printf("%-40s %9s %11s %11s %8s %13s %9s %10s %10s %10s %7s %9s\n", "path", "rows",
              "project ms", "raw ms", "ratio", "ms at rows/4", "growth", "raw growth", "peak B/row",
              "raw B/row", "of raw", "kept MB");
  try {
    for (const RatioRow& r : table) {
      Best full;
      {
        auto p = r.make(rows);
        full = best_of_runs(*p, true);
      }
      Best small;
      {
        auto p = r.make(quarter);
        small = best_of_runs(*p);
      }
      // A path of several phases has its memory on the line of its name.
      if (r.phases.size() > 1) {
        std::printf("%-40s %9s %11s %11s %8s %13s %9s %10s", r.name.c_str(), "", "", "", "", "", "",
                    "");
        print_memory(full, rows);
        std::printf("\n");
      }
      for (size_t i = 0; i < r.phases.size(); ++i)
        print_line(r.phases.size() > 1 ? "  " + r.phases[i] : r.name, rows, full.project[i],
                   full.raw[i], full.ratio[i], small.project[i], small.raw[i], full.entries[i],
                   r.phases.size() > 1 ? nullptr : &full);
    }

    if (!words.empty() && std::find(words.begin(), words.end(), "growth") == words.end()) return 0;
    // How the paths that once grew with the product of their data grow now.
    std::printf("\ngrowth:\n");
    {
      const long small_bill = std::max(100L, rows / 8);
      const bench::BenchDatabase small_db = cp::make_db(small_bill);
      const bench::BenchDatabase large_db = cp::make_db(small_bill * 8);
      // Each approval's own write-back counted, then as committed. The raw
      // side's growth beside it: the delete of the unpaid lines is the
      // database's own work, whatever the window does.
      for (const bool write_back : {true, false}) {
        const Growth g = paired_growth(
            [&] {
              return std::make_unique<PurchaseBill>(small_db.path(), small_bill, 100, write_back);
            },
            [&] {
              return std::make_unique<PurchaseBill>(large_db.path(), small_bill * 8, 100,
                                                    write_back);
            },
            2, false);
        std::printf(
            "  purchase approval, every 100th line paid, %s: %ld lines %.1f ms, %ld lines "
            "%.1f ms: 8x the lines, %s; raw side %.1f ms, %.1f ms: %.2fx\n",
            write_back ? "its write-back counted" : "as committed", small_bill, g.small,
            small_bill * 8, g.large, bounded(g.ratio, 9).c_str(), g.raw_small, g.raw_large,
            g.raw_ratio);
      }
    }
    {
      const long bills = std::max(1L, rows / 2);
      const bench::BenchDatabase few_db = flow::make_db(bills, 50, 5);
      const bench::BenchDatabase many_db = flow::make_db(bills, 3200, 320);
      const Growth g =
          paired_growth([&] { return std::make_unique<CashFlow>(few_db.path()); },
                        [&] { return std::make_unique<CashFlow>(many_db.path()); }, 0, true);
      std::printf(
          "  cash-flow analysis, %ld bills: 50 accounts %.1f ms, 3200 accounts %.1f ms: 64x "
          "the accounts, %s\n",
          bills, g.small, g.large, bounded(g.ratio, 1.3).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_ratios: %s\n", e.what());
    return 1;
  }
  return 0;
}
