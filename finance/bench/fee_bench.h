// What the fee bill's benchmarks share: a supplier with stored fee bills,
// and the database work of a new supplier fee bill's save, reopening and
// approval through SQLite alone (statements prepared once and kept, the
// transaction's connection settings), every fetched column kept in its
// line.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/raw_sqlite.h"

namespace fin::bench::fee_bench {

namespace sql = fin::host::sql;

// The schema, one supplier B001, three fee items (F1 and F2 with default
// amounts), the grant, and `bills` approved fee bills of `lines_per_bill`
// lines each.
inline bench::BenchDatabase make_db(long bills, long lines_per_bill) {
  using namespace sql;
  BenchDatabase db("fees-" + std::to_string(bills));
  db.row("t_base_suppliercust_message",
         {fixed("c_supplierclient_no", "B001"), fixed("c_supplierclient_tag", "S"),
          fixed("c_supplier_name", "批量供应商")});
  db.row("t_base_branch_message", {fixed("c_branch_no", "01"), fixed("c_branch_name", "一分店")});
  db.rows(
      "t_base_pay_message", 3,
      {cycle("c_pay_way", {"F1", "F2", "F3"}), cycle("c_pay_name", {"进场费", "促销费", "广告费"}),
       fixed("c_pay_tag", "4"), fixed("rate", 1),
       cycle("c_default_sum",
             {SqlValue::integer(500), SqlValue::integer(200), SqlValue::integer(0)})});
  db.row("t_system_grant", {fixed("c_operation_id", "0012"),
                            fixed("c_bill_name", "供应商客户费用单"), fixed("c_right", "2")});
  db.rows("t_finance_charge_master", bills,
          {numbered("c_bill_no", "FG0126110", 5), fixed("c_supplierclient_no", "B001"),
           fixed("c_inout_tag", 1), fixed("c_convert_no", "FG"), fixed("c_is_internal", "0"),
           fixed("c_operation_id", "0012"), fixed("c_operation_date", "2026-11-01 00:00:00"),
           fixed("c_approve_tag", "1"), fixed("c_branch_no", "01"), fixed("c_bill_sum", 1000)});
  // Each bill's lines in turn: promotion, entry, promotion, ...
  db.rows("t_finance_charge_detail", bills * lines_per_bill,
          {numbered("c_bill_no", "FG0126110", 5, 1, lines_per_bill),
           cycle("c_charge_no", {"F2", "F1"}), fixed("c_sub_sum", 100)});
  db.commit();
  return db;
}

// Line r (from 1) of a new bill: its fee item and amount.
inline const char* line_code(long r) { return r % 2 ? "F1" : "F2"; }
inline long line_amount(long r) { return r % 97 + 1; }

// A stored line as the reopened bill keeps it.
struct FeeLine {
  sqlite3_int64 seq = 0;
  FixedText<14> bill;
  FixedText<3> code;
  FixedText<30> name;
  double amount = 0;
  FixedText<75> remark;
  FixedText<30> other1, other2, other3;
  double num1 = 0, num2 = 0, num3 = 0;
};

// The save of a new bill of `lines` lines: a number drawn, the header with
// the lines' total and every line inserted (each line's identity read back
// into `identities`, its storage kept), the commit. The statements that
// failed.
inline long raw_save(sqlite3* db, const std::string& bill, long lines,
                     std::vector<sqlite3_int64>& identities) {
  exec(db, "BEGIN");
  long failed = raw_draw_number(db, bill);
  double total = 0;
  for (long r = 1; r <= lines; ++r) total += static_cast<double>(line_amount(r));
  // The header and the lines with every updatable column, as the bill's
  // DataWindows write them.
  StmtRef master = kept(
      db,
      "INSERT INTO t_finance_charge_master (c_bill_no, c_supplierclient_no, c_inout_tag, "
      "c_receipt_no, c_convert_no, c_is_internal, memo, c_operation_id, c_operation_date, "
      "c_approve_tag, c_affirm_man, c_work_date, c_pay_date, c_other1, c_other2, c_other3, "
      "c_branch_no, c_exp_char1, c_exp_char2, c_exp_char3, c_exp_num1, c_exp_num2, c_exp_num3, "
      "c_bill_sum) VALUES (:p1, 'B001', 1, NULL, 'FG', '0', NULL, '0012', '2026-12-14 "
      "00:00:00', '0', NULL, NULL, NULL, NULL, NULL, NULL, '01', NULL, NULL, NULL, NULL, NULL, "
      "NULL, :p2)");
  if (!master.text(1, bill).num(2, total).run()) ++failed;
  StmtRef insert =
      kept(db,
           "INSERT INTO t_finance_charge_detail (c_bill_no, c_charge_no, c_sub_sum, remark, "
           "c_other1, c_other2, c_other3, c_num1, c_num2, c_num3) VALUES (:p1, :p2, :p3, :p4, "
           ":p5, :p6, :p7, :p8, :p9, :p10)");
  identities.clear();
  insert.text(1, bill);
  for (int p = 4; p <= 10; ++p) insert.null(p);
  for (long r = 1; r <= lines; ++r) {
    sqlite3_int64 id = 0;
    if (!insert.text(2, line_code(r)).num(3, static_cast<double>(line_amount(r))).insert(id))
      ++failed;
    identities.push_back(id);
  }
  if (!exec(db, "COMMIT")) ++failed;
  return failed;
}

// The stored bill read again, by the window's own statements: the header,
// the counterpart's texts it shows, and the lines joined with their fee
// items, kept in `lines` (its storage kept). The headers read; -1 where a
// text did not fit its line. REQUIRES: the fee layouts are registered.
inline long raw_reopen(sqlite3* db, const std::string& bill, std::vector<FeeLine>& lines) {
  exec(db, "BEGIN");
  StmtRef head = kept(db, layout_select("dw_finance_fg_master").c_str());
  head.text(1, bill);
  long headers = step_all(head.get());
  // The counterpart's text, as the reopened header shows it.
  StmtRef text = kept(db,
                      "select c_supplier_name, c_supplier_address, zip, c_supplier_tel, "
                      "c_other3 from t_base_suppliercust_message where "
                      "c_supplierclient_no = :code");
  text.named(":code", "B001");
  if (step_all(text.get()) != 1) headers = 0;
  StmtRef body = kept(db, layout_select("dw_finance_fg_detail").c_str());
  body.text(1, bill);
  const long misfits = read_rows(body, lines, [](const StmtRef& st, FeeLine& l) {
    l.seq = sqlite3_column_int64(st.get(), 0);
    l.amount = st.num(4);
    l.num1 = st.num(9);
    l.num2 = st.num(10);
    l.num3 = st.num(11);
    const bool head = st.texts(1, l.bill, l.code, l.name);
    return st.texts(5, l.remark, l.other1, l.other2, l.other3) && head;
  });
  return misfits == 0 ? headers : -1;
}

// The approval.
inline long raw_approve(sqlite3* db, const std::string& bill) {
  return bench::raw_approve(db, "t_finance_charge_master", "供应商客户费用单", bill);
}

// Removes the bill a run saved.
inline void raw_clear(sqlite3* db, const std::string& bill) {
  const std::string text = "delete from t_finance_charge_detail where c_bill_no = '" + bill +
                           "'; delete from t_finance_charge_master where c_bill_no = '" + bill +
                           "'; delete from t_system_sheetno";
  sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace fin::bench::fee_bench
