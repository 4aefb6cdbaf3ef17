// bench_ratios rows of the receipts, fees and the payables inquiry.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/fee_bench.h"
#include "finance/bench/inquiry_bench.h"
#include "finance/bench/ratio_path.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/bench/receipt_bench.h"
#include "finance/bench/saved_rows.h"
#include "finance/fees/fee_bill.h"
#include "finance/fees/fee_record.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/event.h"
#include "finance/inquiry/inquiry_record.h"
#include "finance/inquiry/inquiry_window.h"
#include "finance/receivables/receipt_bill.h"
#include "finance/receivables/receivables_record.h"

namespace fin::bench {

namespace {

namespace sql = fin::host::sql;
namespace dw = fin::host::dw;
namespace rcv = fin::receivables;
namespace rb = fin::bench::receipt_bench;
namespace fb = fin::bench::fee_bench;
namespace ib = fin::bench::inquiry_bench;

// ---------------------------------------------------------------- receipts

// A receipt bill of the counterpart with `items` open items: its lines
// generated from the items, the line of row k paid its unpaid amount when k %
// `paid_every` is 0, the first kEntered of them by the user's own entry (the
// amount typed, or the line ticked), each of which takes the lines' total
// into the header; the bill saved and approved. Phases: generate, the
// entries, save, approve.
constexpr long kEntered = 100;

// project() must run before raw(): the window draws the bill number and works out the total, and
// raw() saves under that number and checks its own total against the window's. The first pair of
// best_of_runs runs the window first, and a later raw-first pair finds both members still set from
// the pair before.
class ReceiptBill : public Path {
 public:
  // m_entered is the number of paid lines, items / paid_every rounded up, capped at kEntered. With
  // paid_every 100, 1,000 items give (1000 + 99) / 100 = 10 entries, and 100,000 items give 1,000,
  // cut to 100. The initializers follow the order of the members, because m_session opens the file
  // m_db has made.
  ReceiptBill(long items, rcv::Ledger ledger, long paid_every)
      : m_items(items),
        m_ledger(ledger),
        m_paid_every(paid_every),
        m_entered(std::min(kEntered, (items + paid_every - 1) / paid_every)),
        m_db(rb::make_db(items, ledger)),
        m_session(m_db.path(), {"0012", "01", true}) {
    rcv::register_receipt_windows(m_session.runtime());
    m_raw = bench::open_raw_connection(m_db.path());
  }
  ~ReceiptBill() override { bench::close_raw_connection(m_raw); }
  // Phase 1 is the entries by hand, so the table shows its cost per entry, and best_of_runs does
  // not wait for its ratio to settle.
  long entries(size_t phase) const override { return phase == 1 ? m_entered : 0; }

