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
// and time; "#,##0.00" and "money" group thousands with two places; "0.00"
// two places; "0.00%" the value times 100 with two places and "%". Null shows
// as "". An unknown format shows the value as is.
std::string format_value(const Item& value, std::string_view format);

// The places a computed figure shows without a format of its own: those of
// the module's amounts.
inline constexpr int kFigurePlaces = 4;

// A computed field's value as a person reads it: in its format, or, with
// none ("" or "[general]"), a number at no more than kFigurePlaces places
// (trailing zeros dropped), so that a division's 28 digits never show.
std::string format_figure(const Item& value, std::string_view format);

}  // namespace fin::host::dw
