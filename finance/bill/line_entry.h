// What a user types into a bill's lines, as several bill windows check and
// write it back: a discount entry's range, and an amount given back to a
// script as the text the platform's string() makes of it.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/dw/item.h"

namespace fin::bill {

// A discount entry is valid when it is a number above 0 and not above 1.
bool discount_valid(std::string_view data);

// An amount as the platform's string() writes it.
std::string amount_text(const host::dw::CellDecimal& a);

}  // namespace fin::bill