  std::vector<double> project() override {
    const bool receivable = m_ledger == rcv::Ledger::receivable;
    auto& w = m_session.open<rcv::w_finance_bill_receipt>(receivable ? "w_finance_bill_rp"
                                                                     : "w_finance_bill_zp");
    // The window is opened before the clock starts, so the generate phase holds only the typing of
    // the counterpart and the lines that it brings in.
    auto t = Clock::now();
    w.dw_1().edit(1, w.variant().counterpart, rb::counterpart(m_ledger));
    const double generate = ms_since(t);
    auto& lines = w.dw_2().dw();
    if (lines.rowcount() != m_items) throw std::runtime_error("receipt: lines missing");
    const int paid = lines.layout()->column_index("c_bill_sum") + 1;
    const int native = lines.layout()->column_index("c_bill_sum_native") + 1;
    // The tick column is tested for > 0 before use, so a layout without it gets the two amounts
    // alone.
    const int ticked = lines.layout()->column_index("c_chr_selected") + 1;
    // The first paid row, counted from 1, that is not entered by hand. With 100,000 items and
    // every 100th paid, the entries take rows 1 to 9901 and this is 10001, leaving 900 rows for
    // the loop below. With 1,000 items it is 1001, past the last row, and the loop does nothing.
    const int64_t first_set = 1 + m_entered * m_paid_every;
    // These lines are set directly on the rows and outside the clock, so that the next phase times
    // only the user's own entries. They come first because each entry takes the lines' total,
    // these included, into the header.
    for (int64_t r = first_set; r <= lines.rowcount(); r += m_paid_every) {
      const dw::Item unpaid = lines.item(r, "not_paid1");
      lines.set_item(r, paid, unpaid);
      lines.set_item(r, native, unpaid);
      if (ticked > 0) lines.set_item(r, ticked, dw::Item(std::string("1")));
    }
    std::vector<std::string> typed;
    // The amounts are turned into text ahead of the clock, so the conversion is not counted as
    // typing.
    for (int64_t r = 1; r < first_set; r += m_paid_every)
      typed.push_back(lines.item(r, "not_paid1").as_decimal()->to_string());
    t = Clock::now();
    for (int64_t k = 0; k < m_entered; ++k) {
      // Entry k falls on row 1, 101, 201 and so on when every 100th line is paid. The raw side
      // counts from 0 and enters k * m_paid_every, the same lines.
      const int64_t r = 1 + k * m_paid_every;
      // The receivable window has the amount typed; the internal one has the box ticked, and the
      // window itself must then fill in the amount.
      if (receivable) {
        w.dw_2().edit(r, "c_bill_sum", typed[static_cast<size_t>(k)]);
      } else {
        w.dw_2().edit(r, "c_chr_selected", "1");
      }
    }
    const double entered = ms_since(t);
    t = Clock::now();
    w.trigger_event("ue_save");
    const double save = ms_since(t);
    if (w.is_sheetno.empty()) throw std::runtime_error("receipt: not saved");
    // Every line is stored, the unpaid ones with nothing paid.
    sql::Row stored{sql::SqlValue()};
    // Counted between the two clocks, so the check adds nothing to the save or the approval.
    m_session.tx().select_into("select count(*) from t_finance_recpay_detail where c_bill_no = :no",
                               {sql::SqlValue::text(w.is_sheetno)}, stored);
    if (stored[0].to_double() != static_cast<double>(m_items))
      throw std::runtime_error("receipt: lines not stored");
    // The answer has to be queued before the event that asks for it, since nobody is there to
    // reply.
    m_session.services().queue_answer("yes");
    t = Clock::now();
    w.trigger_event("ue_approve");
    const double approve = ms_since(t);
    if (!w.bill_approved()) throw std::runtime_error("receipt: not approved");
    m_bill = w.is_sheetno;
    // Read while the window is still open; raw() compares its own total with it.
    m_total = *w.dw_1().dw().item(1, "c_bill_sum").as_decimal();
    // Closed inside the run but after the last clock: the time leaves the closing out, while the
    // memory that measured() reads after the run is what remains without the window.
    m_session.runtime().close(w);
    return {generate, entered, save, approve};
  }
  // The check reads the saved rows through the raw connection, so it has to come before the clear
  // that deletes them.
  void after_project() override {
    m_check.window_done(m_raw);
    m_session.clear(kSaved);
  }
  std::vector<double> raw() override {
    auto t = Clock::now();
    std::vector<rb::OpenItem>& lines = m_lines;
    // Failures are added up over the phases and tested once the last clock has stopped.
    long failed = rb::raw_generate(m_raw, m_ledger, lines);
    const double generate = ms_since(t);
    // The untimed counterpart of the window's directly set lines; it gives the running total to
    // which each raw entry then adds its change.
    double total = rb::raw_settle(lines, m_paid_every, m_entered);
    t = Clock::now();
    for (long k = 0; k < m_entered; ++k)
      total = rb::raw_enter(lines, static_cast<size_t>(k * m_paid_every), total);
    const double entered = ms_since(t);
    t = Clock::now();
    failed += rb::raw_save(m_raw, m_ledger, m_bill, lines, total);
    const double save = ms_since(t);
    t = Clock::now();
    failed += rb::raw_approve(m_raw, m_ledger, m_bill);
    const double approve = ms_since(t);
    if (failed > 0 || static_cast<long>(lines.size()) != m_items)
      throw std::runtime_error(std::string("raw receipt: ") + sqlite3_errmsg(m_raw));
    // The raw total is a double, so it is converted to the window's decimal type before comparing.
    // A difference means the two sides did not pay the same lines.
    if (dw::CellDecimal::from_double(total) != m_total)
      throw std::runtime_error("receipt: the totals differ");
    return {generate, entered, save, approve};
  }
  void after_raw() override {
    m_check.raw_done(m_raw, "receipt");
    rb::raw_clear(m_raw);
  }

