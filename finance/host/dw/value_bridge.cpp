// Cells to script values and back.
#include "finance/host/dw/value_bridge.h"

#include <cstdint>

namespace fin::host::dw {
namespace {

// Both decimal types hold value = mantissa * 10^-scale. A value crosses
// with its trailing fractional zeros dropped, as its text would carry it.
void drop_trailing_zeros(Int128& m, int& scale) {
  // Only fractional zeros go: 12.500 (mantissa 12500, scale 3) becomes 125 with scale 1, while 100
  // with scale 0 stays as it is. A zero mantissa always divides evenly, so its scale runs down to
  // 0.
  if (scale == 0) return;
  // Amounts fit a machine word, where a division by ten is a multiplication.
  if (m >= INT64_MIN && m <= INT64_MAX) {
    auto w = static_cast<int64_t>(m);
    while (scale > 0 && w % 10 == 0) {
      w /= 10;
      --scale;
    }
    m = w;
    return;
  }
  while (scale > 0 && m % 10 == 0) {
    m /= 10;
    --scale;
  }
}

// Zeros are dropped before the size check, so a long mantissa that is mostly trailing zeros can
// still take the direct path.
fin::host::Decimal to_host_decimal(const CellDecimal& d) {
  Int128 m = d.mantissa();
  int scale = d.scale();
  drop_trailing_zeros(m, scale);
  // 28 digits fit the script's decimal as they are; more are rounded, as
  // reading the text rounds them.
  constexpr Int128 kLimit = static_cast<Int128>(10'000'000'000'000'000) * 1'000'000'000'000;
  // The limit is 10^28, tested on both signs, so the largest magnitude passed on directly is 28
  // nines.
  if (m < kLimit && -m < kLimit) return fin::host::Decimal::from_coefficient(m, scale);
  return *fin::host::Decimal::parse(d.to_string());
}

fin::host::DateTime to_host_datetime(const CellDateTime& d) {
  auto date = Date::from_ymd(d.year, d.month, d.day);
  auto time = Time::from_hms(d.hour, d.minute, d.second, d.micro);
  // Date and time are checked separately: if one cannot be built, its default stands in and the
  // other half is kept.
  return fin::host::DateTime(date ? *date : Date(), time ? *time : Time());
}

CellDateTime from_host(const Date& d, const Time& t) {
  CellDateTime r;
  r.year = static_cast<int16_t>(d.year());
  r.month = static_cast<int8_t>(d.month());
  r.day = static_cast<int8_t>(d.day());
  r.hour = static_cast<int8_t>(t.hour());
  r.minute = static_cast<int8_t>(t.minute());
  r.second = static_cast<int8_t>(t.second());
  r.micro = t.microsecond();
  return r;
}

}  // namespace

// Trimming gives the smallest scale that holds the value exactly, which cell_of_column_kind relies
// on when it compares scales.
CellDecimal cell_decimal(const fin::host::Decimal& d) {
  Int128 m = d.coefficient();
  int scale = d.scale();
  drop_trailing_zeros(m, scale);
  return CellDecimal::from_mantissa(m, scale);
}

// Accepts a value only if it already suits the column, without converting text or rounding. On
// false, which includes null, the cell is left untouched.
bool cell_of_column_kind(const Value& value, ColType type, int scale, Item& cell) {
  if (value.is_null()) return false;
  const Kind kind = value.kind();
  switch (type) {
    case ColType::Char:
      if (kind != Kind::String) return false;
      cell = Item(value.as_string());
      return true;
    case ColType::Decimal: {
      if (kind != Kind::Decimal) return false;
      const CellDecimal d = cell_decimal(value.as_decimal());
      // For a column of scale 2, 1.500 trims to scale 1 and passes, while 1.005 keeps scale 3 and
      // is refused.
      if (d.scale() > scale) return false;
      cell = Item(d);
      return true;
    }
    case ColType::Long:
      if (kind != Kind::Integer && kind != Kind::Long && kind != Kind::UnsignedLong) return false;
      cell = Item(static_cast<int64_t>(value.as_int64()));
      return true;
    case ColType::Datetime:
      if (kind == Kind::DateTime) {
        cell = Item(from_host(value.as_datetime().date(), value.as_datetime().time()));
        return true;
      }
      if (kind != Kind::Date) return false;
      // A plain date is accepted for a datetime column and gets the default time.
      cell = Item(from_host(value.as_date(), Time()));
      return true;
    case ColType::Date:
      break;
  }
  return false;
}

// Gives to_value the kind for a typed null, so an empty cell still carries its column's type.
Kind kind_of(ColType type) {
  switch (type) {
    case ColType::Char:
      return Kind::String;
    case ColType::Decimal:
      return Kind::Decimal;
    case ColType::Long:
      return Kind::Long;
    case ColType::Datetime:
      return Kind::DateTime;
    case ColType::Date:
      return Kind::Date;
  }
  return Kind::Any;
}

Value to_value(const Item& item, ColType type) {
  if (item.is_null()) return Value::null(kind_of(type));
  Value v = to_value(item);
  // Cells have no separate date form here: from_value stores a date as a datetime, and this takes
  // the date part back out for a date column.
  if (type == ColType::Date && v.kind() == Kind::DateTime) return Value(v.as_datetime().date());
  if (type == ColType::Long && v.kind() == Kind::Long) return v;
  return v;
}

Value to_value(const Item& item) {
  if (item.is_null()) return Value();
  if (item.is_string()) return Value(std::string(item.str()));
  if (item.is_decimal()) return Value(to_host_decimal(item.dec()));
  if (item.is_long()) {
    int64_t n = item.lng();
    // A script long holds 32 bits, so 2147483647 stays a Long and 2147483648 becomes a Decimal
    // with the same value.
    if (n >= INT32_MIN && n <= INT32_MAX) return Value::from_long(static_cast<int32_t>(n));
    return Value(fin::host::Decimal(n));
  }
  if (item.is_double()) return Value(item.dbl());
  if (item.is_datetime()) return Value(to_host_datetime(item.dt()));
  // Boolean is what remains once the other cell types have been ruled out.
  return Value(item.boolean());
}

// Not every kind survives the round trip: a date becomes a datetime cell with the default time,
// and a time becomes its text.
Item from_value(const Value& v) {
  if (v.is_null()) return Item();
  switch (v.kind()) {
    case Kind::String:
      return Item(v.as_string());
    case Kind::Boolean:
      return Item(v.as_boolean());
    case Kind::Integer:
    case Kind::Long:
    case Kind::UnsignedLong:
      return Item(static_cast<int64_t>(v.as_int64()));
    case Kind::Decimal:
      return Item(cell_decimal(v.as_decimal()));
    case Kind::Double:
      return Item(v.as_double());
    case Kind::Date:
      return Item(from_host(v.as_date(), Time()));
    case Kind::DateTime:
      return Item(from_host(v.as_datetime().date(), v.as_datetime().time()));
    case Kind::Time:
      return Item(v.as_time().to_string());
    case Kind::Any:
    case Kind::Object:
      break;
  }
  // Any and Object values have no cell form and end up as a null cell, with no error raised.
  return Item();
}

}  // namespace fin::host::dw
