// Binding values into a statement and reading rows out of it; see
// statement_io.h and, for the value binder, transaction.h.
#include "finance/host/sql/statement_io.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "finance/host/sql/host_functions.h"
#include "finance/host/value/decimal.h"

namespace fin::host::sql {
namespace detail {
namespace {

// The places of a column declared "DECIMAL(p,s)" (the schema's form); -1
// for any other column and for an expression.
int declared_places(sqlite3_stmt* stmt, int column) {
  const char* type = sqlite3_column_decltype(stmt, column);
  // The comparison ignores case and takes in the parenthesis, so a bare "DECIMAL" counts as having
  // no declared places and gives -1.
  if (type == nullptr || sqlite3_strnicmp(type, "DECIMAL(", 8) != 0) return -1;
  const char* comma = std::strchr(type, ',');
  // atoi stops at the closing parenthesis: "DECIMAL(12,4)" gives 4, and "DECIMAL(18)", having no
  // comma, gives 0.
  return comma == nullptr ? 0 : std::atoi(comma + 1);
}

}  // namespace

SqlStatus db_error(sqlite3* db) {
  if (db == nullptr) return SqlStatus::error(kErrNotConnected, "database is not connected");
  return SqlStatus::error(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

std::vector<std::int8_t> declared_places(sqlite3_stmt* stmt) {
  const int n = sqlite3_column_count(stmt);
  std::vector<std::int8_t> out(static_cast<std::size_t>(n), -1);
  bool any = false;
  for (int i = 0; i < n; ++i) {
    out[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(declared_places(stmt, i));
    any = any || out[static_cast<std::size_t>(i)] >= 0;
  }
  if (!any) out.clear();
  return out;
}

void read_row(sqlite3_stmt* stmt, Row& out) {
  int n = sqlite3_column_count(stmt);
  out.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    SqlValue& v = out[static_cast<std::size_t>(i)];
    switch (sqlite3_column_type(stmt, i)) {
      case SQLITE_INTEGER:
        v = SqlValue::integer(sqlite3_column_int64(stmt, i));
        break;
      case SQLITE_FLOAT:
        // Only a cell stored as a real is brought to its column's places; one stored as an integer
        // has no fraction to round and takes the branch above.
        v = SqlValue::real(
            at_declared_places(sqlite3_column_double(stmt, i), declared_places(stmt, i)));
        break;
      case SQLITE_NULL:
        v = SqlValue::null();
        break;
      default: {
        // Texts and blobs both land here, so x'4142' reads as "AB". The text call comes first
        // because it may convert the value, and the byte count then measures the converted form.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int bytes = sqlite3_column_bytes(stmt, i);
        v.assign_text(p ? std::string_view(p, static_cast<std::size_t>(bytes))
                        : std::string_view());
      }
    }
  }
}

SqlStatus count_error(int expected, std::size_t given) {
  return SqlStatus::error(kErrBind, "statement has " + std::to_string(expected) + " parameters, " +
                                        std::to_string(given) + " values given");
}

SqlStatus bind_params(sqlite3* db, sqlite3_stmt* stmt, const Params& params, TextBinding texts) {
  int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != static_cast<int>(params.size())) return count_error(expected, params.size());
  ValueBinder b(stmt, texts == TextBinding::borrowed);
  for (const SqlValue& v : params) b.value(view_of(v));
  // After a failed bind the binder makes no further SQLite call, so the connection still holds
  // that bind's error when db_error reads it.
  return b.failure() == SQLITE_OK ? SqlStatus::success() : db_error(db);
}

}  // namespace detail

void ValueBinder::other_text(std::string_view v) {
  if (!next()) return;
  // A kept text keeps its fraction of a second; the truncation below applies only on the way into
  // a statement.
  if (m_kept) {
    kept().assign_text(v);
    return;
  }
  // SQLite binds a null pointer as NULL, so a view without storage is replaced by an empty
  // literal, whose static storage also suits SQLITE_STATIC.
  const std::string_view t = !v.data() ? std::string_view("") : detail::truncate_fraction(v);
  m_rc = sqlite3_bind_text(m_stmt, m_count, t.data(), static_cast<int>(t.size()),
                           m_borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT);
}

void ValueBinder::value(const BoundValue& v) {
  // Each kind must put exactly one value: a kind without a case would leave the count behind and
  // shift the later values by one parameter.
  switch (v.kind) {
    case SqlValue::Kind::null:
      null();
      break;
    case SqlValue::Kind::integer:
      integer(v.integer);
      break;
    case SqlValue::Kind::real:
      real(v.real);
      break;
    case SqlValue::Kind::text:
      text(v.text);
      break;
  }
}

void assign(SqlValue& out, const BoundValue& v) {
  switch (v.kind) {
    case SqlValue::Kind::null:
      out = SqlValue::null();
      break;
    case SqlValue::Kind::integer:
      out = SqlValue::integer(v.integer);
      break;
    case SqlValue::Kind::real:
      out = SqlValue::real(v.real);
      break;
    case SqlValue::Kind::text:
      out.assign_text(v.text);
      break;
  }
}

double at_declared_places(double value, int places) {
  // Indexed by places, so its 16 entries must match the limit of 15 tested below. That test
  // negates its comparison so that NaN, too, comes back unchanged.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Beyond 15 digits a double keeps no places to round.
  if (places < 0 || places > 15 || !(std::fabs(value) < 1e15)) return value;
  // A value of at most `places` places, the common case, is the nearest
  // double to its scaled whole number divided back.
  const double scaled = std::nearbyint(value * kPow10[places]);
  // 12.34 at 2 places scales to 1234 and returns here. 1.005 scales to about 100.49999999999999,
  // rounds to 100 and differs, so the decimal path decides and gives 1.01.
  if (scaled / kPow10[places] == value) return value;
  return Decimal::from_double(value).round(places).to_double();
}

}  // namespace fin::host::sql
