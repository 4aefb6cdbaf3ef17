// The ledger items' unpaid amounts and open tests as SQL: one text for the
// bills that settle the items and the inquiries that list them, so that the
// two agree on which items are open.
//
// Amounts are DECIMAL(18,4) that SQLite holds as doubles, so a figure SQL
// computes from several of them carries the noise of binary arithmetic:
// 0.3 - 0.1 - 0.2 comes out as -2.8e-17, not 0. Such a figure is compared
// (and summed and shown) at the four places of the amounts. Within the
// columns' range the noise of a few additions stays far below half a unit
// of the fourth place, so the rounded figure is the exact decimal one.
#pragma once

#include <string>
#include <string_view>

namespace fin::host {

// `expr` at the four places of the module's amounts: "round(<expr>, 4)".
std::string at_amount_places(std::string_view expr);

// `q` qualifies the ledger's columns: "s." or "". Each amount is null when
// one of its columns is, so an open test leaves out every row in which one
// of the amounts it compares is null.

// A supplier's item: c_should_sum - c_already_sum - c_already_sum2.
std::string supplier_unpaid_sql(std::string_view q);
std::string supplier_item_open_sql(std::string_view q);
// A customer's item, open in either pair of amounts (due and settled).
std::string customer_unpaid_sql(std::string_view q);
std::string customer_unpaid2_sql(std::string_view q);
std::string customer_item_open_sql(std::string_view q);
// An internal item of t_finance_internal_seq: of kind 1 and open.
std::string internal_unpaid_sql(std::string_view q);
std::string internal_item_open_sql(std::string_view q);

}  // namespace fin::host