 private:
  // One list serves both the comparison and the clearing, so a table added here is compared and
  // emptied alike.
  inline static const std::vector<std::string> kSaved = {"t_finance_recpay_detail",
                                                         "t_finance_recpay_master",
                                                         "t_system_sheetno", "t_system_oper_log"};

  long m_items;
  rcv::Ledger m_ledger;
  long m_paid_every;
  long m_entered;
  bench::BenchDatabase m_db;
  // Declared after m_db so that it is destroyed first, while the database it works on still
  // exists.
  bench::BenchSession m_session;
  sqlite3* m_raw = nullptr;
  std::string m_bill;
  dw::CellDecimal m_total;
  std::vector<rb::OpenItem> m_lines;  // the raw side's lines, their storage kept between runs
  SavedCheck m_check{kSaved};
};

// ---------------------------------------------------------------- fees

// A supplier fee bill of `lines` lines entered (line r: fee item F1 or F2,
// r % 97 + 1), on a database holding lines / 10 stored bills of ten lines:
// the bill saved, opened again by its number, and approved. Phases: save,
// reopen, approve.
class FeeBill : public Path {
 public:
  // Fewer than ten lines would divide to 0 stored bills, so at least one is kept; 1,000 lines give
  // 100 bills of ten.
  explicit FeeBill(long lines)
      : m_lines(lines),
        m_db(fb::make_db(std::max(1L, lines / 10), 10)),
        m_session(m_db.path(), {"0012", "01", true}) {
    fin::fees::register_fee_windows(m_session.runtime());
    m_raw = bench::open_raw_connection(m_db.path());
  }
  ~FeeBill() override { bench::close_raw_connection(m_raw); }

  std::vector<double> project() override {
    using W = fin::fees::w_finance_bill_fee;
    auto& rt = m_session.runtime();
    auto& w = m_session.open<W>("w_finance_bill_fg");
    w.dw_1().edit(1, "c_supplierclient_no", "B001");
    auto& lines = w.dw_2().dw();
    const int code = lines.layout()->column_index("c_charge_no") + 1;
    const int amount = lines.layout()->column_index("c_sub_sum") + 1;
    for (long r = 1; r <= m_lines; ++r) {
      // Rows the new window already has are filled first; one is added only when r passes the
      // last.
      if (r > lines.rowcount()) lines.insertrow(0);
      lines.set_item(r, code, dw::Item(std::string(fb::line_code(r))));
      lines.set_item(r, amount, dw::Item(dw::CellDecimal::from_int(fb::line_amount(r))));
    }
    auto t = Clock::now();
    w.trigger_event("ue_save");
    const double save = ms_since(t);
    m_bill = w.is_sheetno;
    if (m_bill.empty()) throw std::runtime_error("fee bill: not saved");
    // Closed before the clock restarts, so the reopen phase times only the opening. The reference
    // w must not be used after this; the stored bill is reached through again.
    rt.close(w);
    t = Clock::now();
    auto& again = m_session.open<W>("w_finance_bill_fg", m_bill);
    const double reopen = ms_since(t);
    if (again.dw_2().dw().rowcount() != m_lines)
      throw std::runtime_error("fee bill: lines missing");
    m_total = *again.dw_1().dw().item(1, "c_bill_sum").as_decimal();
    m_session.services().queue_answer("yes");
    t = Clock::now();
    again.trigger_event("ue_approve");
    const double approve = ms_since(t);
    if (!again.bill_approved()) throw std::runtime_error("fee bill: not approved");
    rt.close(again);
    return {save, reopen, approve};
  }
  void after_project() override {
    m_check.window_done(m_raw);
    // Deleted by bill number, not by emptying the tables, because the stored bills must still be
    // there for the next run.
    m_session.tx().execute("delete from t_finance_charge_detail where c_bill_no = :no",
                           {sql::SqlValue::text(m_bill)});
    m_session.tx().execute("delete from t_finance_charge_master where c_bill_no = :no",
                           {sql::SqlValue::text(m_bill)});
    // Deletes left in an open transaction would hold SQLite's write lock and keep the raw
    // connection from saving.
    m_session.tx().commit();
    m_session.clear({"t_system_sheetno", "t_system_oper_log"});
  }
  std::vector<double> raw() override {
    auto t = Clock::now();
    long failed = fb::raw_save(m_raw, m_bill, m_lines, m_identities);
    const double save = ms_since(t);
    t = Clock::now();
    const long headers = fb::raw_reopen(m_raw, m_bill, m_read);
    const double reopen = ms_since(t);
    t = Clock::now();
    failed += fb::raw_approve(m_raw, m_bill);
    const double approve = ms_since(t);
    // Summed after the last clock; the total only serves the comparison below.
    double total = 0;
    for (const fb::FeeLine& l : m_read) total += l.amount;
    if (failed > 0 || headers != 1 || static_cast<long>(m_read.size()) != m_lines)
      throw std::runtime_error(std::string("raw fee bill: ") + sqlite3_errmsg(m_raw));
    if (dw::CellDecimal::from_double(total) != m_total)
      throw std::runtime_error("fee bill: the totals differ");
    return {save, reopen, approve};
  }
  void after_raw() override {
    m_check.raw_done(m_raw, "supplier fee bill");
    fb::raw_clear(m_raw, m_bill);
  }

