// What the cash-flow benchmarks share: approved cash bills of the period on
// listed accounts of the branch and on accounts of another branch, and the
// account page's work through SQLite alone.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/cash/analysis/w_finance_cash_summary.h"

namespace fin::bench::flow_bench {

namespace sql = fin::host::sql;
using cash::kAccountFlowSql;
using cash::kAccountListSql;

constexpr const char* kFrom = "2026-11-14 00:00:00";
constexpr const char* kTo = "2026-12-15 23:59:59";

// `bills` approved bills (a third each income, expense and transfer) of the
// period at branch 01, naming in turn the `listed` accounts A0001… of branch
// 01 and the `other` accounts B0001… of branch 02, so that some sides of
// them are not listed.
inline bench::BenchDatabase make_db(long bills, long listed, long other) {
  bench::BenchDatabase d("cash-flow-" + std::to_string(bills) + "-" + std::to_string(listed));
  d.rows("t_finance_cash_account_message", listed,
         {bench::numbered("c_account_no", "A", 4), bench::fixed("c_account_name", "现金户"),
          bench::fixed("c_branch_no", "01")});
  d.rows("t_finance_cash_account_message", other,
         {bench::numbered("c_account_no", "B", 4), bench::fixed("c_account_name", "他店现金户"),
          bench::fixed("c_branch_no", "02")});
  std::vector<sql::SqlValue> codes = bench::numbered_texts("A", 4, listed);
  for (const sql::SqlValue& b : bench::numbered_texts("B", 4, other)) codes.push_back(b);
  d.rows("t_finance_cash_master", bills,
         {bench::numbered("c_bill_no", "AX0126120", 6), bench::cycle("c_account_no", codes),
          bench::cycle("c_d_account_no", codes, 1, 7),
          bench::cycle("c_convert_no", std::vector<std::string>{"AI", "AO", "AZ"}),
          bench::fixed("c_branch_no", "01"), bench::fixed("c_approve_tag", "1"),
          bench::cycle("c_work_date", bench::day_texts("2026-11-20", 20)),
          bench::fixed("c_operation_date", "2026-11-20 00:00:00"),
          bench::fixed("c_operation_id", "0012"), bench::fixed("c_com_tag", "0"),
          bench::fixed("c_bill_sum", 10.0)});
  d.commit();
  return d;
}

// A listed account and what flowed in and out of it over the period.
struct AccountFlow {
  FixedText<10> code;
  FixedText<60> name;
  double in = 0, out = 0;
};

// The account page through SQLite alone, doing what the window does: the
// accounts listed and kept in `page` (its storage kept from an earlier
// query), every bill of the period read and its amount added to the income
// or expense of its listed account(s) (both sides of a transfer), each
// account found by its code through an index of the listed codes, read
// where SQLite holds them. The texts that did not fit their row.
inline long raw_account_page(sqlite3* db, std::vector<AccountFlow>& page) {
  exec(db, "BEGIN");
  StmtRef list = kept(db, kAccountListSql);
  list.named(":branch", "01").named(":pattern", "%");
  const long failed = read_rows(
      list, page, [](const StmtRef& st, AccountFlow& a) { return st.texts(0, a.code, a.name); });
  // The codes in order, each with its row, searched by halves.
  std::vector<std::pair<std::string_view, AccountFlow*>> by_code;
  by_code.reserve(page.size());
  for (AccountFlow& a : page) by_code.emplace_back(a.code.view(), &a);
  std::sort(by_code.begin(), by_code.end());
  const auto find = [&by_code](std::string_view code) -> AccountFlow* {
    const auto it = std::lower_bound(by_code.begin(), by_code.end(), code,
                                     [](const auto& e, std::string_view c) { return e.first < c; });
    return it != by_code.end() && it->first == code ? it->second : nullptr;
  };
  StmtRef bills = kept(db, kAccountFlowSql);
  bills.named(":branch", "01").named(":from", kFrom).named(":to", kTo);
  // Paying account, receiving account, kind, amount.
  while (bills.row()) {
    const std::string_view kind = bills.view(2);
    const double amount = bills.num(3);
    if (kind == "AI" || kind == "AO") {
      if (AccountFlow* a = find(bills.view(0))) (kind == "AI" ? a->in : a->out) += amount;
    } else if (kind == "AZ") {
      if (AccountFlow* a = find(bills.view(1))) a->in += amount;
      if (AccountFlow* a = find(bills.view(0))) a->out += amount;
    }
  }
  bills.reset();
  exec(db, "COMMIT");
  return failed;
}

}  // namespace fin::bench::flow_bench
