// Values into and rows out of one prepared statement: the value binder
// and the rule for reading a DECIMAL(p,s) column (used through the
// transaction object and its cursors), and, in `detail`, what the
// transaction and its cursors share: the status of a failed call, binding
// Params and reading a row.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "finance/host/sql/sql_value.h"
#include "finance/host/sql/status.h"

namespace fin::host::sql {

// A value bound as it lies in its caller's storage (see
// Transaction::execute_values): its kind and, of the kind, the value. A text
// is borrowed, not copied.
struct BoundValue {
  SqlValue::Kind kind = SqlValue::Kind::null;
  std::int64_t integer = 0;
  double real = 0;
  std::string_view text;
};

// `out` becomes the value `v` views, its text copied.
void assign(SqlValue& out, const BoundValue& v);

// Puts a statement's values in, in order (see Transaction::execute_bound):
// into the statement itself, or copied into Params where the values must be
// kept. A text bound borrowed must stay until the statement has run; one
// without storage is an empty text, not null; a datetime text with fractions
// of a second is bound truncated to whole seconds (the stored form has none).
class ValueBinder {
 public:
  // Inline, since a save binds every cell it writes through them.
  void null() {
    if (!next()) return;
    if (m_kept)
      kept() = SqlValue::null();
    else
      m_rc = sqlite3_bind_null(m_stmt, m_count);
  }
  void integer(std::int64_t v) {
    if (!next()) return;
    if (m_kept)
      kept() = SqlValue::integer(v);
    else
      m_rc = sqlite3_bind_int64(m_stmt, m_count, v);
  }
  void real(double v) {
    if (!next()) return;
    if (m_kept)
      kept() = SqlValue::real(v);
    else
      m_rc = sqlite3_bind_double(m_stmt, m_count, v);
  }
  void text(std::string_view v) {
    // Texts to keep, long enough to be a datetime with fractions, or without
    // storage take the general way.
    if (m_kept || m_rc != 0 || v.size() > 19 || !v.data()) return other_text(v);
    m_rc = sqlite3_bind_text(m_stmt, ++m_count, v.data(), static_cast<int>(v.size()),
                             m_borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT);
  }
  void value(const BoundValue& v);

  // Into `stmt`, its texts borrowed or copied; or kept in `kept`, which
  // grows to hold them (its texts' storage reused).
  ValueBinder(sqlite3_stmt* stmt, bool borrowed) : m_stmt(stmt), m_borrowed(borrowed) {}
  explicit ValueBinder(Params& kept) : m_kept(&kept) {}
  int count() const { return m_count; }
  int failure() const { return m_rc; }

  // This bind's number among the transaction's binds into a statement, and
  // the number of the bind whose values the statement still holds (0: not
  // known, or the values are kept, not bound). Whoever made that bind may
  // leave a value it would bind alike where it is: see same().
  std::uint64_t serial() const { return m_serial; }
  std::uint64_t holds() const { return m_holds; }
  void numbered(std::uint64_t serial, std::uint64_t holds) {
    m_serial = serial;
    m_holds = holds;
  }
  // The next value is the one the statement holds there already (a number
  // or a null: SQLite copied it in). REQUIRES: holds() names a bind of the
  // caller's that put the same value at the same place.
  void same() {
    if (m_rc == 0) ++m_count;
  }

 private:
  // Counts the next value in; false (and nothing put) after a failure.
  bool next() {
    if (m_rc != 0) return false;
    if (m_kept && static_cast<std::size_t>(m_count) == m_kept->size()) m_kept->emplace_back();
    ++m_count;
    return true;
  }
  SqlValue& kept() { return (*m_kept)[static_cast<std::size_t>(m_count - 1)]; }
  void other_text(std::string_view v);

  sqlite3_stmt* m_stmt = nullptr;
  Params* m_kept = nullptr;
  bool m_borrowed = false;
  int m_count = 0;  // values put so far
  int m_rc = 0;     // the first failure of SQLite's bind calls
  std::uint64_t m_serial = 0;
  std::uint64_t m_holds = 0;
};

// A number read from a column declared DECIMAL(p, s), as such a column holds
// it: the decimal that the stored double stands for (its 15 significant
// digits) at s places, half away from zero, given back as the nearest double.
// SQLite keeps whatever places another program wrote; every reader here
// takes the column's, so what a window shows is what it computes from.
// `places` < 0 (any other column) gives `value` as it is.
double at_declared_places(double value, int places);

namespace detail {

// The connection's last error; "not connected" for no connection.
SqlStatus db_error(sqlite3* db);

// Each column's declared places (-1 for a column not declared DECIMAL and
// for an expression), empty when no column has any.
std::vector<std::int8_t> declared_places(sqlite3_stmt* stmt);

// The current row into `out`, into the row's own values: a cursor fetching
// into the same row again and again reuses their text storage.
void read_row(sqlite3_stmt* stmt, Row& out);

// A value to bind, read where it lies.
inline BoundValue view_of(const SqlValue& v) {
  BoundValue b;
  b.kind = v.kind();
  if (b.kind == SqlValue::Kind::integer) b.integer = v.as_integer();
  if (b.kind == SqlValue::Kind::real) b.real = v.as_real();
  if (b.kind == SqlValue::Kind::text) b.text = v.as_text();
  return b;
}

// How bound texts are held. `copied` for a statement stepped after the
// call that binds it (a cursor); `borrowed` when the values outlive every
// step of the statement, which is reset before they go: every later use
// binds all parameters anew before stepping, so the statement never reads a
// borrowed text after the call.
enum class TextBinding { copied, borrowed };

// The failure of a statement given other than one value a parameter.
SqlStatus count_error(int expected, std::size_t given);

// Binds `params` in order; a count other than the statement's parameters
// is an error, not a guess.
SqlStatus bind_params(sqlite3* db, sqlite3_stmt* stmt, const Params& params,
                      TextBinding texts = TextBinding::copied);

}  // namespace detail
}  // namespace fin::host::sql
