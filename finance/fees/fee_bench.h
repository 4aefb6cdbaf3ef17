// What the fee bill's benchmarks share: a supplier with stored fee bills,
// and the database work of a new supplier fee bill's save, reopening and
// approval through SQLite alone (prepared statements, the transaction's
// connection settings), every fetched column kept.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <deque>
#include <string>
#include <vector>

#include "finance/host/sql/bench_db.h"

namespace fin::fees::fee_bench {

namespace sql = fin::host::sql;

// The schema, one supplier B001, three fee items (F1 and F2 with default
// amounts), the grant, and `bills` approved fee bills of `lines_per_bill`
// lines each.
inline sql::BenchDatabase make_db(long bills, long lines_per_bill) {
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
  long long seq = 0;
  std::string bill, code, name, remark, other1, other2, other3;
  double amount = 0, num1 = 0, num2 = 0, num3 = 0;
};

// The save of a new bill of `lines` lines: a number drawn, the header with
// the lines' total and every line inserted (each line's identity read
// back), the commit. The statements that failed.
inline long raw_save(sqlite3* db, const std::string& bill, long lines) {
  long failed = 0;
  auto run = [&](const char* text) {
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
  };
  run("BEGIN");
  sqlite3_stmt* seq = sql::prepare_raw(
      db,
      "INSERT INTO t_system_sheetno (c_code, c_date, c_seq) VALUES (:code, :period, 1) ON "
      "CONFLICT (c_code, c_date) DO UPDATE SET c_seq = c_seq + 1");
  sqlite3_bind_text(seq, 1, bill.substr(0, 4).c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(seq, 2, bill.substr(4, 6).c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(seq) != SQLITE_DONE) ++failed;
  sqlite3_finalize(seq);
  double total = 0;
  for (long r = 1; r <= lines; ++r) total += static_cast<double>(line_amount(r));
  sqlite3_stmt* master = sql::prepare_raw(
      db,
      "INSERT INTO t_finance_charge_master (c_bill_no, c_supplierclient_no, c_inout_tag, "
      "c_receipt_no, c_convert_no, c_is_internal, memo, c_operation_id, c_operation_date, "
      "c_approve_tag, c_affirm_man, c_work_date, c_pay_date, c_other1, c_other2, c_other3, "
      "c_branch_no, c_exp_char1, c_exp_char2, c_exp_char3, c_exp_num1, c_exp_num2, c_exp_num3, "
      "c_bill_sum) VALUES (:p1, 'B001', 1, NULL, 'FG', '0', NULL, '0012', '2026-12-14 "
      "00:00:00', '0', NULL, NULL, NULL, NULL, NULL, NULL, '01', NULL, NULL, NULL, NULL, NULL, "
      "NULL, :p2)");
  sqlite3_bind_text(master, 1, bill.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_double(master, 2, total);
  if (sqlite3_step(master) != SQLITE_DONE) ++failed;
  sqlite3_finalize(master);
  sqlite3_stmt* insert = sql::prepare_raw(
      db,
      "INSERT INTO t_finance_charge_detail (c_bill_no, c_charge_no, c_sub_sum, remark, "
      "c_other1, c_other2, c_other3, c_num1, c_num2, c_num3) VALUES (:p1, :p2, :p3, :p4, :p5, "
      ":p6, :p7, :p8, :p9, :p10)");
  std::vector<long long> identities;
  identities.reserve(static_cast<size_t>(lines));
  for (long r = 1; r <= lines; ++r) {
    sqlite3_bind_text(insert, 1, bill.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, line_code(r), -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 3, static_cast<double>(line_amount(r)));
    for (int p = 4; p <= 10; ++p) sqlite3_bind_null(insert, p);
    if (sqlite3_step(insert) != SQLITE_DONE) ++failed;
    identities.push_back(sqlite3_last_insert_rowid(db));
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  run("COMMIT");
  return failed;
}

// The stored bill read again: the header, and the lines joined with their
// fee items, kept. The lines; `header_rows` the headers read.
inline std::deque<FeeLine> raw_reopen(sqlite3* db, const std::string& bill, long& header_rows) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* head = sql::prepare_raw(
      db,
      "select c_bill_no, c_supplierclient_no, '' as t_supcust_t, c_inout_tag, c_receipt_no, "
      "c_convert_no, c_is_internal, memo, c_operation_id, c_operation_date, c_approve_tag, "
      "c_affirm_man, c_work_date, c_pay_date, c_other1, c_other2, c_other3, c_branch_no, "
      "c_exp_char1, c_exp_char2, c_exp_char3, c_exp_num1, c_exp_num2, c_exp_num3, c_bill_sum "
      "from t_finance_charge_master where t_finance_charge_master.c_bill_no like :as_sheetno and "
      "t_finance_charge_master.c_convert_no = 'FG'");
  sqlite3_bind_text(head, 1, bill.c_str(), -1, SQLITE_STATIC);
  header_rows = 0;
  std::vector<std::string> header;
  while (sqlite3_step(head) == SQLITE_ROW) {
    ++header_rows;
    for (int c = 0; c < sqlite3_column_count(head); ++c)
      header.push_back(sql::column_text(head, c));
  }
  sqlite3_finalize(head);
  sqlite3_stmt* body = sql::prepare_raw(
      db,
      "select t_finance_charge_detail.c_seq_id, t_finance_charge_detail.c_bill_no, "
      "t_finance_charge_detail.c_charge_no, t_base_pay_message.c_pay_name as charge_name, "
      "t_finance_charge_detail.c_sub_sum, t_finance_charge_detail.remark, "
      "t_finance_charge_detail.c_other1, t_finance_charge_detail.c_other2, "
      "t_finance_charge_detail.c_other3, t_finance_charge_detail.c_num1, "
      "t_finance_charge_detail.c_num2, t_finance_charge_detail.c_num3 "
      "from t_finance_charge_detail join t_base_pay_message "
      "on t_finance_charge_detail.c_charge_no = t_base_pay_message.c_pay_way "
      "where t_base_pay_message.c_pay_tag = '4' and t_finance_charge_detail.c_bill_no = "
      ":as_sheetno order by t_finance_charge_detail.c_seq_id");
  sqlite3_bind_text(body, 1, bill.c_str(), -1, SQLITE_STATIC);
  std::deque<FeeLine> lines;
  while (sqlite3_step(body) == SQLITE_ROW) {
    FeeLine l;
    l.seq = sqlite3_column_int64(body, 0);
    l.bill = sql::column_text(body, 1);
    l.code = sql::column_text(body, 2);
    l.name = sql::column_text(body, 3);
    l.amount = sqlite3_column_double(body, 4);
    l.remark = sql::column_text(body, 5);
    l.other1 = sql::column_text(body, 6);
    l.other2 = sql::column_text(body, 7);
    l.other3 = sql::column_text(body, 8);
    l.num1 = sqlite3_column_double(body, 9);
    l.num2 = sqlite3_column_double(body, 10);
    l.num3 = sqlite3_column_double(body, 11);
    lines.push_back(std::move(l));
  }
  sqlite3_finalize(body);
  return lines;
}

// The approval: the grant read, the approval statement and its commit. The
// statements that failed.
inline long raw_approve(sqlite3* db, const std::string& bill) {
  long failed = 0;
  sqlite3_stmt* grant = sql::prepare_raw(
      db,
      "SELECT count(*) FROM t_system_grant WHERE c_operation_id = :op AND (c_bill_name = :bill "
      "OR upper(c_bill_name) = 'ALL') AND (trim(c_right) = :right OR upper(trim(c_right)) = "
      "'ALL')");
  sqlite3_bind_text(grant, 1, "0012", -1, SQLITE_STATIC);
  sqlite3_bind_text(grant, 2, "供应商客户费用单", -1, SQLITE_STATIC);
  sqlite3_bind_text(grant, 3, "2", -1, SQLITE_STATIC);
  if (sqlite3_step(grant) != SQLITE_ROW || sqlite3_column_int(grant, 0) < 1) ++failed;
  sqlite3_finalize(grant);
  const std::string update =
      "update t_finance_charge_master set c_approve_tag='1', c_affirm_man='0012', "
      "c_work_date='2026-12-14 10:00:00' where c_bill_no = '" +
      bill + "' and (c_approve_tag <> '1' or c_approve_tag is null)";
  if (sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_changes(db) != 1)
    ++failed;
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
  return failed;
}

// Removes the bill a run saved.
inline void raw_clear(sqlite3* db, const std::string& bill) {
  sqlite3_stmt* del =
      sql::prepare_raw(db, "delete from t_finance_charge_detail where c_bill_no = :no");
  sqlite3_bind_text(del, 1, bill.c_str(), -1, SQLITE_STATIC);
  sqlite3_step(del);
  sqlite3_finalize(del);
  del = sql::prepare_raw(db, "delete from t_finance_charge_master where c_bill_no = :no");
  sqlite3_bind_text(del, 1, bill.c_str(), -1, SQLITE_STATIC);
  sqlite3_step(del);
  sqlite3_finalize(del);
  sqlite3_exec(db, "delete from t_system_sheetno", nullptr, nullptr, nullptr);
}

}  // namespace fin::fees::fee_bench
