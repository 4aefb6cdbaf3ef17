// What the purchase bill's benchmarks share: a supplier with N open ledger
// items, and the database work of the bill's generate, save and approval
// through SQLite alone (statements prepared once and kept, the
// transaction's connection settings), every fetched column kept in its
// row, the rows the window writes written. The statements' texts are
// shared with bench_plain, which runs the same work as a plain program.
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
constexpr const char* kSupplier = "B001";
constexpr const char* kNow = "2026-12-14 10:00:00";
// The window's check for another unapproved bill of the supplier, when he
// is typed and again inside the save (the bill saved left out).
constexpr const char* kUnapproved =
    "select c_bill_no from t_finance_recpay_gx_master where c_supplier_no = :code and "
    "(c_approve_tag is null or c_approve_tag = 0) limit 1";
constexpr const char* kUnapprovedBesides =
    "select c_bill_no from t_finance_recpay_gx_master where c_supplier_no = :sup and "
    "(c_approve_tag is null or c_approve_tag = 0) and c_bill_no <> :own limit 1";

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

// An open ledger item as the bill's line keeps it, and what the line pays.
struct LedgerRow {
  FixedText<14> receipt;
  FixedText<19> acc_date;
  FixedText<6> branch;
  double should = 0, should2 = 0, already = 0, already2 = 0;
  double paid = 0;        // what the bill pays on the item
  sqlite3_int64 seq = 0;  // the stored line's identity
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
// the header's texts, his kind, and his rebate terms; each binds him as
// ":code".
inline constexpr const char* kSupplierReads[] = {
    "select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
    "c_supplier_c_acct_no, c_pay_tag, c_other2, c_settle_branch from "
    "t_base_suppliercust_message where c_supplierclient_no = :code and "
    "c_supplierclient_tag = 'S'",
    kUnapproved,
    "select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
    "c_supplier_c_acct_no from t_base_suppliercust_message where c_supplierclient_no = :code",
    "select c_supplierclient_tag from t_base_suppliercust_message where "
    "c_supplierclient_no = :code",
    "select ifnull(c_compact_fd_type, ''), ifnull(c_compact_in_type, ''), "
    "ifnull(c_compact_month_rate, 0) from t_base_suppliercust_message where "
    "c_supplierclient_no = :code"};
inline void raw_supplier_reads(sqlite3* db) {
  for (const char* text : kSupplierReads) step_all(kept(db, text).named(":code", kSupplier).get());
}

// The statements of the generation and the save (see raw_generate and
// raw_save): the supplier's open items (the supplier, the branch
// pattern), the header, a line, and the save's log entry.
constexpr const char* kOpenItems =
    "select c_receipt_no, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2, "
    "c_acc_date, c_branch_no from t_finance_recpay_seq where c_supplierclient_no like :sup "
    "escape '\\' and c_branch_no like :branch escape '\\' and round(c_should_sum - "
    "c_already_sum - c_already_sum2, 4) <> 0";
constexpr const char* kInsertHeader =
    "INSERT INTO t_finance_recpay_gx_master (c_bill_no, c_supplier_no, c_branch_no, "
    "c_start_date, c_end_date, c_operation_date, c_work_date, c_sum_amount, c_dct_amount, "
    "c_bill_sum, c_get_sum, c_get_sum_sub1, c_taxsum, noc_taxsum, c_withtax_sum, c_sub_sum, "
    "c_affirm_man, c_operation_id, c_approve_tag, c_other2, c_pay_way) VALUES (:p1, :p2, "
    ":p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, "
    ":p18, :p19, :p20, :p21)";
constexpr const char* kInsertLine =
    "INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
    "c_bill_sum_native, c_other1, c_other2, c_other3, c_other_sum, c_chr_selected) VALUES "
    "(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)";
constexpr const char* kSaveLog =
    "insert into t_system_oper_log (c_module, c_action, c_bill_no, c_operation_id, "
    "c_oper_date) values ('finance', '保存：供应商结算单', 'CP012612140001', '0012', "
    "'2026-12-14 10:00:00')";
// The approval's statements: the bill's state, read under the write lock
// before a save or a delete, the lines that pay nothing deleted, and the
// approval itself.
constexpr const char* kBillState =
    "select c_approve_tag from t_finance_recpay_gx_master where c_bill_no = :no";
constexpr const char* kDeleteUnpaid =
    "delete from t_finance_recpay_detail where c_bill_no = :no and c_bill_sum = 0";
constexpr const char* kApproveBill =
    "update t_finance_recpay_gx_master set c_approve_tag='1', c_affirm_man='0012', "
    "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'CP012612140001' and "
    "(c_approve_tag <> '1' or c_approve_tag is null)";
// The reopened bill's save: the header's paid total and a line's payment,
// each found by its key and the value it was read with.
constexpr const char* kResaveHeader =
    "UPDATE t_finance_recpay_gx_master SET c_bill_sum = :p1 WHERE c_bill_no = :p2 AND "
    "c_bill_sum = :p3";
constexpr const char* kResaveLine =
    "UPDATE t_finance_recpay_detail SET c_bill_sum = :p1 WHERE c_seq_id = :p2 AND c_bill_sum = "
    ":p3";

// The generation: the supplier's reads, then the cursor read in a
// transaction left open for the save: the rows into `rows` (its storage
// kept from an earlier read, as the window's store keeps its own), and
// their total due in `total`. The texts that did not fit their row.
inline long raw_generate(sqlite3* db, double& total, std::vector<LedgerRow>& rows) {
  raw_supplier_reads(db);
  exec(db, "BEGIN");
  StmtRef read = kept(db, kOpenItems);
  read.text(1, kSupplier).text(2, "01%");
  MoneyTotal sum;
  const long bad = read_rows(read, rows, [&sum](const StmtRef& st, LedgerRow& r) {
    r.should = st.num(1);
    r.should2 = st.num(2);
    r.already = st.num(3);
    r.already2 = st.num(4);
    sum += r.should;
    return r.receipt.assign(st.view(0)) && r.acc_date.assign(st.view(5)) &&
           r.branch.assign(st.view(6));
  });
  total = sum;
  return bad;
}

// The end of a save: the commit and the operation log entry. The
// statements that failed.
inline long raw_commit_and_log(sqlite3* db) {
  long failed = exec(db, "COMMIT") ? 0 : 1;
  if (!exec(db, kSaveLog)) ++failed;
  return failed;
}

// The save, as the window saves a new bill: its number drawn, the header
// with the lines' totals (what is due, what is paid) and one line per row
// with what it pays (its identity read back), the window's check for
// another unapproved bill of the supplier, the commit and the operation
// log entry. `due` is the total due the generation found. The statements
// that failed.
inline long raw_save(sqlite3* db, std::vector<LedgerRow>& rows, double due) {
  long failed = raw_draw_number(db, kBill);
  MoneyTotal paid;
  for (const LedgerRow& r : rows) paid += r.paid;
  StmtRef master = kept(db, kInsertHeader);
  master.text(1, kBill).text(2, kSupplier).text(3, "01").text(6, kNow);
  master.num(8, due).num(9, 0).num(10, static_cast<double>(paid)).num(11, due).num(16, 0);
  master.text(18, "0012").text(19, "0").text(21, "RMB");
  if (!master.run()) ++failed;
  StmtRef insert = kept(db, kInsertLine);
  insert.text(2, kBill).num(3, 1).null(6).null(7).text(8, "").num(9, 0).text(10, "0");
  for (LedgerRow& r : rows) {
    if (!insert.text(1, r.receipt.view()).num(4, r.paid).num(5, 0).insert(r.seq)) ++failed;
  }
  StmtRef check = kept(db, kUnapprovedBesides);
  check.text(1, kSupplier).text(2, kBill);
  if (check.row()) ++failed;  // another bill waits: the save is refused
  check.reset();
  return failed + raw_commit_and_log(db);
}

// The approval, given how many lines pay nothing (all of them fails the
// approval): those lines deleted and committed while the bill is still
// unapproved, and dropped from the rows as the window drops them from its
// lines; the grant read, the approval
// statement and its commit. The statements that failed.
inline long raw_approve(sqlite3* db, std::vector<LedgerRow>& rows, size_t unpaid) {
  long failed = 0;
  auto run = [&](const char* text) {
    if (!exec(db, text)) ++failed;
  };
  if (unpaid == rows.size()) return 1;
  if (unpaid > 0) {
    std::erase_if(rows, [](const LedgerRow& r) { return r.paid == 0; });
    // The window deletes them only while the bill is unapproved under the
    // write lock it takes first.
    run("BEGIN IMMEDIATE");
    StmtRef state = kept(db, kBillState);
    if (!state.text(1, kBill).row() || state.view(0) == "1") ++failed;
    state.reset();
    // Kept prepared, as the host keeps the window's fixed statements.
    StmtRef del = kept(db, kDeleteUnpaid);
    if (!del.text(1, kBill).run()) ++failed;
    run("COMMIT");
  }
  run("BEGIN");
  if (!raw_approval_granted(db, "供应商结算单")) ++failed;
  run(kApproveBill);
  run("COMMIT");
  return failed;
}

// What the window reads when it opens a stored bill, in its order: the pay
// way's rate, the supplier list, the header, the lines, the rate again, the
// supplier's texts and the branch list. The header and the lines are the
// window's own retrieves, word for word.
constexpr const char* kPayWayRate = "select rate from t_base_pay_message where c_pay_way = :way";
constexpr const char* kSupplierList =
    "select c_supplierclient_no, c_supplier_name, c_supplier_address, zip, c_supplier_tel, "
    "c_sale_way, c_settle_branch from t_base_suppliercust_message where c_supplierclient_tag = "
    "'S'";
constexpr const char* kStoredHeader =
    "select c_bill_no, c_supplier_no, c_branch_no, c_start_date, c_end_date, c_operation_date, "
    "c_work_date, c_sum_amount, c_dct_amount, c_bill_sum, c_get_sum, c_get_sum_sub1, c_taxsum, "
    "noc_taxsum, c_withtax_sum, c_sub_sum, c_affirm_man, c_operation_id, c_approve_tag, "
    "c_other2, c_pay_way from t_finance_recpay_gx_master where c_bill_no = :as_sheetno";
constexpr int kStoredHeaderPaid = 9;  // c_bill_sum's column in kStoredHeader
constexpr const char* kStoredLines =
    "SELECT d.c_receipt_no, d.c_seq_id, d.c_bill_no, s.c_should_sum, s.c_should_sum2, "
    "s.c_already_sum, s.c_already_sum2, d.c_discount, d.c_bill_sum, d.c_bill_sum_native, "
    "d.c_other1, d.c_other2, d.c_other3, d.c_other_sum, d.c_chr_selected, s.c_acc_date AS "
    "c_pay_date, s.c_branch_no FROM t_finance_recpay_detail d JOIN t_finance_recpay_seq s ON "
    "s.c_receipt_no = d.c_receipt_no WHERE d.c_bill_no = :as_sheetno ORDER BY d.c_seq_id";
constexpr const char* kSupplierTexts =
    "select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
    "c_supplier_c_acct_no from t_base_suppliercust_message where c_supplierclient_no = :code";
constexpr const char* kBranchList =
    "select c_branch_no, c_branch_name, address, zip, c_branch_tel, property, c_trade_type, "
    "c_branch_no || c_branch_name as no_name from t_base_branch_message";

// A line of the stored bill as the reopened window holds it: every column
// its lines' retrieve fetches (kStoredLines), in their order.
struct StoredLine {
  FixedText<14> receipt;
  sqlite3_int64 seq = 0;  // the stored line's identity
  FixedText<14> bill;
  double should = 0, should2 = 0, already = 0, already2 = 0, discount = 0;
  double paid = 0, paid_native = 0;  // what the line pays
  FixedText<20> other1, other2, other3;
  double other_sum = 0;
  FixedText<1> selected;
  FixedText<19> pay_date;
  FixedText<6> branch;
};
struct StoredBill {
  double paid = 0;  // what the header says the bill pays
  std::vector<StoredLine> lines;
};

// The stored bill opened as the window opens it (its reads, see
// kPayWayRate), the header's paid total and the lines into `bill` (the
// lines' storage kept). The statements that found nothing and the lines
// whose texts did not fit.
inline long raw_read_bill(sqlite3* db, StoredBill& bill) {
  // The bill has no pay way: no rate is found, as in the window.
  step_all(kept(db, kPayWayRate).text(1, "").get());
  step_all(kept(db, kSupplierList).get());
  StmtRef header = kept(db, kStoredHeader);
  const bool found = header.text(1, kBill).row();
  bill.paid = found ? header.num(kStoredHeaderPaid) : 0;
  header.reset();
  StmtRef read = kept(db, kStoredLines);
  read.text(1, kBill);
  const long unfit = read_rows(read, bill.lines, [](const StmtRef& st, StoredLine& l) {
    l.seq = sqlite3_column_int64(st.get(), 1);
    l.should = st.num(3);
    l.should2 = st.num(4);
    l.already = st.num(5);
    l.already2 = st.num(6);
    l.discount = st.num(7);
    l.paid = st.num(8);
    l.paid_native = st.num(9);
    l.other_sum = st.num(13);
    return st.read(0, l.receipt) && st.read(2, l.bill) && st.read(10, l.other1) &&
           st.read(11, l.other2) && st.read(12, l.other3) && st.read(14, l.selected) &&
           st.read(15, l.pay_date) && st.read(16, l.branch);
  });
  step_all(kept(db, kPayWayRate).text(1, "").get());
  step_all(kept(db, kSupplierTexts).text(1, kSupplier).get());
  step_all(kept(db, kBranchList).get());
  return (found ? 0 : 1) + (bill.lines.empty() ? 1 : 0) + unfit;
}

// The save of the reopened bill with every line paying `changed(line)`
// instead of what it paid: the write lock and the bill's state read under
// it, the header's paid total and each line written, each found by its key
// and the value it held when it was read, the commit and the operation
// log entry. The statements that failed (a write that found no row
// included).
template <class Changed>
long raw_resave(sqlite3* db, const StoredBill& bill, Changed changed) {
  long failed = 0;
  if (!exec(db, "BEGIN IMMEDIATE")) ++failed;
  StmtRef state = kept(db, kBillState);
  if (!state.text(1, kBill).row() || state.view(0) == "1") ++failed;
  state.reset();
  double paid = 0;
  for (const StoredLine& l : bill.lines) paid += changed(l);
  const auto found_one = [&](StmtRef st) {
    if (!st.run() || sqlite3_changes(db) != 1) ++failed;
  };
  StmtRef master = kept(db, kResaveHeader);
  found_one(master.num(1, paid).text(2, kBill).num(3, bill.paid));
  StmtRef line = kept(db, kResaveLine);
  for (const StoredLine& l : bill.lines) {
    sqlite3_bind_int64(line.get(), 2, l.seq);
    found_one(line.num(1, changed(l)).num(3, l.paid));
  }
  return failed + raw_commit_and_log(db);
}

// Removes what a run saved.
inline void raw_clear(sqlite3* db) {
  exec(db,
       "delete from t_finance_recpay_detail; delete from t_finance_recpay_gx_master; "
       "delete from t_system_sheetno; delete from t_system_oper_log");
}

}  // namespace fin::bench::cp_bench
