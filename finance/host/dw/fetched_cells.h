// A cursor's row fetched straight into cells: what FETCH INTO script
// variables of given kinds, and from_value() of each variable after, give,
// without the variables. A generation reading many thousand rows into
// lines converts each column once, where the variables cost a value each
// and a conversion back.
#pragma once

#include <span>
#include <string>

#include "finance/host/dw/item.h"
#include "finance/host/sql/cursor.h"
#include "finance/host/value/value.h"

namespace fin::host::dw {

// The cell a fetched `column` gives through a variable of kind `target`
// (sql::fetch_into's conversion, then from_value()); false with `error` set
// where fetch_into fails the column, `out` untouched then.
bool cell_of_fetched(const sql::FetchedRow::Value& column, Kind target, Item& out,
                     std::string& error);

// The cell of a real stored in a column of declared `places` (0 to 8),
// where the real has that many places or fewer and lies below 10^6: the
// decimal it stands for at those places, as CellDecimal::from_double() of
// sql::at_declared_places() and fetch_cells() give it, from one product.
// False for any other real, `out` untouched then.
bool stored_amount_cell(double real, int places, Item& out);

// FETCH `cursor` INTO variables of `kinds`, the variables made cells into
// `cells`: 0 with every cell set; 100 at the end of the rows and -1 on a
// failure (a column that does not convert, a row of another width), the
// cells left as they were and the transaction's status as fetch_into
// leaves it. REQUIRES: kinds.size() == cells.size().
long fetch_cells(sql::Cursor& cursor, sql::Transaction& tx, std::span<const Kind> kinds,
                 std::span<Item> cells);

}  // namespace fin::host::dw
