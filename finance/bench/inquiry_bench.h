// What the payables inquiry's benchmarks share: suppliers' ledger items and
// approved settlement bills of a period, and a page's query through SQLite
// alone (the page's own SELECT, prepared, its arguments bound), every row
// kept and the page's sums added up.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/raw_sqlite.h"

namespace fin::bench::inquiry_bench {

namespace sql = fin::host::sql;

constexpr const char* kFrom = "2026-11-01 00:00:00";
constexpr const char* kTo = "2026-11-30 23:59:59";
constexpr long kSuppliers = 1000;

// `items` ledger items of the 1,000 suppliers S0001… (in turn), due on the
// 30 days of November, a quarter of them settled; and items / 20 approved
// settlement bills of the suppliers approved in the period, ten lines each.
inline bench::BenchDatabase make_db(long items) {
  using namespace sql;
  BenchDatabase d("inquiry-" + std::to_string(items));
  d.rows("t_base_suppliercust_message", kSuppliers,
         {numbered("c_supplierclient_no", "S", 4), fixed("c_supplierclient_tag", "S"),
          fixed("c_supplier_name", "批量供应商")});
  const std::vector<SqlValue> suppliers = numbered_texts("S", 4, kSuppliers);
  const std::vector<SqlValue> days = day_texts("2026-11-01", 30);
  std::vector<SqlValue> due;
  for (int r = 0; r < 97; ++r) due.push_back(SqlValue::real(100 + r * 1.25));
  d.rows("t_finance_recpay_seq", items,
         {numbered("c_receipt_no", "RO01", 10), cycle("c_supplierclient_no", suppliers),
          fixed("c_branch_no", "01"), fixed("c_pay_type", 1), cycle("c_acc_date", days, 1, 3),
          cycle("c_should_sum", due, 1, 1), fixed("c_should_sum2", 0.0),
          cycle("c_already_sum",
                {SqlValue::real(0), SqlValue::real(0), SqlValue::real(0), SqlValue::real(100)}),
          fixed("c_already_sum2", 0.0)});
  const long bills = std::max(1L, items / 20);
  d.rows("t_finance_recpay_gx_master", bills,
         {numbered("c_bill_no", "CP0126110", 5), cycle("c_supplier_no", suppliers, 1, 7),
          fixed("c_branch_no", "01"), cycle("c_work_date", days, 1, 11),
          fixed("c_approve_tag", "1"), fixed("c_bill_sum", 100.0)});
  d.rows("t_finance_recpay_detail", bills * 10,
         {numbered("c_bill_no", "CP0126110", 5, 1, 10), numbered("c_receipt_no", "RO01", 10),
          fixed("c_discount", 1.0), fixed("c_bill_sum", 10.0)});
  d.commit();
  return d;
}

// What a row of either page begins with.
struct PartyRow {
  std::string supplier, name, number, branch, date;
};

// A row of the history page ("历史往来帐款").
struct HistoryRow : PartyRow {
  double due = 0, paid = 0;
};

// A row of the page of items falling due ("到期帐款").
struct DueRow : PartyRow {
  double due = 0, settled = 0, settled2 = 0, open = 0;
};

// The rows of the page of `layout` with the period and the party "%" bound,
// each kept: its first five columns, then what `keep` reads of the rest.
// REQUIRES: the inquiry layouts are registered.
template <class Row, class Keep>
std::deque<Row> raw_page(sqlite3* db, const char* layout, Keep keep) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = bench::prepare_raw(db, bench::layout_select(layout).c_str());
  bench::bind_named(st, ":as_from", kFrom);
  bench::bind_named(st, ":as_to", kTo);
  bench::bind_named(st, ":as_party", "%");
  std::deque<Row> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    Row& r = rows.emplace_back();
    bench::column_texts(st, 0, {&r.supplier, &r.name, &r.number, &r.branch, &r.date});
    keep(st, r);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return rows;
}

// The history page of every supplier over the period.
inline std::deque<HistoryRow> raw_history(sqlite3* db) {
  return raw_page<HistoryRow>(db, "dw_finance_supplier_recpay_detail",
                              [](sqlite3_stmt* st, HistoryRow& r) {
                                bench::column_numbers(st, 5, {&r.due, &r.paid});
                              });
}

// The page of open items falling due in the period; what stays open per
// supplier (the group trailers) in `by_supplier` and in all (the summary)
// in `total`.
inline std::deque<DueRow> raw_due(sqlite3* db, std::unordered_map<std::string, double>& by_supplier,
                                  double& total) {
  by_supplier.clear();
  total = 0;
  return raw_page<DueRow>(db, "dw_finance_due_expire2", [&](sqlite3_stmt* st, DueRow& r) {
    bench::column_numbers(st, 5, {&r.due, &r.settled, &r.settled2, &r.open});
    by_supplier[r.supplier] += r.open;
    total += r.open;
  });
}

}  // namespace fin::bench::inquiry_bench
