// Script values: construction, conversion, arithmetic and comparison.
//
// The null rule lives here once: every operator checks its operands for null
// before looking at kinds, so a null of any kind propagates.
#include "finance/host/value/value.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>

#include "finance/host/value/script_error.h"

namespace fin::host {

namespace {

[[noreturn]] void kind_error(const char* what, Kind kind) {
  throw ScriptError(std::string(what) + ": unexpected " + kind_name(kind));
}

// Returns v unchanged when it fits the target, so callers can narrow or store the result directly.
// Kinds other than the three integral ones have no limits here and pass through. For Integer,
// 40000 is above 32767 and throws.
std::int64_t check_range(std::int64_t v, Kind target) {
  std::int64_t lo = 0, hi = 0;
  switch (target) {
    case Kind::Integer:
      lo = INT16_MIN, hi = INT16_MAX;
      break;
    case Kind::Long:
      lo = INT32_MIN, hi = INT32_MAX;
      break;
    case Kind::UnsignedLong:
      lo = 0, hi = UINT32_MAX;
      break;
    default:
      return v;
  }
  if (v < lo || v > hi) {
    throw ScriptError("Value out of range for " + std::string(kind_name(target)) + ": " +
                      std::to_string(v));
  }
  return v;
}

// Double to a 64-bit integer, truncated toward zero, range checked.
std::int64_t truncate_double(double d) {
  // The constant is 2^63, which a double holds exactly. 2^63 itself does not fit an int64, hence
  // >=, while -2^63 does, hence the plain <. The test must precede the cast, because casting NaN,
  // an infinity or a double outside the range is undefined behaviour.
  if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) {
    throw ScriptError("Value out of range for an integer type");
  }
  return static_cast<std::int64_t>(d);
}

// The kind an arithmetic result takes: double over decimal over long.
Kind numeric_result(const Value& a, const Value& b) {
  // Both operands are checked before a kind is chosen, so a string, boolean or date on either side
  // throws here and the operators need no check of their own.
  if (!a.is_numeric()) kind_error("Arithmetic", a.kind());
  if (!b.is_numeric()) kind_error("Arithmetic", b.kind());
  if (a.kind() == Kind::Double || b.kind() == Kind::Double) return Kind::Double;
  if (a.kind() == Kind::Decimal || b.kind() == Kind::Decimal) return Kind::Decimal;
  return Kind::Long;
}

// The kind a null result carries. Unlike numeric_result() it does not throw on mixed kinds: a null
// of Any takes the other operand's kind, and a mix such as string with long takes the left one.
// operator/ also calls it with operands that are not null.
Kind null_result(const Value& a, const Value& b) {
  if (a.kind() == Kind::String && b.kind() == Kind::String) return Kind::String;
  if (a.is_numeric() && b.is_numeric()) return numeric_result(a, b);
  if (a.kind() == Kind::Any) return b.kind();
  return a.kind();
}

// Integral arithmetic of every width ends here as a long, so two unsignedlongs whose sum is above
// 2147483647 throw, although an unsignedlong could hold the result.
Value long_result(std::int64_t v) {
  return Value::from_long(static_cast<std::int32_t>(check_range(v, Kind::Long)));
}

// Objects have no order; compare() says so with this.
constexpr int kUnordered = 2;

// -1, 0, 1 (or kUnordered) for a compared with b, both not null.
int compare(const Value& a, const Value& b) {
  if (a.is_numeric() && b.is_numeric()) {
    // The order of these tests matches numeric_result(): one double makes the comparison a double
    // one, even against a decimal.
    if (a.kind() == Kind::Double || b.kind() == Kind::Double) {
      const double x = a.to_double(), y = b.to_double();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == Kind::Decimal || b.kind() == Kind::Decimal) {
      const auto c = a.to_decimal() <=> b.to_decimal();
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // All integral kinds are stored as a signed 64-bit number, so long -1 sorts below unsignedlong
    // 4000000000 with no signed/unsigned wrap.
    const std::int64_t x = a.as_int64(), y = b.as_int64();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (a.kind() == Kind::String && b.kind() == Kind::String) {
    // string::compare() promises only the sign of its result. Reducing it to -1, 0 or 1 also keeps
    // a returned 2 from being taken for kUnordered.
    const int c = a.as_string().compare(b.as_string());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.kind() == Kind::Boolean && b.kind() == Kind::Boolean) {
    return three(a.as_boolean(), b.as_boolean());
  }
  if (a.kind() == Kind::Date && b.kind() == Kind::Date) return three(a.as_date(), b.as_date());
  if (a.kind() == Kind::Time && b.kind() == Kind::Time) return three(a.as_time(), b.as_time());
  if (a.kind() == Kind::DateTime && b.kind() == Kind::DateTime) {
    return three(a.as_datetime(), b.as_datetime());
  }
  // The time of day is dropped, so 2009-03-01 equals 2009-03-01 08:00:00. The next test mirrors
  // this one to keep the sign right when the operands are swapped.
  if (a.kind() == Kind::Date && b.kind() == Kind::DateTime) {
    return three(a.as_date(), b.as_datetime().date());
  }
  if (a.kind() == Kind::DateTime && b.kind() == Kind::Date) {
    return three(a.as_datetime().date(), b.as_date());
  }
  if (a.kind() == Kind::Object && b.kind() == Kind::Object) {
    // ObjectRef equality looks at the address and the id; class_name takes no part.
    return a.as_object() == b.as_object() ? 0 : kUnordered;
  }
  throw ScriptError(std::string("Cannot compare ") + kind_name(a.kind()) + " with " +
                    kind_name(b.kind()));
}

// Turns the result of compare() into a script boolean through pred. With ordering false,
// kUnordered reaches pred as 2: eq() then gives false and ne() gives true for two different
// objects.
template <typename Pred>
Value comparison(const Value& a, const Value& b, Pred pred, bool ordering = true) {
  // Null is handled before compare(), so a null string against a long gives a null boolean, where
  // the same kinds without a null would throw.
  if (a.is_null() || b.is_null()) return Value::null(Kind::Boolean);
  const int c = compare(a, b);
  if (ordering && c == kUnordered) throw ScriptError("Objects can only be compared for equality");
  return Value(pred(c));
}

}  // namespace

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Any:
      return "any";
    case Kind::String:
      return "string";
    case Kind::Boolean:
      return "boolean";
    case Kind::Integer:
      return "integer";
    case Kind::Long:
      return "long";
    case Kind::UnsignedLong:
      return "unsignedlong";
    case Kind::Decimal:
      return "decimal";
    case Kind::Double:
      return "double";
    case Kind::Date:
      return "date";
    case Kind::Time:
      return "time";
    case Kind::DateTime:
      return "datetime";
    case Kind::Object:
      return "object";
  }
  return "?";
}

