// Fetched columns made cells by the conversions of fetch_into and
// from_value(); see fetched_cells.h.
#include "finance/host/dw/fetched_cells.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "finance/host/dw/stored_forms.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/sql/statement_io.h"
#include "finance/host/value/datetime.h"
#include "finance/host/value/decimal.h"

namespace fin::host::dw {
namespace {

// The cell of a stored real read at its column's declared `places`, where
// the real has that many places or fewer and lies below 10^6: the decimal
// at_declared_places() and from_short_double() make of it, from one
// product. The rounded product divided back gives the real exactly when
// the real is a decimal of those places; that decimal is then the only
// one of at most 8 places the real stands for, and from_short_double()
// finds it. False for any other real, which takes that way.
[[gnu::always_inline]] inline bool short_stored_amount(double real, int places, Item& out) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (places < 0 || places > 8 || !(std::fabs(real) < 1e6)) return false;
  const double scaled = std::nearbyint(real * kPow10[places]);
  if (scaled / kPow10[places] != real) return false;
  int64_t m;
  int scale;
  shortest_decimal(scaled, places, m, scale);
  out = Item(CellDecimal::from_mantissa(m, scale));
  return true;
}

// The cell of `column` through a variable of kind `target` where no
// conversion can fail (see cell_of_fetched()); a real of declared `places`
// (-1: applied already) rounded to them first. False where the general
// conversion is to be asked, `out` untouched then.
[[gnu::always_inline]] inline bool common_cell(const sql::FetchedRow::Value& column, int places,
                                               Kind target, Item& out) {
  using K = sql::SqlValue::Kind;
  // The common columns go straight into their cells: what the variable
  // would hold, made a cell as from_value() makes it.
  switch (column.kind) {
    case K::null:
      out = Item();
      return true;
    case K::text:
      if (target == Kind::String) {
        out = Item(column.text);
        return true;
      }
      if (CellDateTime dt; target == Kind::DateTime && stored_datetime(column.text, dt)) {
        out = Item(dt);
        return true;
      }
      return false;
    case K::integer:
      if (target != Kind::Decimal) return false;
      out = Item(CellDecimal::from_int(column.integer));
      return true;
    case K::real: {
      if (target != Kind::Decimal) return false;
      if (short_stored_amount(column.real, places, out)) return true;
      const double real = places >= 0 ? sql::at_declared_places(column.real, places) : column.real;
      fin::host::Decimal d;
      if (!Decimal::from_short_double(real, d)) return false;
      // Without places to drop (a whole number, or a last place that is no
      // zero) the cell is the decimal as it is.
      const auto c = d.coefficient();
      if (d.scale() == 0 || (c > -1'000'000'000'000'000 && c < 1'000'000'000'000'000 &&
                             static_cast<int64_t>(c) % 10 != 0))
        out = Item(CellDecimal::from_mantissa(c, d.scale()));
      else
        out = Item(cell_decimal(d));
      return true;
    }
  }
  return false;
}

}  // namespace

bool stored_amount_cell(double real, int places, Item& out) {
  return short_stored_amount(real, places, out);
}

bool cell_of_fetched(const sql::FetchedRow::Value& column, Kind target, Item& out,
                     std::string& error) {
  if (common_cell(column, -1, target, out)) return true;
  // Any other through the variable itself.
  Value v = Value::initial(target);
  if (!sql::from_column(column, target, v)) {
    sql::SqlValue slow;
    sql::assign(slow, column);
    if (!sql::from_sql(slow, target, v, error)) return false;
  }
  out = from_value(v);
  return true;
}

namespace {

// fetch_cells() of a row wider than the cells it can put aside: every
// column converted apart before any cell changes.
long fetch_cells_apart(const sql::FetchedRow& fetched, sql::Transaction& tx,
                       std::span<const Kind> kinds, std::span<Item> cells) {
  std::vector<Item> got(fetched.size());
  std::string error;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!cell_of_fetched(fetched.value(i), kinds[i], got[i], error)) [[unlikely]]
      return tx.report(
          sql::SqlStatus::error(sql::kErrBind, "column " + std::to_string(i + 1) + ": " + error));
  }
  for (std::size_t i = 0; i < got.size(); ++i) cells[i] = std::move(got[i]);
  return tx.sqlcode();
}

}  // namespace

long fetch_cells(sql::Cursor& cursor, sql::Transaction& tx, std::span<const Kind> kinds,
                 std::span<Item> cells) {
  sql::FetchedRow fetched;
  if (cursor.fetch(fetched) != sql::kSqlOk) return tx.sqlcode();
  const std::size_t n = fetched.size();
  if (n != kinds.size())
    return tx.report(sql::SqlStatus::error(
        sql::kErrBind, "statement gives " + std::to_string(n) + " columns for " +
                           std::to_string(kinds.size()) + " targets"));
  // Each column is made its cell where the cell is. A cell holding a value
  // is put aside first, so that a column that does not convert leaves the
  // cells as they were; a generation's cells, moved into its line, hold
  // none. Rows as wide as a mask has bits are done so; only wider ones go
  // apart.
  constexpr std::size_t kAside = 64;
  if (n > kAside) [[unlikely]]
    return fetch_cells_apart(fetched, tx, kinds, cells);
  alignas(Item) unsigned char room[kAside * sizeof(Item)];
  Item* const aside = reinterpret_cast<Item*>(room);
  uint64_t put_aside = 0;
  std::string error;
  for (std::size_t i = 0; i < n; ++i) {
    int places;
    sql::FetchedRow::Value column = fetched.stored_value(i, places);
    Item& cell = cells[i];
    if (!cell.is_null()) {
      ::new (aside + i) Item(std::move(cell));
      put_aside |= uint64_t{1} << i;
    }
    if (common_cell(column, places, kinds[i], cell)) [[likely]]
      continue;
    if (places >= 0) column.real = sql::at_declared_places(column.real, places);
    if (Item got; cell_of_fetched(column, kinds[i], got, error)) [[likely]] {
      cell = std::move(got);
      continue;
    }
    for (std::size_t j = 0; j <= i; ++j) {
      if (put_aside & (uint64_t{1} << j)) {
        cells[j] = std::move(aside[j]);
        aside[j].~Item();
      } else {
        cells[j] = Item();
      }
    }
    return tx.report(
        sql::SqlStatus::error(sql::kErrBind, "column " + std::to_string(i + 1) + ": " + error));
  }
  for (std::size_t j = 0; put_aside != 0; ++j, put_aside >>= 1)
    if (put_aside & 1) aside[j].~Item();
  return tx.sqlcode();
}

}  // namespace fin::host::dw
