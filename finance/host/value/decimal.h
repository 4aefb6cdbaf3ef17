// Exact decimal numbers for amounts, quantities and rates.
//
// A Decimal is a signed coefficient of at most 28 digits with a scale of 0 to
// 28 places, so it holds every value up to 9 999 999 999 999 999 999 999 999 999
// and steps of 1e-28. Addition, subtraction and multiplication are exact when
// the result fits and are otherwise rounded to 28 significant digits (or 28
// places); division is rounded the same way. There is one rounding mode
// everywhere: half away from zero. A result whose integer part needs more than
// 28 digits is an overflow and throws ScriptError, as does division by zero.
//
// The scale is kept as computed (1.50 has scale 2) but equality and ordering
// compare values, and to_string() drops trailing fractional zeros.
//
// Conversion from a double happens in one named place, from_double(), in two
// forms. Without places it gives the decimal a double stands for, its 15
// significant digits: that is what makes 0.15 * 200 become exactly 30 and
// 0.3 - 0.1 exactly 0.2, and what a decimal stored as a double reads back
// as. With places, for a figure formed in floating point and taken into a
// column of that many places, it rounds the double's own value once: the 15
// digits first and the places after would round twice (1000100000.49994999
// would become 1000100000.49995 and then 1000100000.5).
//
// Intentionally copyable.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace fin::host {

// The 128-bit coefficient type; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef __int128 DecimalCoefficient;

class Decimal {
 public:
  static constexpr int kMaxDigits = 28;  // significant digits and also places
  static constexpr int kMaxScale = 28;

  Decimal() = default;          // zero
  Decimal(std::int64_t value);  // NOLINT: integers convert implicitly and exactly
  Decimal(int value) : Decimal(static_cast<std::int64_t>(value)) {}  // NOLINT

  // Parses "[blanks][sign]digits[.digits][e[sign]digits][blanks]" (at least one
  // digit, ASCII blanks around it allowed). More than 28 significant digits are
  // rounded. Returns nullopt for anything else; throws ScriptError when the
  // number is too large to hold.
  static std::optional<Decimal> parse(std::string_view text);

  // The double rounded to 15 significant digits (half away from zero), then
  // exact. Throws ScriptError for infinities, NaN and magnitudes beyond range.
  static Decimal from_double(double value);
  // The double's exact binary value rounded once to `places` places (half
  // away from zero), its scale `places`. Throws ScriptError for infinities,
  // NaN and magnitudes beyond range. REQUIRES: 0 <= places <= kMaxScale.
  static Decimal from_double(double value, int places);
  // The same for the doubles a column of amounts holds, without a text in
  // between: true, with `out` the decimal from_double gives (its scale as
  // small as the value allows), for a double below 10^14 that is the nearest
  // one to a decimal of at most 15 digits and 8 places; false, `out`
  // untouched, for any other double.
  static bool from_short_double(double value, Decimal& out);

  // coefficient * 10^-scale, rounded if it does not fit. REQUIRES: scale >= 0.
  static Decimal from_parts(std::int64_t coefficient, int scale);
  static Decimal from_coefficient(DecimalCoefficient coefficient, int scale);
  // The value is coefficient() * 10^-scale(), exactly.
  DecimalCoefficient coefficient() const { return m_coeff; }

  double to_double() const;
  // Plain digits, no exponent, no trailing fractional zeros: "500", "0.5", "-1.25".
  std::string to_string() const;

  int scale() const { return m_scale; }
  // The digits of the value from its first to its last that is not zero
  // (1200 and 0.0012 have two; zero has none).
  int significant_digits() const;
  int sign() const { return m_coeff < 0 ? -1 : (m_coeff > 0 ? 1 : 0); }
  bool is_zero() const { return m_coeff == 0; }

  Decimal operator-() const;
  Decimal abs() const;
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // Throws ScriptError when b is zero.
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
  Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
  Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
  Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }

  // Rounded to n places, half away from zero. n < 0 rounds to tens, hundreds...
  Decimal round(int places) const;
  // The integral part, toward zero.
  Decimal trunc() const;
  // Truncated toward zero; throws ScriptError when outside the type's range.
  std::int64_t to_int64() const;
  std::int32_t to_long() const;
  std::int16_t to_integer() const;
  std::uint32_t to_unsignedlong() const;

 private:
  Decimal(DecimalCoefficient coeff, int scale) : m_coeff(coeff), m_scale(scale) {}
  friend struct DecimalAccess;

  DecimalCoefficient m_coeff = 0;  // |m_coeff| < 10^28
  int m_scale = 0;                 // 0..28
};

// For test output: the to_string() form.
std::ostream& operator<<(std::ostream& out, const Decimal& d);

}  // namespace fin::host
