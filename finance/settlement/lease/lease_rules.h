// The counter-lease bill's rules, apart from any window: the statements
// that read a contract's terms and a counter's sales, the commission rate a
// period's sales reach, the rent a bill's terms give, and whether a header
// is ready for its sales lines.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "finance/host/dw/item.h"

namespace fin::settlement {

using LeaseAmount = std::optional<host::dw::CellDecimal>;

// The effective contract :no's counter and sixteen terms, missing terms as
// 0: the four fixed charges, the four sales thresholds, their four
// commission rates, the card rate, the two apportioning rates and the fixed
// rent.
extern const char* const kLeaseContractSql;
// The counter :counter's lease-item daily sales from :start to :end (days
// compared as "yyyy-mm-dd", both ends included), by item and day: item,
// day, branch, the three quantities and the three amounts.
extern const char* const kLeaseDailySalesSql;

// The contract's four sales thresholds and the commission rate of each
// (missing terms read as 0). The highest grade whose threshold the sales
// pass (strictly) gives its rate to the whole sales amount; a threshold of 0
// is no grade; sales without value reach none. No grade: 0.
struct CommissionGrades {
  std::array<host::dw::CellDecimal, 4> thresholds{};
  std::array<host::dw::CellDecimal, 4> rates{};
};
host::dw::CellDecimal commission_rate(const CommissionGrades& grades, const LeaseAmount& sales);

// The header's terms as read by number (nullopt: no value).
struct RentTerms {
  std::array<std::optional<double>, 4> fixed_charges{};
  std::optional<double> sale_amount, sale_rate;
  std::optional<double> card_amount, card_rate;
  std::array<std::optional<double>, 2> apport_amounts{}, apport_rates{};
  std::optional<double> fixed_rent;
};
// The rent due: the four fixed charges, the commission (sales × rate), the
// card and the two apportioned amounts at their rates; where the commission
// falls short of the fixed rent (strictly), the fixed rent stands in its
// place, so the rent carries the larger of the two (a rent of 1000 and a
// commission of 600 come to 1000) and never falls as sales rise. Any term of
// the sum without value leaves the rent without value; a fixed rent without
// value changes nothing.
std::optional<double> rent_due(const RentTerms& terms);

// What the readiness check reads of the header.
struct LeaseHeader {
  std::optional<std::string> renter, counter;
  std::optional<host::dw::CellDateTime> start, end;
};
// Why a header is not ready: the message and the column made current.
struct LeaseRefusal {
  std::string message;
  std::string column;
};
// nullopt when ready: a renter and a counter (blanks are none), both dates,
// and the start day not after the end day (days alone are compared).
std::optional<LeaseRefusal> lease_readiness(const LeaseHeader& header);

}  // namespace fin::settlement
