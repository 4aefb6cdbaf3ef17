// The settlement bills' benchmarks beyond the purchase bill: the volume
// data (each a database with the host's schema and demo data and one
// counterpart holding the given number of rows of the data its bill reads)
// and, for each bill, the same work as its window's line generation, save
// and approval done through SQLite alone: the window's statements prepared
// once, every fetched column kept in a struct, the sums the window adds up
// added up, the rows it writes written.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "finance/host/sql/bench_db.h"

namespace fin::settlement::bench_data {

namespace sql = fin::host::sql;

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
inline void grant_all(sql::BenchDatabase& d) {
  d.row("t_system_grant", {sql::fixed("c_operation_id", "0012"), sql::fixed("c_bill_name", "ALL"),
                           sql::fixed("c_right", "ALL")});
}

// The consignment supplier "DB01" (sale way "B", settled at "01", cut-off
// terms "3") with `batches` open out-batches over `products` products and
// `sales` unsettled daily-sales rows of 2025.
//   batch b (from 1): product 1 + b % products, day b % 365 of 2025, a
//   quantity of 5 with 0, 1 or 2 of it settled (b % 3);
//   sales: the daily summaries of the fewest products that fill the rows.
inline sql::BenchDatabase consignment_db(long batches, long products, long sales) {
  using namespace sql;
  BenchDatabase d("consignment-" + std::to_string(batches) + "-" + std::to_string(sales),
                  DemoOptions{});
  grant_all(d);
  d.row("t_base_suppliercust_message",
        {fixed("c_supplierclient_no", "DB01"), fixed("c_supplierclient_tag", "S"),
         fixed("c_supplier_name", "大批量代销商"), fixed("c_pay_tag", "0"),
         fixed("c_sale_way", "B"), fixed("c_settle_branch", "01"), fixed("c_check_out_tag", "3")});
  const DailyGrid grid = daily_grid(sales);
  const long items = std::max(products, sales > 0 ? grid.items : 0L);
  const auto codes = numbered_texts("V", 7, items);
  auto item_rows = items_by_code(codes, 0.17);
  item_rows.push_back(fixed("price", 10));
  d.rows("t_base_entry_message", items, item_rows);
  if (batches > 0) {
    std::vector<SqlValue> batch_products(codes.begin(), codes.begin() + products);
    d.rows("t_stock_batch_out", batches,
           {counted("c_seq_no", 100001), fixed("c_supplierclient_no", "DB01"),
            fixed("c_branch_no", "01"), fixed("c_convert_no", "SO"), fixed("in_c_convert_no", "PI"),
            numbered("c_receipt_no", "SO01", 10), numbered("c_batch_no", "PI01", 10),
            cycle("c_operation_date", day_texts("2025-01-01", 365), 1, 1),
            cycle("c_entry_no", batch_products, 1, 1), fixed("c_out_qty", 5),
            fixed("c_out_price", 12.5), fixed("c_out_sum", 62.5), fixed("c_in_price", 8.8),
            fixed("c_dx_qty", 5),
            cycle("c_al_qty", {SqlValue::integer(0), SqlValue::integer(1), SqlValue::integer(2)}, 1,
                  1),
            fixed("c_sale_way", "B"), fixed("c_paid_tag", "0")});
  }
  if (sales > 0) {
    const std::vector<SqlValue> sold(codes.begin(), codes.begin() + grid.items);
    auto rows = daily_sales(sold, "2025-01-01", grid.days);
    rows.push_back(fixed("c_supplier_c_in_price", 8.8));
    rows.push_back(fixed("c_main_sup", "DB01"));
    rows.push_back(fixed("item_c_supplier_tag", "B"));
    rows.push_back(fixed("c_dx_tag", "0"));
    d.rows("t_da_jxc_daysum", sales, rows);
  }
  d.commit();
  return d;
}

// The supplier `code` of sale way `sale_way` ("F" deduction-rate, "C" joint
// operation) settled at "01", with `rows` unpaid sales of 2025 in the stock
// flow: the fewest items that fill a year (every fourth item's share by
// quantity), each sold 3 for 37.5 at a rate of 0.2, the kinds SO, PT and RI
// in turn.
inline sql::BenchDatabase stock_flow_db(const std::string& code, const char* sale_way, long rows) {
  using namespace sql;
  BenchDatabase d("stock-flow-" + code + "-" + std::to_string(rows), DemoOptions{});
  grant_all(d);
  d.row("t_base_suppliercust_message",
        {fixed("c_supplierclient_no", code.c_str()), fixed("c_supplierclient_tag", "S"),
         fixed("c_supplier_name", "大批量供应商"), fixed("c_pay_tag", "0"),
         fixed("c_sale_way", sale_way), fixed("c_settle_branch", "01"),
         fixed("c_supplier_sum", 100)});
  const DailyGrid grid = daily_grid(rows);
  const auto items = numbered_texts("K", 7, grid.items);
  auto item_rows = items_by_code(items, 0.13);
  item_rows.push_back(fixed("c_sale_tax", 0.17));
  item_rows.push_back(cycle("c_supplier_ly_type", {"0", "0", "0", "1"}));
  d.rows("t_base_entry_message", grid.items, item_rows);
  d.rows("t_stock_seq", rows,
         {cycle("c_entry_no", items),
          cycle("c_operation_date", day_texts("2025-01-01", grid.days), grid.items),
          fixed("c_branch_no", "01"), fixed("c_rec_al_qty", 3), fixed("c_supplier_ly_rate", 0.2),
          fixed("c_bill_sum", 37.5), cycle("c_convert_no", {"SO", "PT", "RI"}),
          fixed("c_sale_way", sale_way), fixed("db_no", "-"),
          fixed("c_supplierclient_no", code.c_str()), fixed("c_supplier_paid", "0")});
  d.commit();
  return d;
}

// `rows` daily summaries of 2025 in `d` (the fewest items that fill them,
// coded `prefix` and a number), with the items and the columns `tie` that
// tie them to their counterpart.
inline void daily_summaries(sql::BenchDatabase& d, const char* prefix, long rows,
                            const std::vector<sql::BenchColumn>& tie) {
  const DailyGrid grid = daily_grid(rows);
  const auto items = sql::numbered_texts(prefix, 7, grid.items);
  d.rows("t_base_entry_message", grid.items, sql::items_by_code(items, 0.17));
  auto sales = sql::daily_sales(items, "2025-01-01", grid.days);
  sales.insert(sales.end(), tie.begin(), tie.end());
  d.rows("t_da_jxc_daysum", rows, sales);
}

// The joint-operation supplier "JB01" (sale way "C") with `rows` daily
// summaries of 2025 at a rate of 0.2.
inline sql::BenchDatabase joint_daily_db(long rows) {
  using namespace sql;
  BenchDatabase d("ly-old-" + std::to_string(rows), DemoOptions{});
  grant_all(d);
  d.row("t_base_suppliercust_message",
        {fixed("c_supplierclient_no", "JB01"), fixed("c_supplierclient_tag", "S"),
         fixed("c_supplier_name", "大批量联营商"), fixed("c_pay_tag", "0"),
         fixed("c_sale_way", "C"), fixed("c_settle_branch", "01")});
  daily_summaries(d, "J", rows,
                  {fixed("c_supplier_ly_rate", 0.2), fixed("c_main_sup", "JB01"),
                   fixed("item_c_supplier_tag", "C")});
  d.commit();
  return d;
}

// The counter "ZB01" with its contract "HTB01" and renter "RB01" and
// `rows` daily summaries of 2025.
inline sql::BenchDatabase lease_db(long rows) {
  using namespace sql;
  BenchDatabase d("zl-" + std::to_string(rows), DemoOptions{});
  grant_all(d);
  d.row("t_tm_renter_info",
        {fixed("c_supplierclient_no", "RB01"), fixed("c_supplier_name", "大批量租户")});
  d.row("t_tm_contract_message",
        {fixed("c_compact_no", "HTB01"), fixed("c_counter_id", "ZB01"), fixed("c_compact_tag", "1"),
         fixed("c_supplierclient_no", "RB01"), fixed("c_fixed_charge1", 100),
         fixed("c_sale_grade1", 1000), fixed("c_c_sale_rate1", 0.05), fixed("c_card_rate", 0.01),
         fixed("c_fixed_rent", 500)});
  daily_summaries(d, "Z", rows,
                  {fixed("c_entry_counter", "ZB01"), fixed("item_c_supplier_tag", "D")});
  d.commit();
  return d;
}

}  // namespace fin::settlement::bench_data

