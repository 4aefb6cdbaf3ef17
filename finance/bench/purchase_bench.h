// What the purchase bill's benchmarks share: a supplier with N open ledger
// items, and the database work of the bill's generate, save and approval
// through SQLite alone (prepared statements, the transaction's connection
// settings), every fetched column kept.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/raw_sqlite.h"

namespace fin::bench::cp_bench {

namespace sql = fin::host::sql;

constexpr const char* kBill = "CP012612140001";

// A database with one supplier "B001" holding `items` open ledger items;
// item i (from 1) is due 100 + (i % 97) * 1.25.
inline bench::BenchDatabase make_db(long items) {
  using namespace sql;
  BenchDatabase db("cp-" + std::to_string(items));
  db.row("t_base_suppliercust_message",
         {fixed("c_supplierclient_no", "B001"), fixed("c_supplierclient_tag", "S"),
          fixed("c_supplier_name", "批量供应商"), fixed("c_pay_tag", "0"), fixed("c_other2", "RMB"),
          fixed("c_settle_branch", "01")});
  db.row("t_base_branch_message", {fixed("c_branch_no", "01"), fixed("c_branch_name", "一分店")});
  db.row("t_system_bill_setup", {fixed("c_bill_id", "RO"), fixed("w_code", "")});
  db.row("t_system_grant", {fixed("c_operation_id", "0012"), fixed("c_bill_name", "供应商结算单"),
                            fixed("c_right", "2")});
  std::vector<SqlValue> due;
  for (int r = 0; r < 97; ++r) due.push_back(SqlValue::real(100 + r * 1.25));
  db.rows("t_finance_recpay_seq", items,
          {numbered("c_receipt_no", "RO01", 10), fixed("c_supplierclient_no", "B001"),
           fixed("c_branch_no", "01"), fixed("c_pay_type", 1),
           fixed("c_acc_date", "2026-11-01 00:00:00"), cycle("c_should_sum", due, 1, 1),
           fixed("c_should_sum2", 0), fixed("c_already_sum", 0), fixed("c_already_sum2", 0)});
  db.commit();
  return db;
}

struct LedgerRow {
  std::string receipt, acc_date, branch;
  double should = 0, should2 = 0, already = 0, already2 = 0;
  double paid = 0;  // what the bill pays on the item
};

// Pays the due of the line of row k when k % `paid_every` is 0, nothing on
// the others (as the user's ticks do on the window). Returns how many lines
// pay nothing, counted as the ticks go, as the window's store counts the
// zero cells of its kept sums while the user edits.
inline size_t pay_every(std::vector<LedgerRow>& rows, long paid_every) {
  size_t unpaid = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    rows[k].paid = k % static_cast<size_t>(paid_every) == 0 ? rows[k].should : 0;
    unpaid += rows[k].paid == 0 ? 1 : 0;
  }
  return unpaid;
}

// The reads of the supplier the window makes when he is typed, before it
// lists his items: his row, any bill of his not yet approved, his row for
// the header's texts, his kind, and his rebate terms.
inline void raw_supplier_reads(sqlite3* db) {
  for (const char* text :
       {"select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
        "c_supplier_c_acct_no, c_pay_tag, c_other2, c_settle_branch from "
        "t_base_suppliercust_message where c_supplierclient_no = :code and "
        "c_supplierclient_tag = 'S'",
        "select c_bill_no from t_finance_recpay_gx_master where c_supplier_no = :code and "
        "(c_approve_tag is null or c_approve_tag = 0) limit 1",
        "select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
        "c_supplier_c_acct_no from t_base_suppliercust_message where c_supplierclient_no = :code",
        "select c_supplierclient_tag from t_base_suppliercust_message where "
        "c_supplierclient_no = :code",
        "select ifnull(c_compact_fd_type, ''), ifnull(c_compact_in_type, ''), "
        "ifnull(c_compact_month_rate, 0) from t_base_suppliercust_message where "
        "c_supplierclient_no = :code"}) {
    sqlite3_stmt* st = bench::kept_raw(db, text);
    bench::bind_named(st, ":code", "B001");
    bench::step_all(st);
  }
}

