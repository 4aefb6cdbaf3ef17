// What the cash-flow benchmarks share: approved cash bills of the period on
// listed accounts of the branch and on accounts of another branch, and the
// account page's work through SQLite alone.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>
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

// The account page through SQLite alone, doing what the window does: the
// accounts listed and kept, every bill of the period read and its amount
// added to the income or expense of its listed account(s) (both sides of a
// transfer). The listed accounts.
struct AccountFlow {
  std::string code, name;
  double in = 0, out = 0;
};
inline std::vector<AccountFlow> raw_account_page(sqlite3* db) {
  std::vector<AccountFlow> page;
  std::unordered_map<std::string, size_t> by_code;
  auto text = [](sqlite3_stmt* st, int c) { return bench::column_text(st, c); };
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = bench::prepare_raw(db, kAccountListSql);
  bench::bind_named(st, ":branch", "01");
  bench::bind_named(st, ":pattern", "%");
  while (sqlite3_step(st) == SQLITE_ROW) {
    by_code.emplace(text(st, 0), page.size());
    page.push_back({text(st, 0), text(st, 1), 0, 0});
  }
  sqlite3_finalize(st);
  st = bench::prepare_raw(db, kAccountFlowSql);
  bench::bind_named(st, ":branch", "01");
  bench::bind_named(st, ":from", kFrom);
  bench::bind_named(st, ":to", kTo);
  auto book = [&](const std::string& code, double amount, bool in) {
    auto it = by_code.find(code);
    if (it == by_code.end()) return;
    (in ? page[it->second].in : page[it->second].out) += amount;
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string bill = text(st, 0), paying = text(st, 1), receiving = text(st, 2),
                      kind = text(st, 3);
    const double amount = sqlite3_column_double(st, 4);
    if (kind == "AI" || kind == "AO") {
      book(paying, amount, kind == "AI");
    } else if (kind == "AZ") {
      book(receiving, amount, true);
      book(paying, amount, false);
    }
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return page;
}

}  // namespace fin::bench::flow_bench