// The payload is an int64 for integer, long and unsignedlong alike; only m_kind tells them apart.
Value::Value(int n) : m_kind(Kind::Long), m_null(false), m_data(static_cast<std::int64_t>(n)) {}

// A null holds monostate as its payload, so operator== finds two nulls of the same kind equal.
Value Value::null(Kind kind) { return Value(kind, true, std::monostate{}); }

Value Value::initial(Kind kind) {
  switch (kind) {
    // These two have no empty value that is not null, so a variable of either kind starts as null.
    case Kind::Any:
    case Kind::Object:
      return null(kind);
    case Kind::String:
      return Value(std::string());
    case Kind::Boolean:
      return Value(false);
    case Kind::Integer:
      return from_integer(0);
    case Kind::Long:
      return from_long(0);
    case Kind::UnsignedLong:
      return from_unsignedlong(0);
    case Kind::Decimal:
      return Value(Decimal());
    case Kind::Double:
      // The literal must be 0.0: a plain 0 would pick the int constructor and make a long.
      return Value(0.0);
    case Kind::Date:
      return Value(Date());
    case Kind::Time:
      return Value(Time());
    case Kind::DateTime:
      return Value(DateTime());
  }
  return Value();
}

Value Value::from_integer(std::int16_t n) {
  return Value(Kind::Integer, false, static_cast<std::int64_t>(n));
}
Value Value::from_long(std::int32_t n) {
  return Value(Kind::Long, false, static_cast<std::int64_t>(n));
}
Value Value::from_unsignedlong(std::uint32_t n) {
  return Value(Kind::UnsignedLong, false, static_cast<std::int64_t>(n));
}

void Value::set_null() {
  // Dropping the payload keeps nulls of one kind equal under operator==. A held text goes with its
  // buffer, so the next assign_string() has to construct a new string.
  m_null = true;
  m_data = std::monostate{};
}

