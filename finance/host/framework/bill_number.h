// Bill numbers and bill kind codes.
//
// A bill number has 14 characters: the bill kind code (2), the issuing branch
// code (2), the server date as "yymmdd" (6) and a counter (4), so that the
// third and fourth characters name the issuing branch. The counter is drawn
// per kind, branch and day from t_system_sheetno by the transaction's
// independent writer (reserve_number).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/host/sql/status.h"

namespace fin::host::sql {
class Transaction;
}

namespace fin::host {

inline constexpr int kBillCounterMax = 9999;

// The number for a kind code, a branch code, a date (year, month, day) and a
// counter in 1..9999. The branch code is cut or left-padded with "0" to two
// characters. nullopt when the kind code is not two characters long or the
// counter is out of range (the day's numbers are used up).
[[nodiscard]] std::optional<std::string> compose_bill_number(std::string_view kind,
                                                             std::string_view branch, int year,
                                                             int month, int day, int counter);

// The prefix shared by every number of one kind, branch and day (10 chars).
std::string bill_number_prefix(std::string_view kind, std::string_view branch, int year, int month,
                               int day);

// Draws the next counter of a series (key `code` + `period`: a bill
// number's prefix, split as kind and branch, then "yymmdd") from
// t_system_sheetno through `sqlca`'s independent writer, so that a rollback
// of `sqlca` keeps it drawn; gaps are allowed. The number is the caller's at
// once (see sql::Transaction::draw_counter). Touches no status field of
// `sqlca`.
[[nodiscard]] sql::SqlStatus reserve_number(sql::Transaction& sqlca, std::string_view code,
                                            std::string_view period, long& number);

// The bill kind code (is_sheetcode) of a bill window class, as the record
// that installed the class gave it (set_sheet_code). Empty for a class that
// no record gave one.
std::string sheet_code_for_class(std::string_view class_name);
void set_sheet_code(std::string_view class_name, std::string code);

// Raises the numbering table's counters to the highest counter among the
// bill numbers already stored in any table's `c_bill_no`, so that bills
// written by other means than a window (demo rows, an import) never hold a
// number the next new bill of their kind, branch and day would be given.
// Writes in the open transaction and leaves the commit to the caller;
// returns its sqlcode.
long reserve_stored_bill_numbers(sql::Transaction& tx);

}  // namespace fin::host
