// Small readers of DataWindow cells as the bill scripts use them: a
// text or an amount that may be missing, and a cell written back as a
// script writes it (no itemchanged; the edit cycle is told).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/globals.h"
#include "finance/host/value/value.h"

namespace fin::bill {

// The host's shared transaction, as the scripts call it.
using host::sqlca;

// The cell as text; nullopt for null or a row outside the buffer. A column
// the layout does not have also reads as nullopt.
std::optional<std::string> text_at(const host::dw::DataWindow& dw, long row,
                                   std::string_view column);
// The cell as an amount; nullopt for null, no such row or a text that is no
// number.
std::optional<host::dw::CellDecimal> amount_at(const host::dw::DataWindow& dw, long row,
                                               std::string_view column);
// The text without leading and trailing blanks; "" for null.
std::string trimmed(const std::optional<std::string>& s);
// True when the layout has a column or computed field of that name.
bool has_field(const host::dw::DataWindow& dw, std::string_view name);

// The workstation's day `days` days from today (before it when negative), at
// 00:00:00.
host::dw::CellDateTime days_from_today(long days);

}  // namespace fin::bill