 private:
  // The new bill's rows (the stored bills stay as they are), its number
  // counter and the log.
  inline static const std::vector<std::string> kWritten = {
      "t_finance_charge_master where c_bill_no = 'FG012612140001'",
      "t_finance_charge_detail where c_bill_no = 'FG012612140001'", "t_system_sheetno",
      "t_system_oper_log"};

  long m_lines;
  bench::BenchDatabase m_db;
  bench::BenchSession m_session;
  sqlite3* m_raw = nullptr;
  std::string m_bill;
  dw::CellDecimal m_total;
  // The raw side's identities and lines read, their storage kept between runs.
  std::vector<sqlite3_int64> m_identities;
  std::vector<fb::FeeLine> m_read;
  // The conditions in kWritten name the new bill's number outright, so its rows are compared only
  // if the window draws that same number on each run.
  SavedCheck m_check{kWritten};
};

// ---------------------------------------------------------------- payables inquiry

// A query of a page of the payables inquiry with no party over the period of
// `items` ledger items of 1,000 suppliers and items / 20 settlement bills:
// the history page ("历史往来帐款", every item and bill of the period), or
// the page of open items falling due ("到期帐款") with what stays open per
// supplier and in all, each read as the page shows it.
class PayablesInquiry : public Path {
 public:
  // The window is opened once, switched to its page and given its period here, so a run times the
  // query alone. The runs only read, so nothing has to be put back after them.
  PayablesInquiry(long items, int page)
      : m_page(page), m_db(ib::make_db(items)), m_session(m_db.path(), {"0012", "01", true}) {
    fin::inquiry::register_inquiry_windows(m_session.runtime());
    m_window = &m_session.open<fin::inquiry::InquiryWindow>("w_finance_summary");
    host::EventArgs report{std::to_string(page)};
    m_window->trigger_event_ref("ue_change_report", report);
    m_window->dw_where->setitem(1, "bdate", *dw::CellDateTime::parse(ib::kFrom));
    m_window->dw_where->setitem(1, "edate", *dw::CellDateTime::parse(ib::kTo));
    m_raw = bench::open_raw_connection(m_db.path());
  }
  ~PayablesInquiry() override { bench::close_raw_connection(m_raw); }

