// bench_ratios rows of the consignment, deduction-rate, joint-operation and
// lease bills: each bill window driven as a user drives it (the header
// typed, the lines generated, the bill saved and approved) against the same
// work through SQLite alone.
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "finance/bench/consignment_bench.h"
#include "finance/bench/daily_sum_bench.h"
#include "finance/bench/ratio_path.h"
#include "finance/bench/saved_rows.h"
#include "finance/bench/stock_flow_bench.h"
#include "finance/bill/bill_ancestor.h"
#include "finance/bill/cells.h"
#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/consignment_record.h"
#include "finance/settlement/deduction/deduction_record.h"
#include "finance/settlement/deduction/w_finance_bill_kldx.h"
#include "finance/settlement/joint/joint_record.h"
#include "finance/settlement/joint/w_finance_bill_ly.h"
#include "finance/settlement/joint/w_finance_bill_ly_old.h"
#include "finance/settlement/lease/lease_record.h"
#include "finance/settlement/lease/w_finance_bill_zl.h"

namespace fin::bench {

namespace {

namespace sql = fin::host::sql;
namespace dw = fin::host::dw;
namespace data = fin::bench::bills;
namespace raw = fin::bench::bills;

// A bill window and what its run needs.
struct BillRun {
  const char* window;
  void (*install)(host::Runtime&);
  // Edits go to header row 1 in this order, so the order is part of the run: the dx bill types its
  // end date before the supplier, the dx_v6 bill after it.
  std::vector<std::pair<const char*, const char*>> typed;  // header column and text, in turn
  std::vector<std::string> saved;                          // the tables the bill is saved in
  const char* total;  // the header column whose amount the raw side adds up too
  // A factory rather than a finished bill, because a BillRun is copied for each database size and
  // a unique_ptr cannot be copied.
  std::function<std::unique_ptr<raw::RawBill>()> make_raw;
  const char* setting = nullptr;  // a system variable set to "1" before the window opens
};

// A bill window on its volume database: the header typed (untimed), then
// the phases generate (ue_generate), save (ue_save) and approve
// (ue_approve, "yes" to its question). The raw side must find as many lines
// and the same total.
class SettlementBill : public Path {
 public:
  // The windows are installed and the setting is stored before project() opens a window. The raw
  // connection and raw bill are made once here and serve each later raw() call.
  SettlementBill(bench::BenchDatabase db, BillRun run)
      : m_db(std::move(db)),
        m_run(std::move(run)),
        m_session(m_db.path(), {"0012", "01", true}),
        m_written(written(m_run.saved)),
        m_check(m_written) {
    m_run.install(m_session.runtime());
    if (m_run.setting != nullptr) {
      // Committed at once, since SQLite shows uncommitted rows to no other connection and an open
      // write would keep the raw one from writing. The row's table is not in m_written, so the
      // clears between runs do not name it.
      m_session.tx().execute(
          "insert into t_system_setup (c_system_var_id, c_system_var_value) values (:id, '1')",
          {sql::SqlValue::text(m_run.setting)});
      m_session.tx().commit();
    }
    m_raw = bench::open_raw_connection(m_db.path());
    m_raw_bill = m_run.make_raw();
  }
  // Runs before the members go, so the raw bill outlives its connection. A raw bill that held a
  // Stmt of its own between runs would make sqlite3_close refuse; statements from kept_raw are
  // finalized first.
  ~SettlementBill() override { bench::close_raw_connection(m_raw); }

