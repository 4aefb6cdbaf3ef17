// The bills on daily summaries at volume (the earlier joint-operation bill
// and the counter-lease bill): a year of daily summaries of a supplier or a
// counter, and their raw sides.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bill_bench.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/settlement/lease/lease_rules.h"

namespace fin::bench::bills {

// The joint-operation supplier "JB01" (sale way "C") with `rows` daily
// summaries of 2025 at a rate of 0.2.
inline bench::BenchDatabase joint_daily_db(long rows) {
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
inline bench::BenchDatabase lease_db(long rows) {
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

// ---------------------------------------------------------------- daily summaries

// The daily summaries a daily-summary bill reads, one line each, with the
// item's names looked up.
struct DailyLine : ItemDayLine {
  double qty = 0, amount = 0, rate = 0, share = 0;
};

constexpr const char* kItemLookup =
    "select c_entry_name, c_entry_subno, c_buy_tax from t_base_entry_message where c_entry_no = "
    ":as_entry_no";

// The item `entry` through the window's look-up `item`: whether it is found
// once (a DataStore retrieve of one row); its names are blank otherwise.
inline bool look_up_item(Stmt& item, const FixedText<20>& entry, FixedText<60>& name,
                         FixedText<20>& subno, double& buy_tax) {
  item.text(1, entry);
  int rows = 0;
  bool fits = true;
  while (item.row()) {
    ++rows;
    fits = item.read(0, name) && item.read(1, subno) && fits;
    buy_tax = item.num(2);
  }
  item.reset();
  if (rows != 1 || !fits) name.assign(""), subno.assign("");
  return rows == 1 && fits;
}

// A daily summary row as both daily-sum bills read it into `l`: the item,
// the day, the branch and the three quantities first, the three amounts
// from column `amounts` on. Whether its texts fitted.
inline bool read_daily_line(Stmt& read, int amounts, DailyLine& l) {
  const bool fits = read.read(0, l.entry) && read.read(1, l.day) && read.read(2, l.branch);
  start_of_day(l.day);
  l.qty = read.num(3) + read.num(4) + read.num(5);
  l.amount = read.num(amounts) + read.num(amounts + 1) + read.num(amounts + 2);
  return fits;
}

// Whether line k of `lines` is the first of its item (the rows come by
// item).
inline bool first_of_item(const Rows<DailyLine>& lines, size_t k) {
  return k == 0 || lines[k].entry.view() != lines[k - 1].entry.view();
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
    FixedText<60> name;
    FixedText<20> subno;
    while (read.row()) {
      DailyLine& l = m_lines.emplace_back();
      if (!read_daily_line(read, 7, l)) ++failed;
      l.rate = read.num(6);
      l.share = l.rate * l.amount;
      if (first_of_item(m_lines, m_lines.size() - 1)) {
        found = look_up_item(item, l.entry, name, subno, buy);
      }
      l.name = name;
      l.subno = subno;
      if (found) m_tax += buy / (1 + buy) * l.amount * (1 - l.rate);
      m_sum += l.amount;
      m_share += l.share;
    }
    return failed;
  }
  long save(sqlite3* db) override {
    const char* bill = "LY012612140001";
    // No minimum share and no deduction on this bill: those stay empty.
    const std::optional<double> values[] = {m_sum,
                                            m_share,
                                            std::nullopt,
                                            m_tax,
                                            m_sum - m_share - m_tax,
                                            m_sum - m_share,
                                            0,
                                            0,
                                            m_sum - m_share,
                                            std::nullopt,
                                            0,
                                            0};
    long failed =
        insert_master(
            db, bill, kLyMaster,
            [&](Stmt& m) {
              // The window's header leaves the branch blank.
              m.text(1, bill).text(2, "JB01").text(3, "").text(4, "2025-01-01 00:00:00");
              m.text(5, "2025-12-31 00:00:00").text(6, "2026-12-14 10:00:00").null(7).null(8);
              m.text(9, "2026-12-14 00:00:00").null(10).text(11, "0012").null(12).text(13, "0");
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
  long approve(sqlite3* db) override { return bills::approve(db, kLyApproval); }
  Outcome outcome() const override { return {static_cast<long>(m_lines.size()), m_sum}; }

 private:
  Rows<DailyLine> m_lines;
  MoneyTotal m_sum;
  double m_share = 0, m_tax = 0;
};

// The counter-lease bill: the contract's terms, the counter "ZB01"'s daily
// summaries of 2025 with the item looked up once for its rows, the
// commission rate and the rent by the bill's own rules (the arithmetic is
// the bill's, whoever runs its statements).
class RawLease : public RawBill {
 public:
  long generate(sqlite3* db) override {
    m_lines.clear();
    long failed = exec(db, "BEGIN") ? 0 : 1;
    Stmt contract(db, settlement::kLeaseContractSql);
    contract.text(1, "HTB01");
    if (!contract.row()) ++failed;
    FixedText<20> counter;
    if (!contract.read(0, counter)) ++failed;
    for (int k = 0; k < 16; ++k) m_terms[k] = contract.num(k + 1);
    Stmt read(db, settlement::kLeaseDailySalesSql);
    Stmt item(db, kItemLookup);
    read.text(1, "2025-01-01").text(2, "2025-12-31").text(3, counter);
    m_sum = 0;
    FixedText<60> name;
    FixedText<20> subno;
    while (read.row()) {
      DailyLine& l = m_lines.emplace_back();
      if (!read_daily_line(read, 6, l)) ++failed;
      if (first_of_item(m_lines, m_lines.size() - 1)) {
        double buy = 0;
        look_up_item(item, l.entry, name, subno, buy);
      }
      l.name = name;
      l.subno = subno;
      m_sum += l.amount;
    }
    // The rate of the grade the sales reach, by the bill's own rule.
    settlement::CommissionGrades grades;
    for (size_t g = 0; g < 4; ++g) {
      grades.thresholds[g] = decimal(m_terms[4 + g]);
      grades.rates[g] = decimal(m_terms[8 + g]);
    }
    m_rate = settlement::commission_rate(grades, decimal(m_sum)).to_double();
    return failed;
  }
  long save(sqlite3* db) override {
    const char* bill = "ZL012612140001";
    // The rent by the bill's own rule: no card or apportioned amounts.
    settlement::RentTerms rent;
    for (size_t k = 0; k < 4; ++k) rent.fixed_charges[k] = m_terms[k];
    rent.sale_amount = m_sum;
    rent.sale_rate = m_rate;
    rent.card_amount = 0;
    rent.card_rate = m_terms[12];
    rent.apport_amounts = {0.0, 0.0};
    rent.apport_rates = {m_terms[13], m_terms[14]};
    rent.fixed_rent = m_terms[15];
    const std::optional<double> values[] = {m_terms[0],  m_terms[1],
                                            m_terms[2],  m_terms[3],
                                            m_terms[15], m_sum,
                                            m_rate,      0,
                                            m_terms[12], m_terms[13],
                                            m_terms[14], 0,
                                            0,           settlement::rent_due(rent)};
    long failed =
        insert_master(db, bill,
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
                        m.text(7, "2026-12-14 10:00:00").null(8);
                        m.text(9, "2026-12-14 00:00:00").null(10);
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
    return bills::approve(
        db,
        "update t_finance_recpay_zl_master set c_approve_tag='1', c_affirm_man='0012', "
        "c_work_date='2026-12-14 10:00:00' where c_bill_no = 'ZL012612140001' and "
        "(c_approve_tag <> '1' or c_approve_tag is null)");
  }
  Outcome outcome() const override { return {static_cast<long>(m_lines.size()), m_sum}; }

 private:
  Rows<DailyLine> m_lines;
  // A term read as a double, as the window holds it as a decimal.
  static host::dw::CellDecimal decimal(double v) {
    return host::dw::CellDecimal::from_double(v).value_or(host::dw::CellDecimal());
  }

  double m_terms[16] = {};
  MoneyTotal m_sum;
  double m_rate = 0;
};

}  // namespace fin::bench::bills
