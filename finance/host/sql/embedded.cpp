// Conversions between the script's values and the database's, and the
// embedded forms built on them.
#include "finance/host/sql/embedded.h"

#include <cmath>
#include <limits>
#include <utility>

#include "finance/host/value/script_error.h"

namespace fin::host::sql {
namespace {

constexpr int kDigitsKept = 15;
const Decimal kTooLarge(std::int64_t{1'000'000'000'000'000});

bool convert_params(Transaction& tx, const HostVars& vars, Params& out) {
  out.clear();
  out.reserve(vars.size());
  for (std::size_t i = 0; i < vars.size(); ++i) {
    std::string error;
    SqlValue v;
    if (!to_sql(vars[i], v, error)) {
      tx.report(SqlStatus::error(kErrBind, "parameter " + std::to_string(i + 1) + ": " + error));
      return false;
    }
    out.push_back(std::move(v));
  }
  return true;
}

long width_mismatch(Transaction& tx, std::size_t columns, std::size_t targets) {
  return tx.report(SqlStatus::error(kErrBind, "statement gives " + std::to_string(columns) +
                                                  " columns for " + std::to_string(targets) +
                                                  " targets"));
}

// All targets converted first, assigned only when every one converts.
long assign(Transaction& tx, const Row& row, const Targets& targets) {
  if (row.size() != targets.size()) return width_mismatch(tx, row.size(), targets.size());
  // Converted into storage kept for the next fetch: a cursor loop converts
  // row after row of the same width.
  thread_local std::vector<Value> converted;
  converted.resize(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    std::string error;
    if (!from_sql(row[i], targets[i]->kind(), converted[i], error))
      return tx.report(
          SqlStatus::error(kErrBind, "column " + std::to_string(i + 1) + ": " + error));
  }
  for (std::size_t i = 0; i < row.size(); ++i) *targets[i] = std::move(converted[i]);
  return tx.sqlcode();
}

bool integral_in(std::int64_t v, Kind kind) {
  switch (kind) {
    case Kind::Integer:
      return v >= std::numeric_limits<std::int16_t>::min() &&
             v <= std::numeric_limits<std::int16_t>::max();
    case Kind::Long:
      return v >= std::numeric_limits<std::int32_t>::min() &&
             v <= std::numeric_limits<std::int32_t>::max();
    case Kind::UnsignedLong:
      return v >= 0 && v <= std::numeric_limits<std::uint32_t>::max();
    default:
      return true;
  }
}

Value integral(std::int64_t v, Kind kind) {
  switch (kind) {
    case Kind::Integer:
      return Value::from_integer(static_cast<std::int16_t>(v));
    case Kind::UnsignedLong:
      return Value::from_unsignedlong(static_cast<std::uint32_t>(v));
    default:
      return Value::from_long(static_cast<std::int32_t>(v));
  }
}

}  // namespace

bool to_sql(const Value& value, SqlValue& out, std::string& error) {
  if (value.is_null()) {
    out = SqlValue::null();
    return true;
  }
  switch (value.kind()) {
    case Kind::String:
      out = SqlValue::text(value.as_string());
      return true;
    case Kind::Boolean:
      out = SqlValue::integer(value.as_boolean() ? 1 : 0);
      return true;
    case Kind::Integer:
    case Kind::Long:
    case Kind::UnsignedLong:
      out = SqlValue::integer(value.as_int64());
      return true;
    case Kind::Decimal:
      // A decimal goes in as the nearest double, which gives back 15
      // significant digits, and not even those once it is 10^15 or more
      // (the database keeps a whole double as the integer it is exactly).
      if (value.as_decimal().significant_digits() > kDigitsKept ||
          value.as_decimal().abs() >= kTooLarge) {
        error = "the decimal " + value.as_decimal().to_string() +
                " cannot be stored exactly (at most 15 significant digits, below 10^15)";
        return false;
      }
      out = SqlValue::real(value.as_decimal().to_double());
      return true;
    case Kind::Double:
      out = SqlValue::real(value.as_double());
      return true;
    case Kind::Date:
      out = SqlValue::text(value.as_date().to_string() + " 00:00:00");
      return true;
    case Kind::Time:
      out = SqlValue::text(value.as_time().to_string());
      return true;
    case Kind::DateTime:
      out = SqlValue::text(value.as_datetime().to_string());
      return true;
    case Kind::Any:
    case Kind::Object:
      break;
  }
  error = std::string("a value of type ") + kind_name(value.kind()) + " cannot be bound";
  return false;
}

namespace {

Decimal decimal_of(double v) {
  Decimal d;
  return Decimal::from_short_double(v, d) ? d : Decimal::from_double(v);
}

}  // namespace

bool from_sql(const SqlValue& column, Kind target, Value& out, std::string& error) {
  if (column.is_null()) {
    out = Value::null(target);
    return true;
  }
  using K = SqlValue::Kind;
  try {
    switch (target) {
      case Kind::Any:
        if (column.kind() == K::integer) {
          std::int64_t v = column.as_integer();
          out = integral_in(v, Kind::Long) ? integral(v, Kind::Long) : Value(Decimal(v));
        } else if (column.kind() == K::real) {
          out = Value(column.as_real());
        } else {
          out = Value(column.as_text());
        }
        return true;
      case Kind::String:
        out = Value(column.to_text());
        return true;
      case Kind::Boolean:
        if (column.kind() == K::text) break;
        out = Value(column.to_double() != 0.0);
        return true;
      case Kind::Integer:
      case Kind::Long:
      case Kind::UnsignedLong: {
        Decimal d;
        if (column.kind() == K::integer) {
          d = Decimal(column.as_integer());
        } else if (column.kind() == K::real) {
          d = decimal_of(column.as_real());
        } else if (auto p = Decimal::parse(column.as_text())) {
          d = *p;
        } else {
          break;
        }
        std::int64_t v = d.to_int64();
        if (!integral_in(v, target)) {
          error = "value " + d.to_string() + " is out of range for " + kind_name(target);
          return false;
        }
        out = integral(v, target);
        return true;
      }
      case Kind::Decimal:
        if (column.kind() == K::integer) {
          out = Value(Decimal(column.as_integer()));
        } else if (column.kind() == K::real) {
          out = Value(decimal_of(column.as_real()));
        } else if (auto p = Decimal::parse(column.as_text())) {
          out = Value(*p);
        } else {
          break;
        }
        return true;
      case Kind::Double:
        if (column.kind() == K::text) {
          auto p = Decimal::parse(column.as_text());
          if (!p) break;
          out = Value(p->to_double());
        } else {
          out = Value(column.to_double());
        }
        return true;
      case Kind::Date:
      case Kind::DateTime:
      case Kind::Time: {
        if (column.kind() != K::text) break;
        if (target == Kind::Time) {
          auto t = parse_time(column.as_text());
          if (!t) {
            auto dt = parse_datetime(column.as_text());
            if (!dt) break;
            t = dt->time();
          }
          out = Value(*t);
          return true;
        }
        auto dt = parse_datetime(column.as_text());
        if (!dt) break;
        out = target == Kind::Date ? Value(dt->date()) : Value(*dt);
        return true;
      }
      case Kind::Object:
        break;
    }
  } catch (const ScriptError& e) {
    error = e.description();
    return false;
  }
  error = "value '" + column.to_text() + "' cannot be converted to " + kind_name(target);
  return false;
}

long select_into(Transaction& tx, std::string_view sql, const HostVars& params,
                 const Targets& targets) {
  // Parameters and row keep their storage for the next look-up.
  thread_local Params bound;
  if (!convert_params(tx, params, bound)) return tx.sqlcode();
  thread_local Row row;
  if (tx.select_into(sql, bound, row) != kSqlOk) return tx.sqlcode();
  return assign(tx, row, targets);
}

long execute(Transaction& tx, std::string_view sql, const HostVars& params) {
  Params bound;
  if (!convert_params(tx, params, bound)) return tx.sqlcode();
  return tx.execute(sql, bound);
}

long open(Cursor& cursor, Transaction& tx, const HostVars& params) {
  Params bound;
  if (!convert_params(tx, params, bound)) return tx.sqlcode();
  return cursor.open(bound);
}

namespace {

// The ways a fetched column goes straight into its target: as null, as its
// text, as the decimal of its number, as the datetime of its text; `none`
// where it takes a conversion.
enum class Put : std::uint8_t { none, null, text, decimal, datetime };

// A fetched column on its way into its target: how it goes and what it
// gives. Kept from fetch to fetch (see fetch_storage()).
struct FetchColumn {
  Put put = Put::none;
  Kind target = Kind::Any;
  std::string_view text;
  Decimal decimal;
  DateTime datetime;
};

// How `column` goes straight into a target of kind `target`, by the rules of
// from_sql, and what it gives, in `c`. Inline, so that a fetch reads each
// column's value straight into the way it goes.
[[gnu::always_inline]] inline Put direct_put(const FetchedRow::Value& column, Kind target,
                                             FetchColumn& c) {
  using K = SqlValue::Kind;
  switch (column.kind) {
    case K::null:
      return Put::null;
    case K::text:
      if (target == Kind::String) {
        c.text = column.text;
        return Put::text;
      }
      if (target == Kind::DateTime) {
        if (const auto dt = parse_datetime(column.text)) {
          c.datetime = *dt;
          return Put::datetime;
        }
      }
      return Put::none;
    case K::integer:
      if (target != Kind::Decimal) return Put::none;
      c.decimal = Decimal(column.integer);
      return Put::decimal;
    case K::real:
      if (target == Kind::Decimal && Decimal::from_short_double(column.real, c.decimal))
        return Put::decimal;
      return Put::none;
  }
  return Put::none;
}

// `out` becomes what direct_put() found. REQUIRES: it found a way.
[[gnu::always_inline]] inline void put(Value& out, const FetchColumn& c) {
  switch (c.put) {
    case Put::null:
      if (out.kind() == c.target)
        out.set_null();
      else
        out = Value::null(c.target);
      return;
    case Put::text:
      out.assign_string(c.text);
      return;
    case Put::decimal:
      out.assign_decimal(c.decimal);
      return;
    case Put::datetime:
      out.assign_datetime(c.datetime);
      return;
    case Put::none:
      return;
  }
}

// The other common conversions, into `out`: false where from_sql must
// convert.
bool other_column(const FetchedRow::Value& column, Kind target, Value& out) {
  using K = SqlValue::Kind;
  switch (target) {
    case Kind::Integer:
    case Kind::Long:
    case Kind::UnsignedLong:
      if (column.kind != K::integer || !integral_in(column.integer, target)) return false;
      out = integral(column.integer, target);
      return true;
    case Kind::Double:
      if (column.kind == K::integer) {
        out = Value(static_cast<double>(column.integer));
        return true;
      }
      if (column.kind != K::real) return false;
      out = Value(column.real);
      return true;
    case Kind::Date: {
      if (column.kind != K::text) return false;
      auto dt = parse_datetime(column.text);
      if (!dt) return false;
      out = Value(dt->date());
      return true;
    }
    default:
      return false;
  }
}

// A fetch's columns on their way and the values converted for it, kept for
// the thread's next fetch. Out of line, so that a fetch reaches them once
// and not at every column.
struct FetchStorage {
  std::vector<FetchColumn> columns;
  std::vector<Value> converted;
};
[[gnu::noinline]] FetchStorage& fetch_storage() {
  thread_local FetchStorage kept;
  return kept;
}

}  // namespace

bool from_column(const FetchedRow::Value& column, Kind target, Value& out) {
  FetchColumn c;
  c.target = target;
  c.put = direct_put(column, target, c);
  if (c.put == Put::none) return other_column(column, target, out);
  put(out, c);
  return true;
}

long fetch_into(Cursor& cursor, Transaction& tx, const Targets& targets) {
  FetchedRow fetched;
  if (cursor.fetch(fetched) != kSqlOk) return tx.sqlcode();
  const std::size_t n = fetched.size();
  if (n != targets.size()) return width_mismatch(tx, n, targets.size());
  FetchStorage& s = fetch_storage();
  if (s.columns.size() < n) {
    s.columns.resize(n);
    s.converted.resize(n);
  }
  FetchColumn* const columns = s.columns.data();
  Value* const* const into = targets.data();
  // Every column is read and checked before any target changes. A column
  // that goes straight into its target (a null, a text into a string or a
  // datetime, a number into a decimal) does so afterwards, with no value in
  // between; any other is converted into the kept storage first, by the
  // general conversion where no common one applies.
  for (std::size_t i = 0; i < n; ++i) {
    FetchColumn& c = columns[i];
    const FetchedRow::Value column = fetched.value(i);
    const Kind kind = c.target = into[i]->kind();
    c.put = direct_put(column, kind, c);
    if (c.put != Put::none) [[likely]]
      continue;
    if (other_column(column, kind, s.converted[i])) continue;
    SqlValue slow;
    assign(slow, column);
    std::string error;
    if (!from_sql(slow, kind, s.converted[i], error))
      return tx.report(
          SqlStatus::error(kErrBind, "column " + std::to_string(i + 1) + ": " + error));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const FetchColumn& c = columns[i];
    if (c.put != Put::none) [[likely]]
      put(*into[i], c);
    else
      // Swapped, not moved: the target's old text stays here for the next
      // row's.
      swap(*into[i], s.converted[i]);
  }
  return tx.sqlcode();
}

}  // namespace fin::host::sql