  // Returns the milliseconds of the three phases and leaves the line count and total in m_lines
  // and m_total. raw() compares against them, so this has to run first.
  std::vector<double> project() override {
    auto& w = m_session.open<fin::bill::BillAncestor>(m_run.window);
    for (const auto& [column, text] : m_run.typed) w.dw_1().edit(1, column, text);
    auto t = Clock::now();
    w.trigger_event("ue_generate");
    const double generate = ms_since(t);
    // Read with the clock stopped, so counting the lines adds to neither generate nor save.
    m_lines = static_cast<long>(w.dw_2().dw().rowcount());
    t = Clock::now();
    w.trigger_event("ue_save");
    const double save = ms_since(t);
    // An amount that is absent counts as 0.
    m_total =
        fin::bill::amount_at(w.dw_1().dw(), 1, m_run.total).value_or(dw::CellDecimal()).to_double();
    // Queued ahead of the event because the question comes up while ue_approve is still running.
    m_session.services().queue_answer("yes");
    t = Clock::now();
    w.trigger_event("ue_approve");
    const double approve = ms_since(t);
    // Taken into a bool while the window is open; the throw waits until after the close, so a
    // refused approval leaves no window behind.
    const bool approved = w.dw_1().string_at(1, "c_approve_tag") == "1";
    m_session.runtime().close(w);
    if (!approved) throw std::runtime_error(std::string(m_run.window) + ": bill not approved");
    return {generate, save, approve};
  }
  // The check comes before the clear, because it looks at the bill in the tables that are then
  // cleared.
  void after_project() override {
    m_check.window_done(m_raw);
    m_session.clear(m_written);
  }
  // Failures are summed over the phases and looked at only after the last clock reading, so the
  // error handling is not timed. Needs the results of a project() run on the same data.
  std::vector<double> raw() override {
    auto t = Clock::now();
    long failed = m_raw_bill->generate(m_raw);
    const double generate = ms_since(t);
    t = Clock::now();
    failed += m_raw_bill->save(m_raw);
    const double save = ms_since(t);
    t = Clock::now();
    failed += m_raw_bill->approve(m_raw);
    const double approve = ms_since(t);
    if (failed > 0)
      throw std::runtime_error(std::string(m_run.window) + " raw side: " + sqlite3_errmsg(m_raw));
    const raw::Outcome o = m_raw_bill->outcome();
    // Line counts must agree exactly, totals to half a cent: 3168.004 against 3168.00 passes,
    // 3168.01 throws.
    if (o.lines != m_lines || std::abs(o.total - m_total) > 0.005) {
      throw std::runtime_error(std::string(m_run.window) + ": the window made " +
                               std::to_string(m_lines) + " lines of " + std::to_string(m_total) +
                               ", the raw side " + std::to_string(o.lines) + " of " +
                               std::to_string(o.total));
    }
    return {generate, save, approve};
  }
  void after_raw() override {
    m_check.raw_done(m_raw, m_run.window);
    raw::clear(m_raw, m_written);
  }

 private:
  // The tables a bill's save writes: its own, the number counters and the
  // operation log.
  static std::vector<std::string> written(std::vector<std::string> tables) {
    tables.insert(tables.end(), {"t_system_sheetno", "t_system_oper_log"});
    return tables;
  }