// The generation: the supplier's reads, then the cursor read in a
// transaction left open for the save: the rows into `rows` (its storage
// kept from an earlier read, as the window's store keeps its own), and
// their total due in `total`.
inline void raw_generate(sqlite3* db, double& total, std::vector<LedgerRow>& rows) {
  raw_supplier_reads(db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* read = bench::prepare_raw(
      db,
      "select c_receipt_no, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2, "
      "c_acc_date, c_branch_no from t_finance_recpay_seq where c_supplierclient_no like :sup "
      "escape '\\' and c_branch_no like :branch escape '\\' and round(c_should_sum - "
      "c_already_sum - c_already_sum2, 4) <> 0");
  sqlite3_bind_text(read, 1, "B001", -1, SQLITE_STATIC);
  sqlite3_bind_text(read, 2, "01%", -1, SQLITE_STATIC);
  rows.clear();
  total = 0;
  while (sqlite3_step(read) == SQLITE_ROW) {
    LedgerRow r;
    r.receipt = bench::column_text(read, 0);
    r.should = sqlite3_column_double(read, 1);
    r.should2 = sqlite3_column_double(read, 2);
    r.already = sqlite3_column_double(read, 3);
    r.already2 = sqlite3_column_double(read, 4);
    r.acc_date = bench::column_text(read, 5);
    r.branch = bench::column_text(read, 6);
    total += r.should;
    rows.push_back(std::move(r));
  }
  sqlite3_finalize(read);
}
inline std::vector<LedgerRow> raw_generate(sqlite3* db, double& total) {
  std::vector<LedgerRow> rows;
  raw_generate(db, total, rows);
  return rows;
}

// The save: the header and one line per row with what it pays, the commit
// and the operation log entry. The statements that failed.
inline long raw_save(sqlite3* db, const std::vector<LedgerRow>& rows) {
  double total = 0;
  for (const LedgerRow& r : rows) total += r.paid;
  sqlite3_stmt* master = bench::prepare_raw(
      db,
      "INSERT INTO t_finance_recpay_gx_master (c_bill_no, c_supplier_no, c_branch_no, "
      "c_start_date, c_end_date, c_operation_date, c_work_date, c_sum_amount, c_dct_amount, "
      "c_bill_sum, c_get_sum, c_get_sum_sub1, c_taxsum, noc_taxsum, c_withtax_sum, c_sub_sum, "
      "c_affirm_man, c_operation_id, c_approve_tag, c_other2, c_pay_way) VALUES (:p1, :p2, "
      ":p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, "
      ":p18, :p19, :p20, :p21)");
  sqlite3_bind_text(master, 1, kBill, -1, SQLITE_STATIC);
  sqlite3_bind_text(master, 2, "B001", -1, SQLITE_STATIC);
  sqlite3_bind_text(master, 3, "01", -1, SQLITE_STATIC);
  sqlite3_bind_text(master, 6, "2026-12-14 10:00:00", -1, SQLITE_STATIC);
  sqlite3_bind_double(master, 8, total);
  sqlite3_bind_double(master, 9, 0);
  sqlite3_bind_double(master, 10, total);
  sqlite3_bind_double(master, 16, 0);
  sqlite3_bind_text(master, 18, "0012", -1, SQLITE_STATIC);
  sqlite3_bind_text(master, 19, "0", -1, SQLITE_STATIC);
  sqlite3_bind_text(master, 21, "RMB", -1, SQLITE_STATIC);
  long failed = sqlite3_step(master) == SQLITE_DONE ? 0 : 1;
  sqlite3_finalize(master);
  sqlite3_stmt* insert = bench::prepare_raw(
      db,
      "INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
      "c_bill_sum_native, c_other1, c_other2, c_other3, c_other_sum, c_chr_selected) VALUES "
      "(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)");
  for (size_t k = 0; k < rows.size(); ++k) {
    const LedgerRow& r = rows[k];
    sqlite3_bind_text(insert, 1, r.receipt.data(), static_cast<int>(r.receipt.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, kBill, -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 3, 1);
    sqlite3_bind_double(insert, 4, r.paid);
    sqlite3_bind_double(insert, 5, 0);
    sqlite3_bind_null(insert, 6);
    sqlite3_bind_null(insert, 7);
    sqlite3_bind_text(insert, 8, "", 0, SQLITE_STATIC);
    sqlite3_bind_double(insert, 9, 0);
    sqlite3_bind_text(insert, 10, "0", 1, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) ++failed;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
  sqlite3_exec(db,
               "insert into t_system_oper_log (c_module, c_action, c_bill_no, c_operation_id, "
               "c_oper_date) values ('finance', '保存：供应商结算单', 'CP012612140001', '0012', "
               "'2026-12-14 10:00:00')",
               nullptr, nullptr, nullptr);
  return failed;
}

// The approval, given how many lines pay nothing (all of them fails the
// approval): those lines deleted and committed, and dropped from the rows as
// the window drops them from its lines; the grant read, the approval
// statement and its commit. The statements that failed.
inline long raw_approve(sqlite3* db, std::vector<LedgerRow>& rows, size_t unpaid) {
  long failed = 0;
  auto run = [&](const char* text) {
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK) ++failed;
  };
  if (unpaid == rows.size()) return 1;
  if (unpaid > 0) {
    std::erase_if(rows, [](const LedgerRow& r) { return r.paid == 0; });
    run("BEGIN");
    // Kept prepared, as the host keeps the window's fixed statements.
    sqlite3_stmt* del = bench::kept_raw(
        db, "delete from t_finance_recpay_detail where c_bill_no = :no and c_bill_sum = 0");
    sqlite3_bind_text(del, 1, kBill, -1, SQLITE_STATIC);
    if (sqlite3_step(del) != SQLITE_DONE) ++failed;
    sqlite3_reset(del);
    run("COMMIT");
  }
  run("BEGIN");
  if (!bench::raw_approval_granted(db, "供应商结算单")) ++failed;
  run("update t_finance_recpay_gx_master set c_approve_tag='1', c_affirm_man='0012', "
      "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'CP012612140001' and "
      "(c_approve_tag <> '1' or c_approve_tag is null)");
  run("COMMIT");
  return failed;
}

// Removes what a run saved.
inline void raw_clear(sqlite3* db) {
  sqlite3_exec(db,
               "delete from t_finance_recpay_detail; delete from t_finance_recpay_gx_master; "
               "delete from t_system_oper_log",
               nullptr, nullptr, nullptr);
}

}  // namespace fin::bench::cp_bench
