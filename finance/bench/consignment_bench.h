// The consignment bills at volume: the supplier "DB01" with open
// out-batches and unsettled daily sales, and the raw sides of the later
// window's batch and sales modes and of the earlier window.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bill_bench.h"
#include "finance/bench/raw_sqlite.h"

namespace fin::bench::bills {

// The consignment supplier "DB01" (sale way "B", settled at "01", cut-off
// terms "3") with `batches` open out-batches over `products` products and
// `sales` unsettled daily-sales rows of 2025.
//   batch b (from 1): product 1 + b % products, day b % 365 of 2025, a
//   quantity of 5 with 0, 1 or 2 of it settled (b % 3);
//   sales: the daily summaries of the fewest products that fill the rows.
inline bench::BenchDatabase consignment_db(long batches, long products, long sales) {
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

// The header of a consignment bill of "DB01" as a window writes it: its
// period and settlement day (null where the window leaves one empty) and
// its totals.
struct DxHeader {
  std::string_view start, end, settle;  // empty: null
  std::optional<double> sum, noc_tax, withtax, get_sub1, get;
  double tax = 0, sub = 0;
};

inline bool insert_dx_master(sqlite3* db, const DxHeader& h) {
  const auto day = [](Stmt& m, int i, std::string_view text) -> StmtRef& {
    return text.empty() ? m.null(i) : m.text(i, text);
  };
  return insert_master(db, kDxBill, kDxMaster, [&](Stmt& m) {
    m.text(1, kDxBill).text(2, "DB01").text(3, "01").text(4, "DX");
    day(m, 5, h.start);
    day(m, 6, h.end);
    day(m, 7, h.settle);
    m.text(8, "2026-12-14 10:00:00").null(9);
    m.text(10, "0012").null(11).text(12, "0").text(13, "大批量代销商");
    for (int k = 14; k <= 17; ++k) m.null(k);
    m.num(18, h.sum).null(19).num(20, h.noc_tax).num(21, h.tax).num(22, h.withtax);
    m.num(23, h.get_sub1).num(24, h.get).num(25, h.sub);
  });
}

// What the consignment bills share: the approval, and the lines and the
// total the window is compared by.
class RawDx : public RawBill {
 public:
  long approve(sqlite3* db) override {
    return bills::approve(
        db,
        "update t_finance_recpay_dx_master set c_approve_tag='1', c_affirm_man='0012', "
        "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'DX012612140001' and "
        "(c_approve_tag <> '1' or c_approve_tag is null)");
  }
  Outcome outcome() const override { return {m_lines, m_total}; }

 protected:
  // The save: the header `h`, the lines, one insert `text` each that `bind`
  // binds, the window's check for another unapproved bill (of the kind
  // `kind` where given) beside the one saved, then the commit. The
  // statements that failed.
  template <class Lines, class Bind>
  static long save_bill(sqlite3* db, const DxHeader& h, const char* kind, const char* text,
                        const Lines& lines, Bind bind) {
    long failed = insert_dx_master(db, h) ? 0 : 1;
    failed += insert_lines(db, text, lines, bind);
    unapproved_check(db, kDxTable, "DB01", kind, kDxBill);
    return exec(db, "COMMIT") ? failed : failed + 1;
  }

  long m_lines = 0;
  MoneyTotal m_total;
};

// An open out-batch as a batch query reads it.
struct Batch {
  FixedText<6> branch;
  FixedText<2> convert, in_convert;
  FixedText<14> receipt, batch;
  FixedText<19> day, acc_date, valid_date;
  FixedText<20> entry;
  FixedText<60> name;
  FixedText<20> subno, clsno, dw_no, size, extent;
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

// Every batch `query` returns into `batches` (emptied first, its storage
// kept), in a transaction left open for the save, after the window's check
// for another unapproved bill (of the kind `kind` where given). The
// statements that failed and the texts that did not fit.
inline long read_batches(sqlite3* db, const char* kind, Stmt& query, const BatchColumns& c,
                         Rows<Batch>& batches) {
  long failed = exec(db, "BEGIN") ? 0 : 1;
  unapproved_check(db, kDxTable, "DB01", kind);
  batches.clear();
  const auto num = [&](int i) { return i < 0 ? 0.0 : query.num(i); };
  const auto text = [&](int i, auto& out) {
    if (i < 0) {
      out.assign("");
    } else if (!query.read(i, out)) {
      ++failed;
    }
  };
  while (query.row()) {
    Batch& b = batches.emplace_back();
    b.seq = num(c.seq);
    text(c.branch, b.branch);
    text(c.convert, b.convert);
    text(c.receipt, b.receipt);
    text(c.day, b.day);
    text(c.entry, b.entry);
    b.out_qty = num(c.out_qty);
    b.out_price = num(c.out_price);
    b.out_sum = num(c.out_sum);
    text(c.batch, b.batch);
    text(c.in_convert, b.in_convert);
    if (c.acc_date >= 0) text(c.acc_date, b.acc_date);
    if (c.valid_date >= 0) text(c.valid_date, b.valid_date);
    b.in_price = num(c.in_price);
    b.dx_qty = num(c.dx_qty);
    b.al_qty = num(c.al_qty);
    b.cur_qty = b.dx_qty - b.al_qty;
    text(c.name, b.name);
    text(c.subno, b.subno);
    text(c.clsno, b.clsno);
    text(c.dw_no, b.dw_no);
    text(c.size, b.size);
    text(c.extent, b.extent);
    b.tax = num(c.tax);
    b.price = num(c.price);
  }
  return failed;
}

// What is left to settle of `batches` at their in-prices, in `sum`, and the
// tax it holds, in `tax`, as both windows add them up over their lines.
inline void batch_totals(const Rows<Batch>& batches, MoneyTotal& sum, double& tax) {
  sum = tax = 0;
  for (const Batch& b : batches) {
    const double amount = b.cur_qty * b.in_price;
    sum += amount;
    tax += amount * b.tax / (1 + b.tax);
  }
}

// A consignment bill of one line an open batch.
class RawDxBatchBill : public RawDx {
 protected:
  Rows<Batch> m_batches;
};

// The later window's batch mode: the open out-batches of "DB01" in 2025,
// one line each (its day as ten characters), settling what is left of each
// batch at its in-price.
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
    const long failed = read_batches(
        db, nullptr, read,
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
        m_batches);
    // The line's day is the batch's day alone.
    for (Batch& b : m_batches) b.day.assign(b.day.view().substr(0, 10));
    m_lines = static_cast<long>(m_batches.size());
    return failed;
  }
  long save(sqlite3* db) override {
    MoneyTotal sum;
    double tax = 0;
    batch_totals(m_batches, sum, tax);
    m_total = sum;
    // The period starts on the earliest open batch's day, as the window
    // sets it when the supplier is typed.
    std::string_view first;
    for (const Batch& b : m_batches)
      if (first.empty() || b.day.view() < first) first = b.day.view();
    FixedText<19> start;
    start.assign(first);
    start_of_day(start);
    DxHeader h;
    h.start = start.view();
    h.end = "2025-12-31 00:00:00";
    h.settle = "2026-12-14 00:00:00";
    h.tax = tax;
    h.sub = sum;
    return save_bill(
        db, h, nullptr,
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
    // The cut-off day is the settlement day the window shows: today.
    read.text(1, "2026-12-14").text(2, "DB01").text(3, "01%");
    const long failed = read_batches(db, "DX", read, {1,  0, 2, 3, 4,  5,  -1, -1, 6,  10, -1, -1,
                                                      -1, 9, 7, 8, 11, 12, 13, 14, 15, 16, -1, 17},
                                     m_batches);
    for (Batch& b : m_batches) start_of_day(b.day);
    m_lines = static_cast<long>(m_batches.size());
    // The window's generation ends with the lines' totals in the header:
    // the amount and the tax it holds.
    batch_totals(m_batches, m_total, m_tax);
    return failed;
  }
  long save(sqlite3* db) override {
    DxHeader h;
    h.end = "2026-12-14 00:00:00";
    h.settle = "2026-12-14 10:00:00";
    h.tax = m_tax;
    h.sub = m_total;
    return save_bill(
        db, h, "DX",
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
    FixedText<60> name;
    FixedText<20> subno;
    double rate = 0;
    while (read.row()) {
      Line& l = m_sales.emplace_back();
      if (!read.read(0, l.entry) || !read.read(1, l.day) || !read.read(2, l.branch)) ++failed;
      start_of_day(l.day);
      l.qty = read.num(3) + read.num(4);
      l.num1 = read.num(5) + read.num(6);
      l.price = read.num(7);
      l.amount = l.qty * l.price;
      if (m_sales.size() == 1 || l.entry.view() != m_sales[m_sales.size() - 2].entry.view()) {
        product.text(1, l.entry);
        name.assign("");
        subno.assign("");
        rate = 0;
        if (product.row()) {
          if (!product.read(0, name) || !product.read(1, subno)) ++failed;
          rate = product.num(2);
        }
        product.reset();
      }
      l.name = name;
      l.subno = subno;
      m_tax += l.amount * rate / (1 + rate);
      m_total += l.amount;
    }
    m_lines = static_cast<long>(m_sales.size());
    return failed;
  }
  long save(sqlite3* db) override {
    DxHeader h;
    h.start = "2025-01-01 00:00:00";
    h.end = "2025-12-31 00:00:00";
    h.settle = "2026-12-14 00:00:00";
    h.sum = h.withtax = h.sub = m_total;
    h.noc_tax = m_total - m_tax;
    h.get_sub1 = h.get = 0;
    h.tax = m_tax;
    return save_bill(
        db, h, nullptr,
        "INSERT INTO t_finance_recpay_dx_detail_v4 (c_operation_date, c_entry_no, c_branch_no, "
        "c_sale_qty, c_ac_qty, c_ac_amount, c_ac_price, tax, c_num1, c_num2, c_other1, "
        "c_other2, c_bill_no) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11, "
        ":p12, :p13)",
        m_sales, [](Stmt& w, const Line& l) {
          w.text(1, l.day).text(2, l.entry).text(3, l.branch).num(4, l.qty).num(5, l.qty);
          w.num(6, l.amount).num(7, l.price).null(8).num(9, l.num1).null(10).null(11).null(12);
          w.text(13, kDxBill);
        });
  }

 private:
  struct Line : ItemDayLine {
    double qty = 0, num1 = 0, price = 0, amount = 0;
  };
  Rows<Line> m_sales;
  double m_tax = 0;
};

}  // namespace fin::bench::bills
