// The result lists of the account inquiries: due items, summaries, detail,
// history, credit lines and settled amounts of payables (suppliers),
// receivables (customers) and internal accounts (branches), read from the
// ledgers and the settlement bills. Every list is read-only.
//
// Retrieval arguments, in the order the inquiries pass them: the period as
// two datetimes (`as_from`, `as_to`, both ends included) and the party as a
// LIKE pattern (`as_party`; the customer detail also `as_order_man`). A
// pattern is what the user typed followed by "%", so its own wildcards keep
// their search meaning; it reaches the database as a bound parameter.
#pragma once

#include <string>
#include <vector>

namespace fin::inquiry {

// Registers the sixteen result lists (idempotent; replaces layouts of the
// same names).
void register_inquiry_layouts();

// Their names, in registration order (for tests).
std::vector<std::string> inquiry_layout_names();

}  // namespace fin::inquiry
