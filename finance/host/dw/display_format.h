// Display formats of layout columns and computed fields. A format changes
// only how a value is shown (print, console, saveas of a report), never the
// stored value.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/dw/item.h"

namespace fin::host::dw {

// Formats the layouts name: "[general]" (any case) and "" show the value as
// is; "yyyy-mm-dd" shows a date-time's date; "[shortdate] [time]" the date
// and time; "money" groups thousands with two places; a number pattern
// "0" or "#,##0" (thousands grouped), then "." and one "0" a place, then
// "%" for a percentage ("#,##0.00", "0.0000", "0.00%") shows a number
// rounded half away from zero to those places. Null shows as "". An
// unknown format shows the value as is.
std::string format_value(const Item& value, std::string_view format);

// The places a computed figure shows without a format of its own: those of
// the module's amounts.
inline constexpr int kFigurePlaces = 4;

// A computed field's value as a person reads it: in its format, or, with
// none ("" or "[general]"), a number at no more than kFigurePlaces places
// (trailing zeros dropped), so that a division's 28 digits never show.
std::string format_figure(const Item& value, std::string_view format);

}  // namespace fin::host::dw
