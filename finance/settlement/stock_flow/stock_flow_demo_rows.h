// Demo rows that the stock-flow settlement bills (deduction-rate and current
// joint-operation) share: the items of both share modes, the stock
// movements of every kind around the demo period, which either bill reads
// for its own sale way, and the last daily close; and the writers of the
// rows each bill keeps in its own demo rows (its suppliers, its stored
// bills and their lines), which have the same shape in both.
#pragma once

#include <span>

#include "finance/host/sql/demo_rows.h"
#include "finance/host/sql/transaction.h"

namespace fin::settlement {

// 0, or the failing statement's status.
long fill_stock_flow_demo_rows(host::sql::Transaction& tx);

namespace stock_flow_demo {

struct Supplier {
  const char* no;
  const char* name;
  const char* pay_tag;
  const char* sale_way;       // nullptr for null
  const char* settle_branch;  // nullptr for null
  double minimum;             // c_supplier_sum, < 0 for null
};

// Writes the suppliers numbered from `first` on: a supplier's telephone,
// tax and account numbers, and whether it has a zip code, follow from its
// number, so no two demo suppliers share them.
void add_suppliers(host::sql::DemoRows& f, std::span<const Supplier> suppliers, int first);

// A stored bill's header (the totals as its window's generation left them).
struct Bill {
  const char* table;
  const char* no;
  const char* supplier;
  const char* branch;
  const char* approve;
  double sum, num1, taxsum, noc_taxsum, withtax, sub;
};

// A bill made from daily summaries (the earlier joint-operation window)
// keeps no c_num2 and zeroes its three other deductions.
void add_bill(host::sql::DemoRows& f, const Bill& b, bool from_daily_summaries);

// A line: the sale's day, branch, item, quantity, amount, rate and share,
// with the item's sales tax rate.
struct Line {
  const char* table;
  const char* bill;
  const char* at;
  const char* branch;
  const char* item;
  double qty, amount, rate, share, tax;  // tax < 0 for null
};

// Writes the lines, their rate and share in the table's own columns.
void add_lines(host::sql::DemoRows& f, std::span<const Line> lines, const char* rate_column,
               const char* share_column);

}  // namespace stock_flow_demo

}  // namespace fin::settlement
