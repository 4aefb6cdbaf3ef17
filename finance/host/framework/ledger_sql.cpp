// The ledger's open tests; see ledger_sql.h.
#include "finance/host/framework/ledger_sql.h"

#include <initializer_list>

namespace fin::host {
namespace {

// <q>a - <q>b [- <q>c] at four places.
std::string difference(std::string_view q, std::initializer_list<std::string_view> columns) {
  // The separator waits until expr holds something, so it falls only between columns: "s." with
  // the customer's pair gives "round(s.c_should_sum - s.c_already_sum, 4)".
  std::string expr;
  for (std::string_view c : columns) {
    if (!expr.empty()) expr += " - ";
    expr.append(q).append(c);
  }
  return at_amount_places(expr);
}

}  // namespace

std::string at_amount_places(std::string_view expr) {
  return "round(" + std::string(expr) + ", 4)";
}

std::string supplier_unpaid_sql(std::string_view q) {
  return difference(q, {"c_should_sum", "c_already_sum", "c_already_sum2"});
}

// The test is for a difference, not for a positive rest: 100 due with 60 and 40 settled is closed,
// while an item at -50 is still open.
std::string supplier_item_open_sql(std::string_view q) { return supplier_unpaid_sql(q) + " <> 0"; }

std::string customer_unpaid_sql(std::string_view q) {
  return difference(q, {"c_should_sum", "c_already_sum"});
}

std::string customer_unpaid2_sql(std::string_view q) {
  return difference(q, {"c_should_sum2", "c_already_sum2"});
}

std::string customer_item_open_sql(std::string_view q) {
  // The outer parentheses hold the "or" together when a caller joins this test to others with
  // "and".
  return "(" + customer_unpaid_sql(q) + " <> 0 or " + customer_unpaid2_sql(q) + " <> 0)";
}

std::string internal_unpaid_sql(std::string_view q) {
  return difference(q, {"c_should_sum", "c_already_sum"});
}

std::string internal_item_open_sql(std::string_view q) {
  // There are no outer parentheses here: appending more "and" terms works, but a caller that
  // negates the test has to add its own.
  return std::string(q) + "c_pay_type = 1 and " + internal_unpaid_sql(q) + " <> 0";
}

}  // namespace fin::host
