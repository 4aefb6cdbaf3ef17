// A value as it crosses the boundary between the host and the database: a
// bound parameter going in, a fetched column coming out. It holds exactly
// what SQLite can store (null, integer, double, text), so this layer never
// guesses at a richer type; the value component converts to and from its own
// types (exact decimals are bound as the nearest double and fetched back by
// the 15-significant-digit rule).
//
// Intentionally copyable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fin::host::sql {

class SqlValue {
 public:
  enum class Kind { null, integer, real, text };

  SqlValue() = default;
  static SqlValue null() { return SqlValue(); }
  static SqlValue integer(std::int64_t v) { return SqlValue(Data(v)); }
  static SqlValue real(double v) { return SqlValue(Data(v)); }
  static SqlValue text(std::string v) { return SqlValue(Data(std::move(v))); }

  // Becomes the text `v`, reusing the storage of a text it held.
  void assign_text(std::string_view v) {
    if (auto* t = std::get_if<std::string>(&m_data))
      t->assign(v);
    else
      m_data.emplace<std::string>(v);
  }

  Kind kind() const { return static_cast<Kind>(m_data.index()); }
  bool is_null() const { return kind() == Kind::null; }

  // REQUIRES: the matching kind.
  std::int64_t as_integer() const { return std::get<std::int64_t>(m_data); }
  double as_real() const { return std::get<double>(m_data); }
  const std::string& as_text() const { return std::get<std::string>(m_data); }

  // Lenient readers for callers that know the column: a number from an
  // integer or real (text and null give 0), a text from anything (numbers in
  // their shortest exact-enough form: 15 significant digits for reals).
  double to_double() const;
  std::string to_text() const;

  friend bool operator==(const SqlValue&, const SqlValue&) = default;

 private:
  using Data = std::variant<std::monostate, std::int64_t, double, std::string>;
  explicit SqlValue(Data d) : m_data(std::move(d)) {}
  Data m_data;
};

// A statement's parameter values in order, and a fetched row.
using Params = std::vector<SqlValue>;
using Row = std::vector<SqlValue>;

}  // namespace fin::host::sql
