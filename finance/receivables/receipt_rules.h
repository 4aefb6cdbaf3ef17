// The receipt bills' rules that need no window: which counterpart a bill
// takes, when a line's native amount counts as paid beyond what is open,
// and how a header total is spread over the lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "finance/host/dw/item.h"

namespace fin::receivables {

using Amount = host::dw::Decimal;
using MaybeAmount = std::optional<Amount>;

// The looked-up tag of a counterpart: the text the lookup read, which stays
// "" when the lookup found no row (or failed), and nullopt for a null
// column. A customer is tagged "C" or null; a franchise branch (a row of
// property "0") has trade type "2" or null.
bool counterpart_accepted(const std::optional<std::string>& looked_up, const char* wanted);

// The over-payment warning of a line amount entered on the line: a negative
// native amount beyond the unpaid one (below it), or any other above it.
bool overpaid_on_entry(const Amount& native, const Amount& unpaid);
// The warning for each line when the receipt method changes: a native
// amount above the unpaid one, never for a native amount of 0.
bool overpaid_on_rate_change(const Amount& native, const Amount& unpaid);

// The native amount of a line, whether its amount was entered or the
// receipt method changed: the amount times the rate, exact, rounded once to
// the four places of the native column; 0 for a missing amount. One
// computation for both, so a line's native amount never depends on which
// came first (in floating point, 100.0001 at 0.5 gives 50.0000499999…,
// where the exact 50.00005 keeps 50.0001).
Amount native_amount(const MaybeAmount& amount, const Amount& rate);

// Spreading a header total over lines in their order. A line takes part
// when its direction equals the total's sign (a null direction never does);
// it receives its unpaid amount (not_paid1 + not_paid2, nulls as 0) while
// more than that is left, else what is left, and the last line receives
// whatever is left. Once nothing is left the spreading stops: the later
// lines keep their amounts (`visited` tells how many lines were set).
struct SpreadLine {
  std::optional<long> direction;  // c_pay_type
  MaybeAmount not_paid1;
  MaybeAmount not_paid2;
};
struct Spread {
  std::vector<Amount> amounts;  // one per visited line
  std::size_t visited = 0;
};
Spread spread_total(const MaybeAmount& total, const std::vector<SpreadLine>& lines);

}  // namespace fin::receivables