namespace {
// Copies n bytes (one to two Words' worth) from `from` to `to` (apart) by
// two reads of a whole Word that overlap.
template <class Word>
void copy_ends(char* to, const char* from, std::size_t n) {
  // Both words are read before either is written. With n = 11 and an 8-byte Word, the reads cover
  // bytes 0-7 and 3-10, so bytes 3-7 are stored twice with the same content. An n below
  // sizeof(Word) would read before the start of the buffer, and one above twice that size would
  // leave a gap in the middle.
  Word first, last;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, from + n - sizeof(Word), sizeof(Word));
  std::memcpy(to, &first, sizeof(Word));
  std::memcpy(to + n - sizeof(Word), &last, sizeof(Word));
}

// Copies n bytes from `from` to `to` (apart), a short run with no call.
void copy_bytes(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    copy_ends<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    copy_ends<std::uint32_t>(to, from, n);
  } else if (n > 0) {
    // Three indexes cover every length left: n = 1 gives 0, 0, 0; n = 2 gives 0, 1, 1; n = 3 gives
    // 0, 1, 2. For n = 0 neither pointer is touched.
    const char a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
  }
}
}  // namespace

// The reuse depends on what m_data holds, not on the kind: a null string holds no text and takes
// the last branch. There the new string is complete before the old payload is destroyed.
void Value::assign_string(std::string_view s) {
  m_kind = Kind::String;
  m_null = false;
  if (auto* held = std::get_if<std::string>(&m_data)) {
    // A part of the text itself is replaced. A text no longer than the one
    // held (a loop reading a code a row gets one as long each time) is
    // written over it, its length cut in place; a longer one is appended
    // to the emptied text, with none of a general replace's checks.
    const std::less_equal<const char*> le;
    // less_equal orders unrelated pointers too, which the built-in <= does not guarantee. A view
    // into the held text must not reach the branches below, since erase() and clear() change that
    // text before s is read.
    if (le(held->data(), s.data()) && le(s.data(), held->data() + held->size())) {
      held->assign(s);
    } else if (s.size() <= held->size()) {
      // Over "A0001", the text "B01" first cuts the length to 3, leaving "A00", and then
      // overwrites those three bytes. The text never grows here, so nothing is allocated.
      held->erase(s.size());
      copy_bytes(held->data(), s.data(), s.size());
    } else {
      // clear() leaves the capacity in place in the usual libraries, so append() allocates only
      // when s is longer than the buffer.
      held->clear();
      held->append(s);
    }
  } else
    m_data = std::string(s);
}

// T must be the payload type that belongs to kind, which nothing here checks; a wrong pair would
// make the typed accessors fail later. The held object is assigned to when the type already
// matches, otherwise the variant switches to T.
template <class T>
void Value::assign_held(Kind kind, const T& v) {
  m_kind = kind;
  m_null = false;
  if (auto* held = std::get_if<T>(&m_data))
    *held = v;
  else
    m_data = v;
}

void Value::assign_decimal(const Decimal& d) { assign_held(Kind::Decimal, d); }
void Value::assign_datetime(const DateTime& dt) { assign_held(Kind::DateTime, dt); }

bool Value::is_integral() const {
  return m_kind == Kind::Integer || m_kind == Kind::Long || m_kind == Kind::UnsignedLong;
}

bool Value::is_numeric() const {
  return is_integral() || m_kind == Kind::Decimal || m_kind == Kind::Double;
}

namespace {
// A free function cannot reach the private m_data, so the members pass it in, and the variant type
// is spelled out because Value::Data is private too. Once null and kind are checked, the payload
// is the alternative for that kind and std::get finds it.
template <typename T>
const T& get(const Value& v,
             const std::variant<std::monostate, std::string, bool, std::int64_t, Decimal, double,
                                Date, Time, DateTime, ObjectRef>& data,
             Kind kind) {
  if (v.is_null()) throw ScriptError(std::string("Null value used as ") + kind_name(kind));
  if (v.kind() != kind) {
    throw ScriptError(std::string(kind_name(v.kind())) + " value used as " + kind_name(kind));
  }
  return std::get<T>(data);
}
}  // namespace