namespace fin::settlement::bench_raw {

namespace sql = fin::host::sql;

// A statement prepared on a plain connection, finalized when it goes.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* text) : m_st(sql::prepare_raw(db, text)) {}
  ~Stmt() { sqlite3_finalize(m_st); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  // Binds parameter i (from 1); the text is kept by the caller until the step.
  Stmt& text(int i, const std::string& s) {
    sqlite3_bind_text(m_st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    return *this;
  }
  Stmt& text(int i, const char* s) {
    sqlite3_bind_text(m_st, i, s, -1, SQLITE_STATIC);
    return *this;
  }
  Stmt& text(int i, const std::optional<std::string>& s) { return s ? text(i, *s) : null(i); }
  Stmt& num(int i, double v) {
    sqlite3_bind_double(m_st, i, v);
    return *this;
  }
  Stmt& null(int i) {
    sqlite3_bind_null(m_st, i);
    return *this;
  }
  // The next row of a query.
  bool row() { return sqlite3_step(m_st) == SQLITE_ROW; }
  // Runs a write (or a query to its end) and makes it ready for the next
  // run; whether it succeeded.
  bool run() {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(m_st);
    sqlite3_reset(m_st);
    return rc == SQLITE_DONE;
  }
  void reset() { sqlite3_reset(m_st); }

  std::string str(int i) const { return sql::column_text(m_st, i); }
  std::optional<std::string> opt(int i) const {
    if (sqlite3_column_type(m_st, i) == SQLITE_NULL) return std::nullopt;
    return sql::column_text(m_st, i);
  }
  double num(int i) const { return sqlite3_column_double(m_st, i); }

 private:
  sqlite3_stmt* m_st = nullptr;
};

inline bool exec(sqlite3* db, const char* text) {
  return sqlite3_exec(db, text, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The rows a raw side keeps: a deque, which grows without moving what it
// holds (a vector would copy every kept row again at each growth).
template <class Row>
using Rows = std::deque<Row>;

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
  if (!sql::raw_approval_granted(db, "ALL")) ++failed;
  if (!exec(db, statement) || sqlite3_changes(db) != 1) ++failed;
  if (!exec(db, "COMMIT")) ++failed;
  return failed;
}

// Removes what a run saved.
inline void clear(sqlite3* db, const std::vector<std::string>& tables) {
  for (const std::string& t : tables) exec(db, ("delete from " + t).c_str());
}

// A save's master row inside its savepoint; whether it went in.
template <class Bind>
bool insert_master(sqlite3* db, const char* text, Bind bind) {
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

// ---------------------------------------------------------------- consignment

constexpr const char* kDxTable = "t_finance_recpay_dx_master";
constexpr const char* kDxMaster =
    "INSERT INTO t_finance_recpay_dx_master (c_bill_no, c_supplier_no, c_branch_no, "
    "c_convert_no, c_start_date, c_end_date, c_settle_date, c_operation_date, c_work_date, "
    "c_operation_id, c_affirm_man, c_approve_tag, c_supplier_name, sup_c_taxno, "
    "c_supplier_c_acct_back, c_supplier_c_acct_no, c_pay_way, c_sum_amount, c_dct_amount, "
    "noc_taxsum, c_taxsum, c_withtax_sum, c_get_sum_sub1, c_get_sum, c_sub_sum) VALUES (:p1, "
    ":p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, "
    ":p18, :p19, :p20, :p21, :p22, :p23, :p24, :p25)";
constexpr const char* kDxBill = "DX012612140001";

// The master row of a consignment bill of "DB01" over 2025 with the given
// totals: sum, tax and what is left to pay.
inline bool insert_dx_master(sqlite3* db, double sum, double tax, double sub) {
  return insert_master(db, kDxMaster, [&](Stmt& m) {
    m.text(1, kDxBill).text(2, "DB01").text(3, "01").text(4, "DX");
    m.text(5, "2025-01-01 00:00:00").text(6, "2025-12-31 00:00:00");
    m.text(7, "2026-12-14 00:00:00").text(8, "2026-12-14 10:00:00").null(9);
    m.text(10, "0012").null(11).text(12, "0").text(13, "大批量代销商");
    for (int k = 14; k <= 17; ++k) m.null(k);
    m.num(18, sum).null(19).num(20, sum - tax).num(21, tax).num(22, sum);
    m.num(23, 0).num(24, 0).num(25, sub);
  });
}

// What the consignment bills share: the approval, and the lines and the
// total the window is compared by.
class RawDx : public RawBill {
 public:
  long approve(sqlite3* db) override {
    return bench_raw::approve(
        db,
        "update t_finance_recpay_dx_master set c_approve_tag='1', c_affirm_man='0012', "
        "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'DX012612140001' and "
        "(c_approve_tag <> '1' or c_approve_tag is null)");
  }
  Outcome outcome() const override { return {m_lines, m_total}; }

 protected:
  // The save's end: the window's check for another unapproved bill (of the
  // kind `kind` where given) beside the one saved, then the commit. The statements that failed.
  static long end_save(sqlite3* db, const char* kind) {
    unapproved_check(db, kDxTable, "DB01", kind, kDxBill);
    return exec(db, "COMMIT") ? 0 : 1;
  }

  long m_lines = 0;
  double m_total = 0;
};

// An open out-batch as a batch query reads it.
struct Batch {
  std::string branch, convert, receipt, day, entry, batch, in_convert, name, subno, clsno, dw_no,
      size, extent;
  std::optional<std::string> acc_date, valid_date;
  double seq = 0, out_qty = 0, out_price = 0, out_sum = 0, in_price = 0, dx_qty = 0, al_qty = 0,
         cur_qty = 0, tax = 0, price = 0;
};

// Where each column of a batch stands in a batch query's row; -1 where the
// query does not read it.
struct BatchColumns {
  int seq, branch, convert, receipt, day, entry, out_qty, out_price, out_sum, batch, in_convert,
      acc_date, valid_date, in_price, dx_qty, al_qty, name, subno, clsno, dw_no, size, extent, tax,
      price;
};

// Every batch `query` returns, in a transaction left open for the save,
// after the window's check for another unapproved bill (of the kind `kind`
// where given).
inline Rows<Batch> read_batches(sqlite3* db, const char* kind, Stmt& query, const BatchColumns& c,
                                long& failed) {
  failed = exec(db, "BEGIN") ? 0 : 1;
  unapproved_check(db, kDxTable, "DB01", kind);
  Rows<Batch> batches;
  const auto str = [&](int i) { return i < 0 ? std::string() : query.str(i); };
  const auto num = [&](int i) { return i < 0 ? 0.0 : query.num(i); };
  while (query.row()) {
    Batch b;
    b.seq = num(c.seq);
    b.branch = str(c.branch);
    b.convert = str(c.convert);
    b.receipt = str(c.receipt);
    b.day = str(c.day);
    b.entry = str(c.entry);
    b.out_qty = num(c.out_qty);
    b.out_price = num(c.out_price);
    b.out_sum = num(c.out_sum);
    b.batch = str(c.batch);
    b.in_convert = str(c.in_convert);
    if (c.acc_date >= 0) b.acc_date = query.opt(c.acc_date);
    if (c.valid_date >= 0) b.valid_date = query.opt(c.valid_date);
    b.in_price = num(c.in_price);
    b.dx_qty = num(c.dx_qty);
    b.al_qty = num(c.al_qty);
    b.cur_qty = b.dx_qty - b.al_qty;
    b.name = str(c.name);
    b.subno = str(c.subno);
    b.clsno = str(c.clsno);
    b.dw_no = str(c.dw_no);
    b.size = str(c.size);
    b.extent = str(c.extent);
    b.tax = num(c.tax);
    b.price = num(c.price);
    batches.push_back(std::move(b));
  }
  return batches;
}

// The later window's batch mode: the open out-batches of "DB01" in 2025,
// one line each (its day as ten characters), settling what is left of each
// batch at its in-price.
// A consignment bill of one line an open batch.
class RawDxBatchBill : public RawDx {
 protected:
  Rows<Batch> m_batches;
};

class RawDxBatches : public RawDxBatchBill {
 public:
  long generate(sqlite3* db) override {
    Stmt read(db,
              "select b.c_seq_no, b.c_branch_no, b.c_convert_no, b.c_receipt_no, "
              "b.c_operation_date, b.c_entry_no, b.c_out_qty, b.c_out_price, b.c_out_sum, "
              "b.c_batch_no, b.in_c_convert_no, b.c_acc_date, b.c_valid_date, b.c_in_price, "
              "b.c_dx_qty, b.c_al_qty, e.c_entry_name, e.c_entry_subno, e.c_entry_clsno, "
              "e.c_dw_no, e.c_entry_size, e.c_product_extent, e.c_buy_tax, e.price from "
              "t_stock_batch_out b join t_base_entry_message e on e.c_entry_no = b.c_entry_no "
              "where b.c_sale_way = 'B' and b.c_paid_tag in ('0', '2') and b.c_dx_qty <> "
              "b.c_al_qty and b.c_convert_no not in ('IO', 'MO', 'DO', 'RO', 'CS') and "
              "b.c_supplierclient_no = :sup and substr(b.c_operation_date, 1, 10) >= :start "
              "and substr(b.c_operation_date, 1, 10) <= :end and b.c_branch_no like :branch "
              "escape '\\'");
    read.text(1, "DB01").text(2, "2025-01-01").text(3, "2025-12-31").text(4, "01%");
    long failed = 0;
    m_batches = read_batches(db, nullptr, read, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
                             failed);
    for (Batch& b : m_batches) b.day.resize(std::min<size_t>(b.day.size(), 10));
    m_lines = static_cast<long>(m_batches.size());
    return failed;
  }
  long save(sqlite3* db) override {
    double sum = 0, tax = 0;
    for (const Batch& b : m_batches) {
      const double amount = b.cur_qty * b.in_price;
      sum += amount;
      tax += amount * b.tax / (1 + b.tax);
    }
    m_total = sum;
    long failed = insert_dx_master(db, 0, tax, sum) ? 0 : 1;
    failed += insert_lines(
        db,
        "INSERT INTO t_finance_recpay_dx_detail_v6 (c_bill_no, c_seq_no, c_branch_no, "
        "c_convert_no, c_receipt_no, c_operation_date, c_entry_no, c_out_qty, c_out_price, "
        "c_out_sum, c_batch_no, in_c_operation_date, in_c_convert_no, c_acc_date, c_in_price, "
        "c_dx_qty, c_al_qty, c_cur_qty, c_paid_tag, tax, c_ac_rtn_rate, c_ac_rtn_sum, memo, "
        "c_other1, c_other2, c_num1, c_num2) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, "
        ":p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, :p20, :p21, :p22, "
        ":p23, :p24, :p25, :p26, :p27)",
        m_batches, [](Stmt& w, const Batch& b) {
          w.text(1, kDxBill).num(2, b.seq).text(3, b.branch).text(4, b.convert);
          w.text(5, b.receipt).text(6, b.day).text(7, b.entry).num(8, b.out_qty);
          w.num(9, b.out_price).num(10, b.out_sum).text(11, b.batch).text(12, b.valid_date);
          w.text(13, b.in_convert).text(14, b.acc_date).num(15, b.in_price).num(16, b.dx_qty);
          w.num(17, b.al_qty).num(18, b.cur_qty).null(19).num(20, b.tax);
          for (int k = 21; k <= 27; ++k) w.null(k);
        });
    return failed + end_save(db, nullptr);
  }
};

// The earlier window: the open out-batches of "DB01" up to the cut-off day,
// one line each.
class RawDxOldBatches : public RawDxBatchBill {
 public:
  long generate(sqlite3* db) override {
    Stmt read(db,
              "select b.c_branch_no, b.c_seq_no, b.c_convert_no, b.c_receipt_no, "
              "b.c_operation_date, b.c_entry_no, b.c_out_sum, b.c_dx_qty, b.c_al_qty, "
              "b.c_in_price, b.c_batch_no, e.c_entry_name, e.c_entry_subno, e.c_entry_clsno, "
              "e.c_dw_no, e.c_entry_size, e.c_product_extent, e.price from t_stock_batch_out b "
              "join t_base_entry_message e on e.c_entry_no = b.c_entry_no where b.c_sale_way = "
              "'B' and b.c_dx_qty <> b.c_al_qty and b.c_paid_tag in ('0', '2') and "
              "substr(b.c_operation_date, 1, 10) <= :cutoff and b.c_supplierclient_no = :sup "
              "and b.c_branch_no like :branch escape '\\'");
    read.text(1, "2025-12-31").text(2, "DB01").text(3, "01%");
    long failed = 0;
    m_batches = read_batches(db, "DX", read, {1,  0, 2, 3, 4,  5,  -1, -1, 6,  10, -1, -1,
                                              -1, 9, 7, 8, 11, 12, 13, 14, 15, 16, -1, 17},
                             failed);
    for (Batch& b : m_batches) b.day = b.day.substr(0, 10) + " 00:00:00";
    m_lines = static_cast<long>(m_batches.size());
    // The window's generation ends with the lines' totals in the header:
    // the amount and the tax it holds.
    m_total = m_tax = 0;
    for (const Batch& b : m_batches) {
      const double amount = b.in_price * b.cur_qty;
      m_total += amount;
      m_tax += amount * b.tax / (1 + b.tax);
    }
    return failed;
  }
  long save(sqlite3* db) override {
    long failed = insert_dx_master(db, 0, m_tax, m_total) ? 0 : 1;
    failed += insert_lines(
        db,
        "INSERT INTO t_finance_recpay_dx_detail (c_batch_no, c_c_batch_no2, c_operation_date, "
        "c_branch_no, c_entry_no, c_cur_qty, c_ac_qty, c_yj_qty, c_ac_price, tax, c_num1, "
        "c_other1, c_other2, c_bill_no, c_seq_no, c_convert_no, c_receipt_no) VALUES (:p1, "
        ":p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, "
        ":p17)",
        m_batches, [](Stmt& w, const Batch& b) {
          w.text(1, b.batch).null(2).text(3, b.day).text(4, b.branch).text(5, b.entry);
          w.num(6, b.cur_qty).num(7, b.al_qty).num(8, b.dx_qty).num(9, b.in_price).num(10, 0);
          w.num(11, b.out_sum).null(12).null(13).text(14, kDxBill).num(15, b.seq);
          w.text(16, b.convert).text(17, b.receipt);
        });
    return failed + end_save(db, "DX");
  }

 private:
  double m_tax = 0;
};

// The later window's sales mode: the unsettled daily sales of "DB01" in
// 2025, one line each, the product looked up once for its rows (they come
// by product) for its names and the tax the amount contains.
class RawDxSales : public RawDx {
 public:
  long generate(sqlite3* db) override {
    m_sales.clear();
    long failed = exec(db, "BEGIN") ? 0 : 1;
    unapproved_check(db, kDxTable, "DB01");
    Stmt read(db,
              "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, c_so_sum, "
              "c_pos_sum, c_supplier_c_in_price from t_da_jxc_daysum where "
              "substr(c_operation_date, 1, 10) >= :start and substr(c_operation_date, 1, 10) <= "
              ":end and c_main_sup = :sup and item_c_supplier_tag = 'B' and (c_dx_tag = '0' or "
              "c_dx_tag is null) order by c_entry_no, c_operation_date");
    Stmt product(db,
                 "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where "
                 "c_entry_no = :entry");
    read.text(1, "2025-01-01").text(2, "2025-12-31").text(3, "DB01");
    m_total = m_tax = 0;
    std::string name, subno;
    double rate = 0;
    while (read.row()) {
      Line l;
      l.entry = read.str(0);
      l.day = read.str(1).substr(0, 10) + " 00:00:00";
      l.branch = read.str(2);
      l.qty = read.num(3) + read.num(4);
      l.num1 = read.num(5) + read.num(6);
      l.price = read.num(7);
      l.amount = l.qty * l.price;
      if (m_sales.empty() || l.entry != m_sales.back().entry) {
        product.text(1, l.entry);
        name.clear();
        subno.clear();
        rate = 0;
        if (product.row()) {
          name = product.str(0);
          subno = product.str(1);
          rate = product.num(2);
        }
        product.reset();
      }
      l.name = name;
      l.subno = subno;
      m_tax += l.amount * rate / (1 + rate);
      m_total += l.amount;
      m_sales.push_back(std::move(l));
    }
    m_lines = static_cast<long>(m_sales.size());
    return failed;
  }
  long save(sqlite3* db) override {
    long failed = insert_dx_master(db, m_total, m_tax, m_total) ? 0 : 1;
    failed += insert_lines(
        db,
        "INSERT INTO t_finance_recpay_dx_detail_v4 (c_operation_date, c_entry_no, c_branch_no, "
        "c_sale_qty, c_ac_qty, c_ac_amount, c_ac_price, tax, c_num1, c_num2, c_other1, "
        "c_other2, c_bill_no) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, "
        ":p12, :p13)",
        m_sales, [](Stmt& w, const Line& l) {
          w.text(1, l.day).text(2, l.entry).text(3, l.branch).num(4, l.qty).num(5, l.qty);
          w.num(6, l.amount).num(7, l.price).null(8).num(9, l.num1).null(10).null(11).null(12);
          w.text(13, kDxBill);
        });
    return failed + end_save(db, nullptr);
  }

 private:
  struct Line {
    std::string entry, day, branch, name, subno;
    double qty = 0, num1 = 0, price = 0, amount = 0;
  };
  Rows<Line> m_sales;
  double m_tax = 0;
};

// ---------------------------------------------------------------- stock flow

// The deduction-rate (kldx) or current joint-operation (ly) bill: the
// supplier's unpaid sales of 2025 in the stock flow, one line each, its
// share at the line's rate (of the quantity where the item says so, with
// `by_mode`), the minimum share read from the supplier.
class RawStockFlow : public RawBill {
 public:
  struct Kind {
    const char* bill;  // the number the bill is saved under
    const char* supplier;
    const char* sale_way;
    bool by_mode;
    const char* table;  // the master table
    const char* master;
    int master_columns;
    const char* line;
    const char* approval;
  };
  explicit RawStockFlow(const Kind& kind) : m_kind(kind) {}

  long generate(sqlite3* db) override {
    m_lines.clear();
    long failed = exec(db, "BEGIN") ? 0 : 1;
    unapproved_check(db, m_kind.table, m_kind.supplier);
    std::string select =
        "select s.c_entry_no, s.c_operation_date, s.c_branch_no, s.c_rec_al_qty, "
        "s.c_supplier_ly_rate, s.c_bill_sum, e.c_sale_tax, e.c_entry_name, e.c_entry_subno";
    if (m_kind.by_mode) select += ", e.c_supplier_ly_type";
    select +=
        " from t_stock_seq s join t_base_entry_message e on e.c_entry_no = s.c_entry_no where "
        "s.c_convert_no in ('PT', 'SO', 'RI') and s.c_sale_way = :way and s.db_no = '-' and "
        "s.c_supplierclient_no = :sup and s.c_operation_date >= :lower and s.c_operation_date < "
        ":upper and s.c_bill_sum <> 0 and (s.c_supplier_paid is null or s.c_supplier_paid = "
        "'0') and s.c_branch_no like :branch ESCAPE '\\'";
    Stmt read(db, select.c_str());
    read.text(1, m_kind.sale_way).text(2, m_kind.supplier).text(3, "2025-01-01 00:00:00");
    read.text(4, "2026-01-01 00:00:00").text(5, "01%");
    m_sum = m_share = m_tax = 0;
    while (read.row()) {
      Line l;
      l.entry = read.str(0);
      l.day = read.str(1);
      l.branch = read.str(2);
      l.qty = read.num(3);
      l.rate = read.num(4);
      l.amount = read.num(5);
      l.tax = read.num(6);
      l.name = read.str(7);
      l.subno = read.str(8);
      if (m_kind.by_mode) l.mode = read.str(9);
      l.share = l.rate * (l.mode == "1" ? l.qty : l.amount);
      m_sum += l.amount;
      m_share += l.share;
      m_tax += l.amount * l.tax / (1 + l.tax);
      m_lines.push_back(std::move(l));
    }
    Stmt minimum(db,
                 "select c_supplier_sum from t_base_suppliercust_message where "
                 "c_supplierclient_tag = 'S' and c_supplierclient_no = :sup");
    minimum.text(1, m_kind.supplier);
    if (minimum.row()) m_share = std::max(m_share, minimum.num(0));
    return failed;
  }
  long save(sqlite3* db) override {
    unapproved_check(db, m_kind.table, m_kind.supplier);
    const char* bill = m_kind.bill;
    const double values[] = {m_sum, m_sum - m_share, 100, m_tax, m_sum - m_tax, m_sum, 0,
                             0,     m_sum - m_share};
    long failed =
        insert_master(
            db, m_kind.master,
            [&](Stmt& m) {
              m.text(1, bill).text(2, m_kind.supplier).text(3, "01").text(4, "2025-01-01 00:00:00");
              m.text(5, "2025-12-31 00:00:00").text(6, "2026-12-14 10:00:00");
              m.text(7, "2026-12-14 00:00:00").null(8).null(9).null(10).text(11, "0012").null(12);
              m.text(13, "0");
              for (int k = 0; k < 9; ++k) m.num(14 + k, values[k]);
              for (int k = 23; k <= m_kind.master_columns; ++k) m.null(k);
            })
            ? 0
            : 1;
    failed += insert_lines(db, m_kind.line, m_lines, [bill](Stmt& w, const Line& l) {
      w.text(1, l.day).text(2, l.entry).text(3, l.branch).num(4, l.qty).num(5, l.amount);
      w.num(6, l.amount).num(7, l.rate).num(8, l.share).num(9, l.tax);
      for (int k = 10; k <= 13; ++k) w.null(k);
      w.text(14, bill);
    });
    unapproved_check(db, m_kind.table, m_kind.supplier, nullptr, bill);
    if (!exec(db, "COMMIT")) ++failed;
    return failed;
  }
  long approve(sqlite3* db) override { return bench_raw::approve(db, m_kind.approval); }
  Outcome outcome() const override { return {static_cast<long>(m_lines.size()), m_sum}; }

 private:
  struct Line {
    std::string entry, day, branch, name, subno, mode;
    double qty = 0, rate = 0, amount = 0, tax = 0, share = 0;
  };
  const Kind& m_kind;
  Rows<Line> m_lines;
  double m_sum = 0, m_share = 0, m_tax = 0;
};

inline const RawStockFlow::Kind& kldx_kind() {
  static const RawStockFlow::Kind k{
      "KL012612140001",
      "KB01",
      "F",
      true,
      "t_finance_recpay_kldx_master",
      "INSERT INTO t_finance_recpay_kldx_master (c_bill_no, c_supplier_no, c_branch_no, "
      "c_start_date, c_end_date, c_operation_date, c_settle_date, c_work_date, c_valid_date, "
      "c_pay_date, c_operation_id, c_affirm_man, c_approve_tag, c_sum_amount, c_num1, c_num2, "
      "c_taxsum, noc_taxsum, c_withtax_sum, c_get_sum, c_get_sum_sub1, c_sub_sum) VALUES (:p1, "
      ":p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, "
      ":p18, :p19, :p20, :p21, :p22)",
      22,
      "INSERT INTO t_finance_recpay_kldx_detail (c_operation_date, c_entry_no, c_branch_no, "
      "c_sale_qty, c_sale_amount, c_ac_amount, c_supplier_rate, c_supplier_amount, tax, c_num1, "
      "c_num2, c_other1, c_other2, c_bill_no) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, "
      ":p9, :p10, :p11, :p12, :p13, :p14)",
      "update t_finance_recpay_kldx_master set c_approve_tag='1', c_affirm_man='0012', "
      "c_work_date='2026-12-14 10:00:00', c_settle_date='2026-12-14 10:00:00' where c_bill_no "
      "= 'KL012612140001' and (c_approve_tag <> '1' or c_approve_tag is null)"};
  return k;
}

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

inline const RawStockFlow::Kind& ly_kind() {
  static const RawStockFlow::Kind k{
      "LY012612140001", "LB01", "C",     false,      "t_finance_recpay_ly_master",
      kLyMaster,        25,     kLyLine, kLyApproval};
  return k;
}

// ---------------------------------------------------------------- daily summaries

// The daily summaries a daily-summary bill reads, one line each, with the
// item's names looked up.
struct DailyLine {
  std::string entry, day, branch, name, subno;
  double qty = 0, amount = 0, rate = 0, share = 0;
};

constexpr const char* kItemLookup =
    "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where c_entry_no = "
    ":as_entry_no";

// The item `entry` through the window's look-up `item`: whether it is found
// once (a DataStore retrieve of one row); its names are blank otherwise.
inline bool look_up_item(Stmt& item, const std::string& entry, std::string& name,
                         std::string& subno, double& buy_tax) {
  item.text(1, entry);
  int rows = 0;
  while (item.row()) {
    ++rows;
    name = item.str(0);
    subno = item.str(1);
    buy_tax = item.num(2);
  }
  item.reset();
  if (rows != 1) name.clear(), subno.clear();
  return rows == 1;
}

// A daily summary row as both daily-sum bills read it: the item, the day,
// the branch and the three quantities first, the three amounts from column
// `amounts` on.
inline DailyLine read_daily_line(Stmt& read, int amounts) {
  DailyLine l;
  l.entry = read.str(0);
  l.day = read.str(1).substr(0, 10) + " 00:00:00";
  l.branch = read.str(2);
  l.qty = read.num(3) + read.num(4) + read.num(5);
  l.amount = read.num(amounts) + read.num(amounts + 1) + read.num(amounts + 2);
  return l;
}

// The earlier joint-operation bill: the supplier "JB01"'s daily summaries
// of 2025, the item looked up once for its rows (they come by item), the
// share at the row's rate and the tax of what is left to the house.
class RawJointDaily : public RawBill {
 public:
  long generate(sqlite3* db) override {
    m_lines.clear();
    long failed = exec(db, "BEGIN") ? 0 : 1;
    Stmt read(db,
              "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, ri_qty, "
              "c_supplier_ly_rate, c_so_sum, c_pos_sum, ri_amt from t_da_jxc_daysum where "
              "substr(c_operation_date, 1, 10) >= :start and substr(c_operation_date, 1, 10) <= "
              ":end and c_main_sup = :sup and item_c_supplier_tag = 'C' and coalesce(c_other1, "
              "'') <> '1' order by c_entry_no, c_operation_date");
    Stmt item(db, kItemLookup);
    read.text(1, "2025-01-01").text(2, "2025-12-31").text(3, "JB01");
    m_sum = m_share = m_tax = 0;
    bool found = false;
    double buy = 0;
    std::string name, subno;
    while (read.row()) {
      DailyLine l = read_daily_line(read, 7);
      l.rate = read.num(6);
      l.share = l.rate * l.amount;
      if (m_lines.empty() || l.entry != m_lines.back().entry) {
        found = look_up_item(item, l.entry, name, subno, buy);
      }
      l.name = name;
      l.subno = subno;
      if (found) m_tax += buy / (1 + buy) * l.amount * (1 - l.rate);
      m_sum += l.amount;
      m_share += l.share;
      m_lines.push_back(std::move(l));
    }
    return failed;
  }
  long save(sqlite3* db) override {
    const char* bill = "LY012612140001";
    const double values[] = {
        m_sum,           m_share, 0, m_tax, m_sum - m_share - m_tax, m_sum - m_share, 0, 0,
        m_sum - m_share, 0,       0, 0};
    long failed =
        insert_master(
            db, kLyMaster,
            [&](Stmt& m) {
              m.text(1, bill).text(2, "JB01").text(3, "01").text(4, "2025-01-01 00:00:00");
              m.text(5, "2025-12-31 00:00:00").text(6, "2026-12-14 10:00:00").null(7).null(8);
              m.null(9).null(10).text(11, "0012").null(12).text(13, "0");
              for (int k = 0; k < 12; ++k) m.num(14 + k, values[k]);
            })
            ? 0
            : 1;
    failed += insert_lines(db, kLyLine, m_lines, [bill](Stmt& w, const DailyLine& l) {
      w.text(1, l.day).text(2, l.entry).text(3, l.branch).num(4, l.qty).num(5, l.amount);
      w.num(6, l.amount).num(7, l.rate).num(8, l.share);
      for (int k = 9; k <= 13; ++k) w.null(k);
      w.text(14, bill);
    });
    if (!exec(db, "COMMIT")) ++failed;
    return failed;
  }
  long approve(sqlite3* db) override { return bench_raw::approve(db, kLyApproval); }
  Outcome outcome() const override { return {static_cast<long>(m_lines.size()), m_sum}; }

 private:
  Rows<DailyLine> m_lines;
  double m_sum = 0, m_share = 0, m_tax = 0;
};

// The counter-lease bill: the contract's terms, the counter "ZB01"'s daily
// summaries of 2025 with the item looked up once for its rows, the
// commission at the rate the sales reach, the fixed rent where it falls
// short.
class RawLease : public RawBill {
 public:
  long generate(sqlite3* db) override {
    m_lines.clear();
    long failed = exec(db, "BEGIN") ? 0 : 1;
    Stmt contract(
        db,
        "select c_counter_id, coalesce(c_fixed_charge1, 0), coalesce(c_fixed_charge2, 0), "
        "coalesce(c_fixed_charge3, 0), coalesce(c_fixed_charge4, 0), coalesce(c_sale_grade1, 0), "
        "coalesce(c_sale_grade2, 0), coalesce(c_sale_grade3, 0), coalesce(c_sale_grade4, 0), "
        "coalesce(c_c_sale_rate1, 0), coalesce(c_c_sale_rate2, 0), coalesce(c_c_sale_rate3, 0), "
        "coalesce(c_c_sale_rate4, 0), coalesce(c_card_rate, 0), coalesce(c_apport_rate1, 0), "
        "coalesce(c_apport_rate2, 0), coalesce(c_fixed_rent, 0) from t_tm_contract_message "
        "where c_compact_no = :no and c_compact_tag = '1'");
    contract.text(1, "HTB01");
    if (!contract.row()) ++failed;
    const std::string counter = contract.str(0);
    for (int k = 0; k < 16; ++k) m_terms[k] = contract.num(k + 1);
    Stmt read(db,
              "select c_entry_no, c_operation_date, c_branch_no, c_so_qty, c_pos_qty, ri_qty, "
              "c_so_sum, c_pos_sum, ri_amt from t_da_jxc_daysum where substr(c_operation_date, "
              "1, 10) >= :start and substr(c_operation_date, 1, 10) <= :end and c_entry_counter "
              "= :counter and item_c_supplier_tag = 'D' and coalesce(c_other1, '') <> '1' order "
              "by c_entry_no, c_operation_date");
    Stmt item(db, kItemLookup);
    read.text(1, "2025-01-01").text(2, "2025-12-31").text(3, counter);
    m_sum = 0;
    std::string name, subno;
    while (read.row()) {
      DailyLine l = read_daily_line(read, 6);
      if (m_lines.empty() || l.entry != m_lines.back().entry) {
        double buy = 0;
        look_up_item(item, l.entry, name, subno, buy);
      }
      l.name = name;
      l.subno = subno;
      m_sum += l.amount;
      m_lines.push_back(std::move(l));
    }
    // The rate of the highest grade the sales reach.
    m_rate = 0;
    for (int g = 0; g < 4; ++g)
      if (m_terms[4 + g] > 0 && m_sum > m_terms[4 + g]) m_rate = m_terms[8 + g];
    return failed;
  }
  long save(sqlite3* db) override {
    const char* bill = "ZL012612140001";
    const double charges = m_terms[0] + m_terms[1] + m_terms[2] + m_terms[3];
    const double values[] = {m_terms[0],  m_terms[1],
                             m_terms[2],  m_terms[3],
                             m_terms[15], m_sum,
                             m_rate,      0,
                             m_terms[12], m_terms[13],
                             m_terms[14], 0,
                             0,           charges + std::max(m_sum * m_rate, m_terms[15])};
    long failed =
        insert_master(db,
                      "INSERT INTO t_finance_recpay_zl_master (c_bill_no, c_counter_id, "
                      "c_compact_no, c_supplier_no, c_start_date, c_end_date, c_operation_date, "
                      "c_work_date, c_valid_date, c_pay_date, c_operation_id, c_affirm_man, "
                      "c_approve_tag, c_fixed_charge1, c_fixed_charge2, c_fixed_charge3, "
                      "c_fixed_charge4, c_fixed_rent, c_sale_amount, c_sale_rate, c_card_amount, "
                      "c_card_rate, c_apport_rate1, c_apport_rate2, c_apport_amount1, "
                      "c_apport_amount2, c_sum_amount) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, "
                      ":p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, "
                      ":p19, :p20, :p21, :p22, :p23, :p24, :p25, :p26, :p27)",
                      [&](Stmt& m) {
                        m.text(1, bill).text(2, "ZB01").text(3, "HTB01").text(4, "RB01");
                        m.text(5, "2025-01-01 00:00:00").text(6, "2025-12-31 00:00:00");
                        m.text(7, "2026-12-14 10:00:00").null(8).null(9).null(10);
                        m.text(11, "0012").null(12).text(13, "0");
                        for (int k = 0; k < 14; ++k) m.num(14 + k, values[k]);
                      })
            ? 0
            : 1;
    failed += insert_lines(
        db,
        "INSERT INTO t_finance_recpay_zl_detail (c_bill_no, c_operation_date, c_entry_no, "
        "c_entry_subno, c_entry_name, c_branch_no, c_sale_qty, c_sale_amount, c_card_amount) "
        "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)",
        m_lines, [bill](Stmt& w, const DailyLine& l) {
          w.text(1, bill).text(2, l.day).text(3, l.entry).text(4, l.subno).text(5, l.name);
          w.text(6, l.branch).num(7, l.qty).num(8, l.amount).num(9, 0);
        });
    if (!exec(db, "COMMIT")) ++failed;
    return failed;
  }
  long approve(sqlite3* db) override {
    return bench_raw::approve(
        db,
        "update t_finance_recpay_zl_master set c_approve_tag='1', c_affirm_man='0012', "
        "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'ZL012612140001' and "
        "(c_approve_tag <> '1' or c_approve_tag is null)");
  }
  Outcome outcome() const override { return {static_cast<long>(m_lines.size()), m_sum}; }

 private:
  Rows<DailyLine> m_lines;
  double m_terms[16] = {};
  double m_sum = 0, m_rate = 0;
};

}  // namespace fin::settlement::bench_raw
