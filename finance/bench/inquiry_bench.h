// What the payables inquiry's benchmarks share: suppliers' ledger items and
// approved settlement bills of a period, and a page's query through SQLite
// alone (the page's own SELECT, prepared once and kept, its arguments
// bound), every row kept in plain storage and the page's sums added up.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <string>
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
  FixedText<8> supplier;
  FixedText<60> name;
  FixedText<14> number;
  FixedText<6> branch;
  FixedText<19> date;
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
// each kept in `rows` (its storage kept from an earlier query): its first
// five columns, then what `keep` reads of the rest. The texts that did not
// fit their row. REQUIRES: the inquiry layouts are registered.
template <class Row, class Keep>
long raw_page(sqlite3* db, const char* layout, std::vector<Row>& rows, Keep keep) {
  exec(db, "BEGIN");
  StmtRef st = kept(db, layout_select(layout).c_str());
  st.named(":as_from", kFrom).named(":as_to", kTo).named(":as_party", "%");
  const long failed = read_rows(st, rows, [&](const StmtRef& page, Row& r) {
    const bool fits = page.texts(0, r.supplier, r.name, r.number, r.branch, r.date);
    keep(page, rows);
    return fits;
  });
  exec(db, "COMMIT");
  return failed;
}

// The history page of every supplier over the period.
inline long raw_history(sqlite3* db, std::vector<HistoryRow>& rows) {
  return raw_page(db, "dw_finance_supplier_recpay_detail", rows,
                  [](const StmtRef& st, std::vector<HistoryRow>& read) {
                    read.back().due = st.num(5);
                    read.back().paid = st.num(6);
                  });
}

// The page of open items falling due in the period; what stays open in
// each run of a supplier's rows (the group trailers, as the page groups
// its rows) in `groups` and in all (the summary) in `total`.
inline long raw_due(sqlite3* db, std::vector<DueRow>& rows, std::vector<double>& groups,
                    double& total) {
  groups.clear();
  MoneyTotal sum;
  const long bad = raw_page(
      db, "dw_finance_due_expire2", rows, [&](const StmtRef& st, std::vector<DueRow>& read) {
        DueRow& r = read.back();
        r.due = st.num(5);
        r.settled = st.num(6);
        r.settled2 = st.num(7);
        r.open = st.num(8);
        if (read.size() == 1 || r.supplier.view() != read[read.size() - 2].supplier.view())
          groups.push_back(0);
        groups.back() += r.open;
        sum += r.open;
      });
  total = sum;
  return bad;
}

}  // namespace fin::bench::inquiry_bench
