// What the settlement bills' benchmarks beyond the purchase bill share: the
// volume data's year of daily rows and grant, and the raw side's frame (a
// bill's generate, save and approval through SQLite alone, the window's
// statements prepared once, the sums the window adds up added up, the rows
// it writes written) with the steps every bill's raw side takes.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/raw_sqlite.h"

namespace fin::bench::bills {

// A year of daily rows, `rows` of them: the fewest items that fill them
// within 2025 (at least `min_items`), each day listing every item in turn.
struct DailyGrid {
  long items = 1;
  long days = 1;
};
inline DailyGrid daily_grid(long rows, long min_items = 1) {
  DailyGrid g;
  g.items = std::max(min_items, (rows + 364) / 365);
  g.days = std::max(1L, (rows + g.items - 1) / g.items);
  return g;
}

// Operator "0012" may approve every bill.
inline void grant_all(bench::BenchDatabase& d) {
  d.row("t_system_grant", {bench::fixed("c_operation_id", "0012"),
                           bench::fixed("c_bill_name", "ALL"), bench::fixed("c_right", "ALL")});
}

// `rows` daily summaries of 2025 in `d` (the fewest items that fill them,
// coded `prefix` and a number), with the items and the columns `tie` that
// tie them to their counterpart.
inline void daily_summaries(bench::BenchDatabase& d, const char* prefix, long rows,
                            const std::vector<bench::BenchColumn>& tie) {
  const DailyGrid grid = daily_grid(rows);
  const auto items = bench::numbered_texts(prefix, 7, grid.items);
  d.rows("t_base_entry_message", grid.items, bench::items_by_code(items, 0.17));
  auto sales = bench::daily_sales(items, "2025-01-01", grid.days);
  sales.insert(sales.end(), tie.begin(), tie.end());
  d.rows("t_da_jxc_daysum", rows, sales);
}

// The rows a raw side keeps, their storage kept from one run to the next
// (as a window's store keeps its own): each row plain bytes.
template <class Row>
using Rows = std::vector<Row>;

// `day` made the first moment of its date (its first ten characters), as
// the windows write a line's day.
inline void start_of_day(FixedText<19>& day) {
  char text[19];
  const std::string_view date = day.view().substr(0, 10);
  std::memcpy(text, date.data(), date.size());
  std::memcpy(text + date.size(), " 00:00:00", 9);
  day.assign(std::string_view(text, date.size() + 9));
}

// A bill's line on a day's sales of an item: the item, its name and
// sub-number, the day and the branch, each kept in the line.
struct ItemDayLine {
  FixedText<20> entry;
  FixedText<19> day;
  FixedText<6> branch;
  FixedText<60> name;
  FixedText<20> subno;
};

// What a bill's raw side leaves to be compared with its window: the lines
// and the header's total.
struct Outcome {
  long lines = 0;
  double total = 0;
};

// The window's check for another unapproved bill of the supplier in
// `master` (of the kind `kind` where given; with `own`, the bill being saved
// is not counted).
inline void unapproved_check(sqlite3* db, const char* master, const char* supplier,
                             const char* kind = nullptr, const char* own = nullptr) {
  std::string text =
      std::string("select c_bill_no from ") + master + " where c_supplier_no = :sup and ";
  if (kind != nullptr) text += std::string("c_convert_no = '") + kind + "' and ";
  text +=
      "(c_approve_tag <> '1' or c_approve_tag is null) and (c_branch_no = :branch or c_branch_no "
      "= 'ALL')";
  if (own != nullptr) text += " and c_bill_no <> :own";
  text += " limit 1";
  Stmt check(db, text.c_str());
  check.text(1, supplier).text(2, "01");
  if (own != nullptr) check.text(3, own);
  check.run();
}

// The approval: the operator's grant counted, the approval statement (a
// failure unless it approves one bill), the commit. The statements that
// failed.
inline long approve(sqlite3* db, const char* statement) {
  long failed = exec(db, "BEGIN") ? 0 : 1;
  if (!bench::raw_approval_granted(db, "ALL")) ++failed;
  if (!exec(db, statement) || sqlite3_changes(db) != 1) ++failed;
  if (!exec(db, "COMMIT")) ++failed;
  return failed;
}

// Removes what a run saved.
inline void clear(sqlite3* db, const std::vector<std::string>& tables) {
  for (const std::string& t : tables) exec(db, ("delete from " + t).c_str());
}

// A new bill's number `bill` drawn, then its master row inside its
// savepoint; whether both went in.
template <class Bind>
bool insert_master(sqlite3* db, const char* bill, const char* text, Bind bind) {
  if (raw_draw_number(db, bill) > 0) return false;
  exec(db, "SAVEPOINT dw_update");
  Stmt master(db, text);
  bind(master);
  const bool ok = master.run();
  exec(db, "RELEASE dw_update");
  return ok;
}

// A save's lines inside their savepoint, one insert each; the inserts that
// failed.
template <class Lines, class Bind>
long insert_lines(sqlite3* db, const char* text, const Lines& lines, Bind bind) {
  long failed = 0;
  exec(db, "SAVEPOINT dw_update");
  Stmt insert(db, text);
  for (const auto& l : lines) {
    bind(insert, l);
    if (!insert.run()) ++failed;
  }
  exec(db, "RELEASE dw_update");
  return failed;
}

// A bill's raw side: generate reads in a transaction left open for the
// save; save writes and commits; approve approves. Each returns the
// statements that failed.
class RawBill {
 public:
  virtual ~RawBill() = default;
  virtual long generate(sqlite3* db) = 0;
  virtual long save(sqlite3* db) = 0;
  virtual long approve(sqlite3* db) = 0;
  virtual Outcome outcome() const = 0;
};

// The joint-operation bills' tables, both windows' (the current and the
// earlier) statements.
constexpr const char* kLyMaster =
    "INSERT INTO t_finance_recpay_ly_master (c_bill_no, c_supplier_no, c_branch_no, "
    "c_start_date, c_end_date, c_operation_date, c_settle_date, c_work_date, c_valid_date, "
    "c_pay_date, c_operation_id, c_affirm_man, c_approve_tag, c_sum_amount, c_num1, c_num2, "
    "c_taxsum, noc_taxsum, c_withtax_sum, c_get_sum, c_get_sum_sub1, c_sub_sum, c_dct_amount, "
    "c_get_sum_sub2, c_get_sum_sub3) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, "
    ":p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, :p20, :p21, :p22, :p23, :p24, :p25)";
constexpr const char* kLyLine =
    "INSERT INTO t_finance_recpay_ly_detail (c_operation_date, c_entry_no, c_branch_no, "
    "c_sale_qty, c_sale_amount, c_ac_amount, c_supplier_ly_rate, c_supplier_ly_amount, tax, "
    "c_num1, c_num2, c_other1, c_other2, c_bill_no) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, "
    ":p8, :p9, :p10, :p11, :p12, :p13, :p14)";
constexpr const char* kLyApproval =
    "update t_finance_recpay_ly_master set c_approve_tag='1', c_affirm_man='0012', "
    "c_work_date='2026-12-14 10:00:00', c_settle_date='2026-12-14 10:00:00' where c_bill_no = "
    "'LY012612140001' and (c_approve_tag <> '1' or c_approve_tag is null)";

}  // namespace fin::bench::bills
