// Conversion between the engine's compact cells and the script's values, at
// the one boundary where scripts read and write DataWindow items.
#pragma once

#include "finance/host/dw/item.h"
#include "finance/host/value/value.h"

namespace fin::host::dw {

// A cell as the script sees it, of the column's kind (a null keeps the kind).
Value to_value(const Item& item, ColType type);
// An expression result or a computed field: the kind follows the value.
Value to_value(const Item& item);
// A script value as a cell: strings, booleans, numbers, dates and datetimes; a
// time becomes its "hh:mm:ss" text; an object reference becomes null.
Item from_value(const Value& value);
// A script decimal as a cell's: from_value() of it, without the Item.
CellDecimal cell_decimal(const fin::host::Decimal& value);
// from_value() of `value` into `cell` when it gives a cell of a column of
// `type` with `scale` places as it is (a text for a text column, a decimal of
// no more places for a decimal one, ...), the cell setitem then stores with
// no conversion; false, `cell` untouched, where setitem would convert.
bool cell_of_column_kind(const Value& value, ColType type, int scale, Item& cell);

Kind kind_of(ColType type);

}  // namespace fin::host::dw