// The slow path of held(), which the inline accessors in the header call when their quick test
// fails. It repeats the checks through get() to raise the error with the right text.
template <class T>
const T& Value::held_or_throw(Kind kind) const {
  return get<T>(*this, m_data, kind);
}
// The template body is visible only in this file, so each type the header reads through held()
// needs an instantiation here. A new inline accessor for another type would fail to link without
// one.
template const std::string& Value::held_or_throw(Kind) const;
template const Decimal& Value::held_or_throw(Kind) const;
template const Date& Value::held_or_throw(Kind) const;
template const DateTime& Value::held_or_throw(Kind) const;

bool Value::as_boolean() const { return get<bool>(*this, m_data, Kind::Boolean); }
std::int64_t Value::as_int64() const {
  if (m_null) throw ScriptError("Null value used as a number");
  // Accepts the three integral kinds only; a decimal or double throws here and has to go through
  // to_int64().
  if (!is_integral()) kind_error("Integral value expected", m_kind);
  return std::get<std::int64_t>(m_data);
}
double Value::as_double() const { return get<double>(*this, m_data, Kind::Double); }
const Time& Value::as_time() const { return get<Time>(*this, m_data, Kind::Time); }
const ObjectRef& Value::as_object() const { return get<ObjectRef>(*this, m_data, Kind::Object); }

Decimal Value::to_decimal() const {
  if (m_null) throw ScriptError("Null value used as a number");
  switch (m_kind) {
    case Kind::Decimal:
      return std::get<Decimal>(m_data);
    case Kind::Double:
      return Decimal::from_double(std::get<double>(m_data));
    default:
      // Kinds that are not numeric also land here, and as_int64() throws for them, so no separate
      // check is needed.
      return Decimal(as_int64());
  }
}

double Value::to_double() const {
  if (m_null) throw ScriptError("Null value used as a number");
  switch (m_kind) {
    case Kind::Decimal:
      return std::get<Decimal>(m_data).to_double();
    case Kind::Double:
      return std::get<double>(m_data);
    default:
      return static_cast<double>(as_int64());
  }
}

std::int64_t Value::to_int64() const {
  if (m_null) throw ScriptError("Null value used as a number");
  switch (m_kind) {
    case Kind::Decimal:
      return std::get<Decimal>(m_data).to_int64();
    case Kind::Double:
      return truncate_double(std::get<double>(m_data));
    default:
      return as_int64();
  }
}

Value Value::convert(Kind target) const {
  // Converting to Any returns the value with its own kind, so a long stays a long, and a null long
  // stays a null long.
  if (target == Kind::Any || target == m_kind) return *this;
  // This must come before the numeric branch, whose conversions throw on null. It also lets a null
  // change between kinds that otherwise have no conversion: a null string becomes a null long.
  if (m_null) return null(target);
  if (is_numeric()) {
    switch (target) {
      case Kind::Integer:
      case Kind::Long:
      case Kind::UnsignedLong:
        // Truncation comes before the range check, so the double -0.5 becomes 0 and is accepted as
        // an unsignedlong.
        return Value(target, false, check_range(to_int64(), target));
      case Kind::Decimal:
        return Value(to_decimal());
      case Kind::Double:
        return Value(to_double());
      default:
        // A number going to a string, date or other kind leaves the switch, matches none of the
        // date rules below and reaches the throw.
        break;
    }
  }
  if (m_kind == Kind::DateTime && target == Kind::Date) return Value(as_datetime().date());
  if (m_kind == Kind::DateTime && target == Kind::Time) return Value(as_datetime().time());
  if (m_kind == Kind::Date && target == Kind::DateTime) return Value(DateTime(as_date(), Time()));
  throw ScriptError(std::string("Cannot convert ") + kind_name(m_kind) + " to " +
                    kind_name(target));
}

bool operator==(const Value& a, const Value& b) {
  // The kind counts here, so integer 2 and long 2 differ, while eq() calls them equal.
  return a.m_kind == b.m_kind && a.m_null == b.m_null && a.m_data == b.m_data;
}

