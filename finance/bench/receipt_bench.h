// What the receipt bills' benchmarks share: a customer and a franchise
// branch with N open items each (and as many settled items of another
// counterpart that the reads pass over), and the database work of a receipt
// bill's generate, save and approval through SQLite alone (statements
// prepared once and kept, the transaction's connection settings), every
// fetched column kept in its line.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/receivables/receipt_bill.h"

namespace fin::bench::receipt_bench {

namespace sql = fin::host::sql;
using receivables::kInternalItemsSql;
using receivables::kReceivableItemsSql;
using receivables::Ledger;

// Branch 01 (an own branch) issues every receivable item: customer BC01's
// `items` are open, BC02's as many settled. Franchise branch R1's `items`
// internal items of kind 1 are open, R2's as many settled. Item i (from 1)
// is due 100 + (i % 97) * 1.25.
inline bench::BenchDatabase make_db(long items, Ledger ledger) {
  using namespace sql;
  BenchDatabase d(std::string(ledger == Ledger::receivable ? "rp-" : "zp-") +
                  std::to_string(items));
  d.row("t_base_branch_message",
        {fixed("c_branch_no", "01"), fixed("c_branch_name", "一分店"), fixed("property", "1")});
  d.row("t_base_pay_message",
        {fixed("c_pay_way", "RMB"), fixed("c_pay_name", "人民币"), fixed("rate", 1.0)});
  d.rows("t_system_grant", 2,
         {fixed("c_operation_id", "0012"), cycle("c_bill_name", {"客户结算单", "内部收款单"}),
          fixed("c_right", "2")});
  std::vector<SqlValue> due;
  for (int r = 0; r < 97; ++r) due.push_back(SqlValue::real(100 + r * 1.25));
  if (ledger == Ledger::receivable) {
    d.rows("t_base_suppliercust_message", 2,
           {numbered("c_supplierclient_no", "BC", 2), fixed("c_supplierclient_tag", "C"),
            fixed("c_supplier_name", "批量客户"), fixed("c_settle_branch", "01")});
    d.rows(
        "t_finance_recpay_seq", items,
        {numbered("c_receipt_no", "SO01", 10), fixed("c_supplierclient_no", "BC01"),
         fixed("c_branch_no", "01"), cycle("c_should_sum", due, 1, 1), fixed("c_should_sum2", 0.0),
         fixed("c_already_sum", 0.0), fixed("c_already_sum2", 0.0)});
    d.rows("t_finance_recpay_seq", items,
           {numbered("c_receipt_no", "RI01", 10), fixed("c_supplierclient_no", "BC02"),
            fixed("c_branch_no", "01"), fixed("c_should_sum", 100.0), fixed("c_should_sum2", 0.0),
            fixed("c_already_sum", 100.0), fixed("c_already_sum2", 0.0)});
  } else {
    d.rows("t_base_branch_message", 2,
           {numbered("c_branch_no", "R", 1), fixed("c_branch_name", "加盟店"),
            fixed("property", "0"), fixed("c_trade_type", "2")});
    d.rows("t_finance_internal_seq", items,
           {numbered("c_receipt_no", "DOR1", 10), fixed("c_supplierclient_no", "R1"),
            fixed("c_pay_type", 1), cycle("c_should_sum", due, 1, 1), fixed("c_already_sum", 0.0)});
    d.rows("t_finance_internal_seq", items,
           {numbered("c_receipt_no", "DOR2", 10), fixed("c_supplierclient_no", "R2"),
            fixed("c_pay_type", 1), fixed("c_should_sum", 100.0), fixed("c_already_sum", 100.0)});
  }
  d.commit();
  return d;
}

// The counterpart of each ledger.
inline const char* counterpart(Ledger ledger) {
  return ledger == Ledger::receivable ? "BC01" : "R1";
}

// An open item as the bill's line keeps it, and what the line settles.
struct OpenItem {
  FixedText<14> receipt;
  double should = 0, should2 = 0, already = 0, already2 = 0;
  double paid = 0, paid_native = 0;
  bool settled = false;   // the line was given a payment (its native amount is set)
  sqlite3_int64 seq = 0;  // the stored line's identity
};

// The generation in a transaction left open for the save: the counterpart's
// name and kind read, then its open items kept as lines in `lines` (its
// storage kept from an earlier read, as the window's store keeps its own).
// The reads that failed or found what the window refuses.
inline long raw_generate(sqlite3* db, Ledger ledger, std::vector<OpenItem>& lines) {
  lines.clear();
  exec(db, "BEGIN");
  const bool receivable = ledger == Ledger::receivable;
  const char* code = counterpart(ledger);
  StmtRef name =
      kept(db, receivable ? "select c_supplier_name, c_supplier_address, zip, c_supplier_tel "
                            "from t_base_suppliercust_message where c_supplierclient_no = :code"
                          : "select c_branch_name, address, zip, c_branch_tel from "
                            "t_base_branch_message where c_branch_no = :code");
  StmtRef kind = kept(
      db, receivable ? "select c_supplierclient_tag from t_base_suppliercust_message where "
                       "c_supplierclient_no = :code"
                     : "select c_trade_type from t_base_branch_message where c_branch_no = :code "
                       "and property = '0'");
  const bool named = step_all(name.text(1, code).get()) == 1;
  const bool known = kind.text(1, code).row() && kind.view(0) == (receivable ? "C" : "2");
  kind.reset();
  if (!named || !known) return 1;
  StmtRef read = kept(db, (receivable ? kReceivableItemsSql : kInternalItemsSql).c_str());
  read.text(1, code);
  return read_rows(read, lines, [receivable](const StmtRef& st, OpenItem& i) {
    if (receivable) {
      i.should = st.num(1);
      i.should2 = st.num(2);
      i.already = st.num(3);
      i.already2 = st.num(4);
    } else {
      i.should = st.num(2);
      i.already = st.num(3);
    }
    return i.receipt.assign(st.view(0));
  });
}

// The line of row k settles its unpaid amount when k % `paid_every` is 0,
// but for the first `by_hand` of those, which raw_enter settles; the lines'
// total.
inline double raw_settle(std::vector<OpenItem>& lines, long paid_every, long by_hand) {
  MoneyTotal total;
  const size_t every = static_cast<size_t>(paid_every);
  for (size_t k = 0; k < lines.size(); ++k) {
    OpenItem& i = lines[k];
    const bool paid = k % every == 0 && k >= static_cast<size_t>(by_hand) * every;
    i.paid = paid ? i.should - i.already : 0;
    i.paid_native = i.paid;
    i.settled = paid;
    total += i.paid;
  }
  return total;
}

// The user's entry of line k's payment: the line settles its unpaid amount
// (an amount beyond it would be told), and the header takes the lines'
// total, kept as a running sum (`total`, what the lines paid before), as
// the window keeps its own. The new total; -1 for an amount refused.
inline double raw_enter(std::vector<OpenItem>& lines, size_t k, double total) {
  OpenItem& i = lines[k];
  const double unpaid = i.should - i.already;
  const double before = i.paid;
  i.paid = unpaid;
  i.paid_native = i.paid * 1.0;
  i.settled = true;
  if (i.paid_native > unpaid) return -1;
  return total - before + i.paid;
}

// The save: a number drawn, the header and every line inserted (each
// line's identity read back), the commit. The statements that failed.
inline long raw_save(sqlite3* db, Ledger ledger, const std::string& bill,
                     std::vector<OpenItem>& lines, double total) {
  long failed = bench::raw_draw_number(db, bill);
  // The header and the lines with every updatable column, as the bill's
  // DataWindows write them.
  const bool receivable = ledger == Ledger::receivable;
  StmtRef master = kept(
      db, receivable
              ? "INSERT INTO t_finance_recpay_master (c_bill_no, c_convert_no, "
                "c_supplierclient_no, c_bill_sum, c_is_bybill, c_is_internal, c_operation_id, "
                "c_affirm_man, c_settle_date, c_operation_date, c_work_date, c_approve_tag, "
                "c_other1, c_other2, c_other3, c_exp_char1, c_exp_char2, c_exp_char3, "
                "c_exp_num1, c_exp_num2, c_exp_num3, c_pay_way) VALUES (:p1, 'RP', :p2, :p3, "
                "'1', '0', '0012', NULL, '2026-12-14 10:00:00', '2026-12-14 10:00:00', NULL, "
                "'0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'RMB')"
              : "INSERT INTO t_finance_recpay_master (c_bill_no, c_convert_no, "
                "c_supplierclient_no, c_branch_no, c_bill_sum, c_is_bybill, c_is_internal, "
                "c_operation_id, c_affirm_man, c_settle_date, c_operation_date, c_work_date, "
                "c_approve_tag, c_other1, c_other2, c_other3, c_exp_char1, c_exp_char2, "
                "c_exp_char3, c_exp_num1, c_exp_num2, c_exp_num3, c_pay_way) VALUES (:p1, 'ZP', "
                "NULL, :p2, :p3, '1', '0', '0012', NULL, '2026-12-14 10:00:00', '2026-12-14 "
                "10:00:00', NULL, '0', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                "'RMB')");
  if (!master.text(1, bill).text(2, counterpart(ledger)).num(3, total).run()) ++failed;
  StmtRef insert =
      kept(db, receivable ? "INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, "
                            "c_discount, c_bill_sum, c_bill_sum_native, c_other1, c_other2, "
                            "c_other3) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8)"
                          : "INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, "
                            "c_discount, c_bill_sum, c_bill_sum_native, c_other1, c_other2, "
                            "c_other3, c_chr_selected) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, "
                            ":p7, :p8, :p9)");
  insert.text(2, bill).num(3, 1).null(6).null(7).null(8);
  for (OpenItem& i : lines) {
    insert.text(1, i.receipt.view()).num(4, i.paid);
    insert.num(5, i.settled ? std::optional<double>(i.paid_native) : std::nullopt);
    if (!receivable) insert.text(9, i.paid != 0 ? "1" : "0");
    if (!insert.insert(i.seq)) ++failed;
  }
  if (!exec(db, "COMMIT")) ++failed;
  return failed;
}

// The approval.
inline long raw_approve(sqlite3* db, Ledger ledger, const std::string& bill) {
  return bench::raw_approve(db, "t_finance_recpay_master",
                            ledger == Ledger::receivable ? "客户结算单" : "内部收款单", bill);
}

// Removes what a run saved.
inline void raw_clear(sqlite3* db) {
  sqlite3_exec(db,
               "delete from t_finance_recpay_detail; delete from t_finance_recpay_master; "
               "delete from t_system_sheetno; delete from t_system_oper_log",
               nullptr, nullptr, nullptr);
}

}  // namespace fin::bench::receipt_bench