  // Members are initialized in this order: m_session opens the path of m_db, m_written is built
  // from m_run, and m_check from m_written. Moving one above its source would read it before it
  // exists.
  bench::BenchDatabase m_db;
  BillRun m_run;
  bench::BenchSession m_session;
  std::vector<std::string> m_written;
  SavedCheck m_check;
  sqlite3* m_raw = nullptr;
  std::unique_ptr<raw::RawBill> m_raw_bill;
  // Both are set by project() and read by raw().
  long m_lines = 0;
  double m_total = 0;
};

}  // namespace

// Adds one row for each bill and data shape. Nothing is built here: a row holds a factory that
// makes the database and the SettlementBill when it is called with a size.
void add_settlement_rows(std::vector<RatioRow>& table) {
  namespace w = fin::settlement;
  // Rows a bill: `rows` in its name say what the rows of its data are.
  const auto bill = [&table](const char* name, bench::BenchDatabase (*make_db)(long), BillRun run) {
    // make_db and run are captured by value because the row outlives this call; the table is
    // captured by reference, being used only during it.
    table.push_back(
        {name,
         [make_db, run](long n) { return std::make_unique<SettlementBill>(make_db(n), run); },
         {"generate", "save", "approve"}});
  };
  // The second count follows n up to 5000 and then stays: n = 2000 gives 2000, n = 400000 gives
  // 5000. These lambdas capture nothing, which lets them convert to the plain function pointer
  // that bill takes.
  const auto batches = [](long n) { return data::consignment_db(n, std::min(n, 5000L), 0); };
  const auto sales = [](long n) { return data::consignment_db(0, 0, n); };
  // The code given here has to match the supplier typed in the bill's header below, as with LB01
  // for ly.
  const auto kldx = [](long n) { return data::stock_flow_db("KB01", "F", n); };
  const auto ly = [](long n) { return data::stock_flow_db("LB01", "C", n); };
  const std::pair<const char*, const char*> start{"c_start_date", "2025-01-01"};
  const std::pair<const char*, const char*> end{"c_end_date", "2025-12-31"};

  bill("consignment bill (dx_v6), rows = open batches:", batches,
       {"w_finance_bill_dx_v6",
        &w::register_consignment_windows,
        {{"c_supplier_no", "DB01"}, end},
        {"t_finance_recpay_dx_detail_v6", "t_finance_recpay_dx_master"},
        "c_sub_sum",
        [] { return std::make_unique<raw::RawDxBatches>(); }});
  bill("consignment bill (dx), rows = open batches:", batches,
       {"w_finance_bill_dx",
        &w::register_consignment_windows,
        {end, {"c_supplier_no", "DB01"}},
        {"t_finance_recpay_dx_detail", "t_finance_recpay_dx_master"},
        "c_sub_sum",
        [] { return std::make_unique<raw::RawDxOldBatches>(); }});
  // Same window as the first row, but with the setting at "1" the lines come from daily sales and
  // are saved in the v4 detail table.
  bill("consignment bill (dx_v6), rows = daily sales:", sales,
       {"w_finance_bill_dx_v6",
        &w::register_consignment_windows,
        {{"c_supplier_no", "DB01"}, end},
        {"t_finance_recpay_dx_detail_v4", "t_finance_recpay_dx_master"},
        "c_sub_sum",
        [] { return std::make_unique<raw::RawDxSales>(); },
        "sys_dx_account_mode"});
  bill("deduction-rate bill (kldx), rows = stock-flow sales:", kldx,
       {"w_finance_bill_kldx",
        &w::register_deduction_window,
        {{"c_supplier_no", "KB01"}, start, end},
        {"t_finance_recpay_kldx_detail", "t_finance_recpay_kldx_master"},
        "c_sum_amount",
        [] { return std::make_unique<raw::RawStockFlow>(raw::kldx_kind()); }});
  // Shares RawStockFlow with the deduction-rate bill; only the kind passed to it differs.
  bill("joint-operation bill (ly), rows = stock-flow sales:", ly,
       {"w_finance_bill_ly",
        &w::register_joint_window,
        {{"c_supplier_no", "LB01"}, start, end},
        {"t_finance_recpay_ly_detail", "t_finance_recpay_ly_master"},
        "c_sum_amount",
        [] { return std::make_unique<raw::RawStockFlow>(raw::ly_kind()); }});
  // Saves in the same two tables as the ly bill, though its window, data and raw side are
  // different.
  bill("joint-operation bill (ly_old), rows = daily sums:", &data::joint_daily_db,
       {"w_finance_bill_ly_old",
        &w::register_joint_old_window,
        {{"c_supplier_no", "JB01"}, start, end},
        {"t_finance_recpay_ly_detail", "t_finance_recpay_ly_master"},
        "c_sum_amount",
        [] { return std::make_unique<raw::RawJointDaily>(); }});
  // Keyed by counter instead of supplier, and its total is read from c_sale_amount.
  bill("lease bill (zl), rows = daily sums:", &data::lease_db,
       {"w_finance_bill_zl",
        &w::register_lease_window,
        {{"c_counter_id", "ZB01"}, start, end},
        {"t_finance_recpay_zl_detail", "t_finance_recpay_zl_master"},
        "c_sale_amount",
        [] { return std::make_unique<raw::RawLease>(); }});
}

}  // namespace fin::bench
