// Fetched columns made cells by the conversions of fetch_into and
// from_value(); see fetched_cells.h.
#include "finance/host/dw/fetched_cells.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "finance/host/dw/value_bridge.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/sql/statement_io.h"
#include "finance/host/value/datetime.h"
#include "finance/host/value/decimal.h"

namespace fin::host::dw {
namespace {

// The date-time of a text in the form the database keeps, "yyyy-mm-dd
// hh:mm:ss", whose fields the calendar and the clock take: what
// parse_datetime() reads it as, made a cell. False for any other text,
// which parse_datetime() then reads.
bool stored_datetime(std::string_view s, CellDateTime& out) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return false;
  int f[6];
  static constexpr int kAt[6] = {0, 5, 8, 11, 14, 17};
  for (int k = 0; k < 6; ++k) {
    const char* p = s.data() + kAt[k];
    const int digits = k == 0 ? 4 : 2;
    int v = 0;
    for (int i = 0; i < digits; ++i) {
      if (p[i] < '0' || p[i] > '9') return false;
      v = v * 10 + (p[i] - '0');
    }
    f[k] = v;
  }
  if (f[0] < 1 || f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > days_in_month(f[0], f[1]) ||
      f[3] > 23 || f[4] > 59 || f[5] > 59)
    return false;
  out = CellDateTime{static_cast<int16_t>(f[0]),
                     static_cast<int8_t>(f[1]),
                     static_cast<int8_t>(f[2]),
                     static_cast<int8_t>(f[3]),
                     static_cast<int8_t>(f[4]),
                     static_cast<int8_t>(f[5]),
                     0};
  return true;
}

}  // namespace

bool cell_of_fetched(const sql::FetchedRow::Value& column, Kind target, Item& out,
                     std::string& error) {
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
      break;
    case K::integer:
      if (target == Kind::Decimal) {
        out = Item(CellDecimal::from_int(column.integer));
        return true;
      }
      break;
    case K::real:
      if (fin::host::Decimal d;
          target == Kind::Decimal && Decimal::from_short_double(column.real, d)) {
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
      break;
  }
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

long fetch_cells(sql::Cursor& cursor, sql::Transaction& tx, std::span<const Kind> kinds,
                 std::span<Item> cells) {
  sql::FetchedRow fetched;
  if (cursor.fetch(fetched) != sql::kSqlOk) return tx.sqlcode();
  const std::size_t n = fetched.size();
  if (n != kinds.size())
    return tx.report(sql::SqlStatus::error(
        sql::kErrBind, "statement gives " + std::to_string(n) + " columns for " +
                           std::to_string(kinds.size()) + " targets"));
  // Every column converted before any cell changes.
  constexpr std::size_t kOnStack = 16;
  Item on_stack[kOnStack];
  std::vector<Item> on_heap(n > kOnStack ? n : 0);
  Item* const got = n > kOnStack ? on_heap.data() : on_stack;
  std::string error;
  for (std::size_t i = 0; i < n; ++i) {
    if (!cell_of_fetched(fetched.value(i), kinds[i], got[i], error)) [[unlikely]]
      return tx.report(
          sql::SqlStatus::error(sql::kErrBind, "column " + std::to_string(i + 1) + ": " + error));
  }
  for (std::size_t i = 0; i < n; ++i) cells[i] = std::move(got[i]);
  return tx.sqlcode();
}

}  // namespace fin::host::dw
