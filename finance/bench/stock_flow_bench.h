// The bills on the stock flow at volume (deduction-rate and current
// joint-operation): a supplier with a year of unpaid sales, and their raw
// side.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bill_bench.h"
#include "finance/bench/raw_sqlite.h"

namespace fin::bench::bills {

// The supplier `code` of sale way `sale_way` ("F" deduction-rate, "C" joint
// operation) settled at "01", with `rows` unpaid sales of 2025 in the stock
// flow: the fewest items that fill a year (every fourth item's share by
// quantity), each sold 3 for 37.5 at a rate of 0.2, the kinds SO, PT and RI
// in turn.
inline bench::BenchDatabase stock_flow_db(const std::string& code, const char* sale_way,
                                          long rows) {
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
      Line& l = m_lines.emplace_back();
      if (!read.read(0, l.entry) || !read.read(1, l.day) || !read.read(2, l.branch) ||
          !read.read(7, l.name) || !read.read(8, l.subno))
        ++failed;
      l.qty = read.num(3);
      l.rate = read.num(4);
      l.amount = read.num(5);
      l.tax = read.num(6);
      l.by_quantity = m_kind.by_mode && read.view(9) == "1";
      l.share = l.rate * (l.by_quantity ? l.qty : l.amount);
      m_sum += l.amount;
      m_share += l.share;
      m_tax += l.amount * l.tax / (1 + l.tax);
    }
    Stmt minimum(db,
                 "select c_supplier_sum from t_base_suppliercust_message where "
                 "c_supplierclient_tag = 'S' and c_supplierclient_no = :sup");
    minimum.text(1, m_kind.supplier);
    m_minimum = minimum.row() ? minimum.num(0) : 0;
    m_share = std::max(m_share, m_minimum);
    return failed;
  }
  long save(sqlite3* db) override {
    unapproved_check(db, m_kind.table, m_kind.supplier);
    const char* bill = m_kind.bill;
    // The header the generation leaves: the share raised to the supplier's
    // minimum, the percentage of the tax withheld at 100, nothing got.
    const std::optional<double> values[] = {
        m_sum,        m_sum - m_share,        m_minimum, m_tax, 100, m_tax, 0,
        std::nullopt, m_sum - m_share - m_tax};
    long failed =
        insert_master(
            db, bill, m_kind.master,
            [&](Stmt& m) {
              m.text(1, bill).text(2, m_kind.supplier).text(3, "01").text(4, "2025-01-01 00:00:00");
              m.text(5, "2025-12-31 00:00:00").text(6, "2026-12-14 00:00:00");
              m.text(7, "2026-12-14 00:00:00").null(8).text(9, "2026-12-14 00:00:00").null(10);
              m.text(11, "0012").null(12);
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
  long approve(sqlite3* db) override { return bills::approve(db, m_kind.approval); }
  Outcome outcome() const override { return {static_cast<long>(m_lines.size()), m_sum}; }

 private:
  struct Line : ItemDayLine {
    bool by_quantity = false;  // the share is of the quantity (the item's mode "1")
    double qty = 0, rate = 0, amount = 0, tax = 0, share = 0;
  };
  const Kind& m_kind;
  Rows<Line> m_lines;
  MoneyTotal m_sum;
  double m_share = 0, m_tax = 0, m_minimum = 0;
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

inline const RawStockFlow::Kind& ly_kind() {
  static const RawStockFlow::Kind k{
      "LY012612140001", "LB01", "C",     false,      "t_finance_recpay_ly_master",
      kLyMaster,        25,     kLyLine, kLyApproval};
  return k;
}

}  // namespace fin::bench::bills
