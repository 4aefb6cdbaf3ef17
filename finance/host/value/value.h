// The script's values: a tagged value of one of the script types, any of which
// can be null.
//
// A Value carries its Kind even when it is null, so a null decimal variable is
// still a decimal (setnull keeps the type). Value() is a null of Kind::Any, the
// value of an `any` that holds nothing. Value::initial(kind) is what a variable
// of that kind holds before its first assignment: "", false, 0, 1900-01-01,
// 00:00:00 and the empty datetime 1900-01-01 00:00:00, none of them null.
//
// Null rule: arithmetic, concatenation and comparison with a null operand give
// null. Numbers mix as the script mixes them: integral with integral gives a
// long, anything with a decimal gives a decimal, anything with a double gives a
// double (a decimal meeting a double becomes a double first). Division of
// integral values is done in decimal. Bad mixes (a string plus a number, a
// date times anything) throw ScriptError, as do overflow and division by zero.
//
// C++ operator== is structural (same kind, both null or equal payload) and is
// meant for tests and containers. Script comparison is eq()/lt()/..., which
// gives a null boolean when an operand is null.
//
// Intentionally copyable.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "finance/host/value/datetime.h"
#include "finance/host/value/decimal.h"

namespace fin::host {

enum class Kind {
  Any,  // only ever null: an `any` holding nothing
  String,
  Boolean,
  Integer,       // 16-bit
  Long,          // 32-bit
  UnsignedLong,  // 32-bit unsigned
  Decimal,
  Double,
  Date,
  Time,
  DateTime,
  Object,  // a reference to a window, control, dwo, datastore, menu or structure
};

// "string", "boolean", "integer", "long", ... as the script names the types.
const char* kind_name(Kind kind);

// A reference to a runtime object. The window layer owns the objects and fills
// this in; this layer only carries it. `id` lets the owner tell whether the
// object still exists (isvalid); `object` is the address it handed out.
struct ObjectRef {
  void* object = nullptr;
  std::uint64_t id = 0;
  std::string class_name;

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.object == b.object && a.id == b.id;
  }
};

class Value {
 public:
  Value() = default;  // null of Kind::Any
  Value(std::string s) : m_kind(Kind::String), m_null(false), m_data(std::move(s)) {}  // NOLINT
  Value(const char* s) : Value(std::string(s)) {}                                      // NOLINT
  Value(bool b) : m_kind(Kind::Boolean), m_null(false), m_data(b) {}                   // NOLINT
  Value(int n);  // NOLINT: an int literal is a long
  Value(double d) : m_kind(Kind::Double), m_null(false), m_data(d) {}                // NOLINT
  Value(Decimal d) : m_kind(Kind::Decimal), m_null(false), m_data(d) {}              // NOLINT
  Value(Date d) : m_kind(Kind::Date), m_null(false), m_data(d) {}                    // NOLINT
  Value(Time t) : m_kind(Kind::Time), m_null(false), m_data(t) {}                    // NOLINT
  Value(DateTime dt) : m_kind(Kind::DateTime), m_null(false), m_data(dt) {}          // NOLINT
  Value(ObjectRef r) : m_kind(Kind::Object), m_null(false), m_data(std::move(r)) {}  // NOLINT

  static Value null(Kind kind);
  static Value initial(Kind kind);
  static Value from_integer(std::int16_t n);
  static Value from_long(std::int32_t n);
  static Value from_unsignedlong(std::uint32_t n);

  Kind kind() const { return m_kind; }
  bool is_null() const { return m_null; }
  // Makes the value null and keeps its kind (setnull).
  void set_null();
  // Makes the value the string `s`, into the text it holds already when it
  // holds one: a loop that reads a string a row allocates once.
  void assign_string(std::string_view s);
  // The same for a decimal and a datetime: written over the one the value
  // holds, with no value made in between.
  void assign_decimal(const Decimal& d);
  void assign_datetime(const DateTime& dt);
  bool is_numeric() const;   // integer, long, unsignedlong, decimal or double
  bool is_integral() const;  // integer, long or unsignedlong

  // Typed access. REQUIRES: not null and the kind named (as_int64: integral).
  // Violations throw ScriptError, so a bad script cannot crash the host.
  // The usual case (the kind named, not null) is read inline: a generation
  // reads every fetched value this way.
  const std::string& as_string() const { return held<std::string>(Kind::String); }
  bool as_boolean() const;
  std::int64_t as_int64() const;
  const Decimal& as_decimal() const { return held<Decimal>(Kind::Decimal); }
  double as_double() const;
  const Date& as_date() const { return held<Date>(Kind::Date); }
  const Time& as_time() const;
  const DateTime& as_datetime() const { return held<DateTime>(Kind::DateTime); }
  const ObjectRef& as_object() const;

  // Numeric conversions. REQUIRES: not null and numeric, else ScriptError.
  // to_decimal from a double rounds to 15 significant digits; to_int64 truncates
  // toward zero (range errors throw ScriptError).
  Decimal to_decimal() const;
  double to_double() const;
  std::int64_t to_int64() const;

  // The value as assigned to a variable or column of `target`: null stays null
  // (taking the target kind), numbers convert by the rules above with a range
  // check, a kind to itself or to Any is unchanged, a datetime to a date or a
  // time keeps that part, a date to a datetime adds 00:00:00. Anything else
  // throws ScriptError.
  Value convert(Kind target) const;

  // Structural equality; see the header comment.
  friend bool operator==(const Value& a, const Value& b);
  // Exchanges two values; two texts exchange their buffers.
  friend void swap(Value& a, Value& b) noexcept {
    std::swap(a.m_kind, b.m_kind);
    std::swap(a.m_null, b.m_null);
    a.m_data.swap(b.m_data);
  }

 private:
  using Data = std::variant<std::monostate, std::string, bool, std::int64_t, Decimal, double, Date,
                            Time, DateTime, ObjectRef>;
  Value(Kind kind, bool null, Data data) : m_kind(kind), m_null(null), m_data(std::move(data)) {}
  template <class T>
  void assign_held(Kind kind, const T& v);
  template <class T>
  const T& held(Kind kind) const {
    const T* p = std::get_if<T>(&m_data);
    if (p != nullptr && !m_null && m_kind == kind) [[likely]]
      return *p;
    return held_or_throw<T>(kind);
  }
  // ScriptError for a null or a value of another kind.
  template <class T>
  const T& held_or_throw(Kind kind) const;

  Kind m_kind = Kind::Any;
  bool m_null = true;
  Data m_data;
};

// Debug form for test output: `decimal 1.5`, `string "ab"`, `null long`.
std::ostream& operator<<(std::ostream& out, const Value& v);

// Script arithmetic; `+` on two strings concatenates.
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
Value operator-(const Value& a);

// Script comparisons: a boolean, null when an operand is null. Numbers compare
// by value across kinds (a decimal against a double as doubles); strings
// exactly and case-sensitively, byte by byte; dates, times and datetimes
// with their own kind (a date against a datetime compares the datetime's date).
Value eq(const Value& a, const Value& b);
Value ne(const Value& a, const Value& b);
Value lt(const Value& a, const Value& b);
Value le(const Value& a, const Value& b);
Value gt(const Value& a, const Value& b);
Value ge(const Value& a, const Value& b);

}  // namespace fin::host
