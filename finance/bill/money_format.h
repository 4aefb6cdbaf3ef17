// The money display format of the bills' layouts: an amount shows, on the
// screen and on paper, with its thousands grouped and two places
// ("1,000.00", "62.50", "0.00"), its totals in the summary band too.
// Quantities, prices and rates keep the formats their layouts give them.
#pragma once

#include <initializer_list>
#include <string_view>

#include "finance/host/dw/layout.h"

namespace fin::bill {

inline constexpr const char* kMoneyFormat = "#,##0.00";

// Gives each named column or computed field of `def` the money format.
// REQUIRES: every name is a column or computed field of `def`.
void show_money(host::dw::LayoutDef& def, std::initializer_list<std::string_view> names);

// `def` with the named fields in the money format (see show_money).
host::dw::LayoutDef with_money(host::dw::LayoutDef def,
                               std::initializer_list<std::string_view> names);

}  // namespace fin::bill
