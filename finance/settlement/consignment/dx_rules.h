// Rules of the consignment settlement bills that depend on no window: the
// settlement cut-off date a supplier's terms give and the purchase tax
// contained in a tax-inclusive amount.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "finance/host/dw/item.h"
#include "finance/host/value/datetime.h"
#include "finance/host/value/value.h"
#include "finance/settlement/settlement_rules.h"

namespace fin::settlement {

// The supplier's settlement terms as t_base_suppliercust_message holds them.
struct CheckOutTerms {
  std::optional<std::string> tag;            // c_check_out_tag: "0".."3"
  std::optional<std::int64_t> day_of_month;  // c_check_out_date
  std::optional<std::int64_t> days;          // c_check_out_day
};

// What becomes of the bill's cut-off date c_end_date.
enum class CutoffAction { unchanged, set, clear };
struct Cutoff {
  CutoffAction action = CutoffAction::unchanged;
  host::Date date;  // meaningful for `set` only
};

// The cut-off date for `today`:
//   "1"  today + days, when days is set and not negative; else unchanged
//   "2"  day D (1..28) of this month while today's day is below D, else of
//        the following calendar month; any other D clears the date
//   "3"  today
//   else today + the number of days `external_acc` holds (a text that is no
//        number counts 0; a missing setting clears the date)
Cutoff cutoff_date(const CheckOutTerms& terms, host::Date today,
                   const std::optional<std::string>& external_acc);

// The tax contained in a tax-inclusive amount at `rate` (0.17 for 17 %):
// amount × rate / (1 + rate). A missing amount gives none; a missing rate
// counts 0; a rate of exactly −1 has no tax share and gives 0.
std::optional<host::dw::CellDecimal> contained_tax(
    const std::optional<host::dw::CellDecimal>& amount,
    const std::optional<host::dw::CellDecimal>& rate);
// The same with the rate's share already had.
std::optional<host::dw::CellDecimal> contained_tax(
    const std::optional<host::dw::CellDecimal>& amount, const TaxShare& share);

// A script number as a line's amount, digit for digit: what its text reads
// back as. None for a null or a value that is no number.
std::optional<host::dw::CellDecimal> script_amount(const host::Value& v);

}  // namespace fin::settlement