std::ostream& operator<<(std::ostream& out, const Value& v) {
  // Null must be handled first, because the accessors used below throw on it.
  if (v.is_null()) return out << "null " << kind_name(v.kind());
  out << kind_name(v.kind()) << ' ';
  switch (v.kind()) {
    case Kind::String:
      return out << '"' << v.as_string() << '"';
    case Kind::Boolean:
      return out << (v.as_boolean() ? "true" : "false");
    case Kind::Decimal:
      return out << v.as_decimal().to_string();
    case Kind::Double:
      return out << v.as_double();
    case Kind::Date:
      return out << v.as_date().to_string();
    case Kind::Time:
      return out << v.as_time().to_string() << '.' << v.as_time().microsecond();
    case Kind::DateTime:
      return out << v.as_datetime().to_string();
    case Kind::Object:
      return out << v.as_object().class_name << '#' << v.as_object().id;
    default:
      return out << v.as_int64();
  }
}

Value operator+(const Value& a, const Value& b) {
  // Null wins over a bad mix: "a" plus a null long is a null string, while "a" plus 1 throws in
  // numeric_result().
  if (a.is_null() || b.is_null()) return Value::null(null_result(a, b));
  if (a.kind() == Kind::String && b.kind() == Kind::String) {
    return Value(a.as_string() + b.as_string());
  }
  switch (numeric_result(a, b)) {
    case Kind::Double:
      return Value(a.to_double() + b.to_double());
    case Kind::Decimal:
      return Value(a.to_decimal() + b.to_decimal());
    default:
      // The operands are at most 32 bits wide, so the 64-bit sum is exact and long_result() sees
      // the true value: 2147483647 + 1 arrives as 2147483648 and throws.
      return long_result(a.as_int64() + b.as_int64());
  }
}

Value operator-(const Value& a, const Value& b) {
  if (a.is_null() || b.is_null()) return Value::null(null_result(a, b));
  switch (numeric_result(a, b)) {
    case Kind::Double:
      return Value(a.to_double() - b.to_double());
    case Kind::Decimal:
      return Value(a.to_decimal() - b.to_decimal());
    default:
      return long_result(a.as_int64() - b.as_int64());
  }
}

Value operator*(const Value& a, const Value& b) {
  if (a.is_null() || b.is_null()) return Value::null(null_result(a, b));
  switch (numeric_result(a, b)) {
    case Kind::Double:
      return Value(a.to_double() * b.to_double());
    case Kind::Decimal:
      return Value(a.to_decimal() * b.to_decimal());
    default:
      return long_result(a.as_int64() * b.as_int64());
  }
}

Value operator/(const Value& a, const Value& b) {
  // Integral operands divide in decimal, so a null long divided by 2 must be a null decimal, just
  // as 7 / 2 is the decimal 3.5.
  const Kind kind = null_result(a, b) == Kind::Long ? Kind::Decimal : null_result(a, b);
  if (a.is_null() || b.is_null()) return Value::null(kind);
  if (numeric_result(a, b) == Kind::Double) {
    const double divisor = b.to_double();
    // Without this test, floating-point division would give an infinity or NaN and no error. The
    // comparison also catches -0.0.
    if (divisor == 0) throw ScriptError("Division by zero");
    return Value(a.to_double() / divisor);
  }
  return Value(a.to_decimal() / b.to_decimal());
}

Value operator-(const Value& a) {
  // A null comes back with its own kind, so a negated null integer stays an integer, whereas a
  // negated integer that is not null becomes a long.
  if (a.is_null()) return a;
  if (!a.is_numeric()) kind_error("Negation", a.kind());
  switch (a.kind()) {
    case Kind::Double:
      return Value(-a.as_double());
    case Kind::Decimal:
      return Value(-a.as_decimal());
    default:
      // Negating the lowest long, -2147483648, gives 2147483648, which fits 64 bits but not a
      // long, so it throws.
      return long_result(-a.as_int64());
  }
}

Value eq(const Value& a, const Value& b) {
  return comparison(
      a, b, [](int c) { return c == 0; }, false);
}
Value ne(const Value& a, const Value& b) {
  return comparison(
      a, b, [](int c) { return c != 0; }, false);
}
// With ordering left at its default, the predicates from here on see only -1, 0 or 1; two objects
// throw before pred runs.
Value lt(const Value& a, const Value& b) {
  return comparison(a, b, [](int c) { return c < 0; });
}
Value le(const Value& a, const Value& b) {
  return comparison(a, b, [](int c) { return c <= 0; });
}
Value gt(const Value& a, const Value& b) {
  return comparison(a, b, [](int c) { return c > 0; });
}
Value ge(const Value& a, const Value& b) {
  return comparison(a, b, [](int c) { return c >= 0; });
}

}  // namespace fin::host