  std::vector<double> project() override {
    const auto t = Clock::now();
    m_window->trigger_event("ue_query");
    dw::DataWindow& list = m_window->page_control(m_page)->dw();
    m_rows = list.rowcount();
    if (m_page == 1) {
      // Each supplier's trailer after its last row, then the summary.
      m_groups = 0;
      const int supplier = list.layout()->column_index("c_supplierclient_no") + 1;
      // The supplier of the next row is carried over, so each row's is read once. For suppliers A,
      // A, B the trailer is read at row 2, where the next differs, and at row 3, the last, giving
      // two groups. The rows must stand together by supplier, or one split in two would count
      // twice.
      dw::Item next = m_rows > 0 ? list.item(1, supplier) : dw::Item();
      for (int64_t r = 1; r <= m_rows; ++r) {
        const dw::Item current = next;
        if (r < m_rows) next = list.item(r + 1, supplier);
        if (r == m_rows || !(next == current)) {
          // The value is dropped: reading it is the work being timed, as the page would read it to
          // show it.
          list.item(r, "c_group_not_paid");
          ++m_groups;
        }
      }
      // An empty list or a null sum counts as zero, which matches the raw total's starting value.
      m_total = m_rows > 0
                    ? list.item(1, "c_total_not_paid").as_decimal().value_or(dw::CellDecimal())
                    : dw::CellDecimal();
    }
    return {ms_since(t)};
  }
  std::vector<double> raw() override {
    const auto t = Clock::now();
    size_t rows = 0;
    size_t groups = 0;
    double total = 0;
    long failed = 0;
    if (m_page == 1) {
      failed = ib::raw_due(m_raw, m_due, m_groups_read, total);
      rows = m_due.size();
      groups = m_groups_read.size();
    } else {
      failed = ib::raw_history(m_raw, m_history);
      rows = m_history.size();
    }
    // Taken before the checks, which compare with what the window's last query left in m_rows,
    // m_groups and m_total.
    const double ms = ms_since(t);
    if (failed > 0) throw std::runtime_error("inquiry: a text did not fit its row");
    if (static_cast<int64_t>(rows) != m_rows) throw std::runtime_error("inquiry: rows differ");
    if (m_page == 1 && (static_cast<int64_t>(groups) != m_groups ||
                        dw::CellDecimal::from_double(total) != m_total))
      throw std::runtime_error("inquiry: sums differ");
    return {ms};
  }

 private:
  int m_page;
  bench::BenchDatabase m_db;
  bench::BenchSession m_session;
  // Belongs to the session and stays open for the life of the path.
  fin::inquiry::InquiryWindow* m_window = nullptr;
  sqlite3* m_raw = nullptr;
  int64_t m_rows = 0;
  int64_t m_groups = 0;
  dw::CellDecimal m_total;
  // The raw side's rows and group sums, their storage kept between runs.
  std::vector<ib::DueRow> m_due;
  std::vector<ib::HistoryRow> m_history;
  std::vector<double> m_groups_read;
};

}  // namespace

// The phase names of a row must match, in number and order, the times its path returns. Receipts
// pay every 100th line, so the full 100 entries by hand are reached only from 9,901 items up.
void add_receivables_rows(std::vector<RatioRow>& table) {
  table.push_back(
      {"customer receipt, rows = open items:",
       [](long n) { return std::make_unique<ReceiptBill>(n, rcv::Ledger::receivable, 100); },
       {"generate", "up to 100 lines paid by hand", "save", "approve"}});
  table.push_back(
      {"internal receipt, rows = open items:",
       [](long n) { return std::make_unique<ReceiptBill>(n, rcv::Ledger::internal, 100); },
       {"generate", "up to 100 lines paid by hand", "save", "approve"}});
  table.push_back({"supplier fee bill, rows = lines:",
                   [](long n) { return std::make_unique<FeeBill>(n); },
                   {"save", "reopen", "approve"}});
  // Page 4 takes the history branch of raw(), page 1 below the due one with its sums. The single
  // phase has an empty name, as the row's own name says enough.
  table.push_back({"payables inquiry history, rows = items",
                   [](long n) { return std::make_unique<PayablesInquiry>(n, 4); },
                   {""}});
  table.push_back({"payables inquiry due+sums, rows = items",
                   [](long n) { return std::make_unique<PayablesInquiry>(n, 1); },
                   {""}});
}

}  // namespace fin::bench
