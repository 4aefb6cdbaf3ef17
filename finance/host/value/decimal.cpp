// Exact decimal arithmetic on a 128-bit coefficient.
//
// Coefficients stay below 10^28, so sums and quotient steps fit in 128 bits;
// products and scale alignments can reach 10^56 and go through a small
// 256-bit magnitude. Every result passes through normalize(), the one place
// that rounds (half away from zero) and detects overflow.
#include "finance/host/value/decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "finance/host/value/script_error.h"

namespace fin::host {

__extension__ typedef unsigned __int128 u128;
using i128 = DecimalCoefficient;

namespace {

constexpr int kMaxPow = 77;  // 10^77 < 2^256

// Unsigned 256-bit magnitude, little-endian 64-bit words.
struct U256 {
  std::array<std::uint64_t, 4> w{};

  static U256 of(u128 v) {
    U256 r;
    r.w[0] = static_cast<std::uint64_t>(v);
    r.w[1] = static_cast<std::uint64_t>(v >> 64);
    return r;
  }
  bool fits128() const { return w[2] == 0 && w[3] == 0; }
  u128 low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }
  bool is_zero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
};

int compare(const U256& a, const U256& b) {
  for (int i = 3; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

U256 add(const U256& a, const U256& b) {
  U256 r;
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<std::uint64_t>(s);
    carry = s >> 64;
  }
  return r;
}

// REQUIRES: a >= b.
U256 sub(const U256& a, const U256& b) {
  U256 r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    u128 d = static_cast<u128>(a.w[i]) - b.w[i] - borrow;
    r.w[i] = static_cast<std::uint64_t>(d);
    borrow = (d >> 64) != 0 ? 1 : 0;
  }
  return r;
}

U256 mul_small(const U256& a, std::uint64_t m) {
  U256 r;
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u128 p = static_cast<u128>(a.w[i]) * m + carry;
    r.w[i] = static_cast<std::uint64_t>(p);
    carry = p >> 64;
  }
  return r;
}

U256 mul128(u128 a, u128 b) {
  const std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
  const std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
  U256 r = U256::of(static_cast<u128>(a0) * b0);
  U256 mid1;
  u128 p = static_cast<u128>(a0) * b1;
  mid1.w[1] = static_cast<std::uint64_t>(p);
  mid1.w[2] = static_cast<std::uint64_t>(p >> 64);
  U256 mid2;
  p = static_cast<u128>(a1) * b0;
  mid2.w[1] = static_cast<std::uint64_t>(p);
  mid2.w[2] = static_cast<std::uint64_t>(p >> 64);
  U256 high;
  p = static_cast<u128>(a1) * b1;
  high.w[2] = static_cast<std::uint64_t>(p);
  high.w[3] = static_cast<std::uint64_t>(p >> 64);
  return add(add(r, mid1), add(mid2, high));
}

// Divides in place by m and returns the remainder. REQUIRES: m > 0.
std::uint64_t divmod_small(U256& a, std::uint64_t m) {
  u128 rem = 0;
  for (int i = 3; i >= 0; --i) {
    u128 cur = (rem << 64) | a.w[i];
    a.w[i] = static_cast<std::uint64_t>(cur / m);
    rem = cur % m;
  }
  return static_cast<std::uint64_t>(rem);
}

const std::array<u128, 39>& pow10_128() {
  static const std::array<u128, 39> table = [] {
    std::array<u128, 39> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  return table;
}

const std::array<U256, kMaxPow + 1>& pow10_256() {
  static const std::array<U256, kMaxPow + 1> table = [] {
    std::array<U256, kMaxPow + 1> t{};
    t[0] = U256::of(1);
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = mul_small(t[i - 1], 10);
    return t;
  }();
  return table;
}

int digits128(u128 v) {
  const auto& p = pow10_128();
  int n = 1;
  while (n < 39 && v >= p[n]) ++n;
  return n;
}

int digits256(const U256& v) {
  if (v.fits128()) return digits128(v.low128());
  const auto& p = pow10_256();
  int n = 39;
  while (n <= kMaxPow && compare(v, p[n]) >= 0) ++n;
  return n;
}

U256 mul_pow10(U256 v, int k) {
  while (k > 0) {
    const int step = k > 19 ? 19 : k;
    v = mul_small(v, static_cast<std::uint64_t>(pow10_128()[step]));
    k -= step;
  }
  return v;
}

// v / 10^k rounded half away from zero.
U256 div_pow10_round(U256 v, int k) {
  if (k <= 0) return v;
  if (k > kMaxPow + 1) return U256{};
  int rest = k - 1;
  while (rest > 0) {
    const int step = rest > 19 ? 19 : rest;
    divmod_small(v, static_cast<std::uint64_t>(pow10_128()[step]));
    rest -= step;
  }
  const std::uint64_t last = divmod_small(v, 10);
  if (last >= 5) v = add(v, U256::of(1));
  return v;
}

[[noreturn]] void overflow() {
  throw ScriptError("Decimal overflow: the value needs more than 28 integer digits");
}

}  // namespace

struct DecimalAccess {
  static Decimal make(i128 coeff, int scale) { return Decimal(coeff, scale); }
  static i128 coeff(const Decimal& d) { return d.m_coeff; }

  // The one rounding point: magnitude * 10^-scale with its sign, rounded to at
  // most 28 significant digits and 28 places. Throws on overflow.
  static Decimal normalize(bool negative, U256 mag, int scale) {
    if (mag.fits128() && scale >= 0 && scale <= Decimal::kMaxScale &&
        mag.low128() < pow10_128()[Decimal::kMaxDigits]) {
      const i128 c = static_cast<i128>(mag.low128());
      return Decimal(negative ? -c : c, scale);
    }
    if (mag.is_zero())
      return Decimal(0, scale < 0 ? 0 : (scale > Decimal::kMaxScale ? Decimal::kMaxScale : scale));
    const int digits = digits256(mag);
    if (digits - scale > Decimal::kMaxDigits) overflow();
    if (scale < 0) {
      mag = mul_pow10(mag, -scale);
      scale = 0;
    } else {
      int drop = digits - Decimal::kMaxDigits;
      if (scale - Decimal::kMaxScale > drop) drop = scale - Decimal::kMaxScale;
      if (drop > 0) {
        mag = div_pow10_round(mag, drop);
        scale -= drop;
        // A carry can make 10^28: shed the trailing zero it brought.
        if (!mag.fits128() || mag.low128() >= pow10_128()[Decimal::kMaxDigits]) {
          if (scale == 0) overflow();
          divmod_small(mag, 10);
          --scale;
        }
      }
    }
    const i128 c = static_cast<i128>(mag.low128());
    return Decimal(negative ? -c : c, scale);
  }
};

namespace {

u128 magnitude(i128 c) { return c < 0 ? static_cast<u128>(-c) : static_cast<u128>(c); }

bool small_enough(i128 c) { return magnitude(c) < pow10_128()[Decimal::kMaxDigits]; }

}  // namespace

Decimal::Decimal(std::int64_t value) : m_coeff(value), m_scale(0) {}

Decimal Decimal::from_parts(std::int64_t coefficient, int scale) {
  return DecimalAccess::normalize(coefficient < 0, U256::of(magnitude(coefficient)), scale);
}

Decimal Decimal::from_coefficient(DecimalCoefficient coefficient, int scale) {
  return DecimalAccess::normalize(coefficient < 0, U256::of(magnitude(coefficient)), scale);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  u128 coeff = 0;
  int kept = 0;          // significant digits held in coeff (at most 29)
  long frac_places = 0;  // fraction digits held, leading zeros included
  long int_dropped = 0;  // integer digits beyond the 29 held
  bool any_digit = false, point = false;
  for (; i < n; ++i) {
    const char ch = text[i];
    if (ch == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    if (ch < '0' || ch > '9') break;
    any_digit = true;
    const int d = ch - '0';
    if (kept == 0 && d == 0) {
      if (point) ++frac_places;
      continue;
    }
    if (kept < 29) {
      coeff = coeff * 10 + static_cast<unsigned>(d);
      ++kept;
      if (point) ++frac_places;
    } else if (!point) {
      ++int_dropped;
    }
  }
  if (!any_digit) return std::nullopt;
  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    if (i >= n) return std::nullopt;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  long scale = frac_places - int_dropped - exponent;
  if (coeff == 0) return Decimal();
  if (scale < -200) overflow();
  if (scale > 200) return Decimal(0, kMaxScale);
  return DecimalAccess::normalize(negative, U256::of(coeff), static_cast<int>(scale));
}

Decimal Decimal::from_double(double value) {
  if (!std::isfinite(value)) throw ScriptError("Cannot convert a non-finite number to decimal");
  if (value == 0) return Decimal();
  // Exact digits of the double: 1 + 40 significant digits, enough to round
  // to 15 except when they show an apparent tie, which is then checked in full.
  char buf[800];
  std::snprintf(buf, sizeof buf, "%.40e", value);
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  // p: d.dddd...e±xx
  char digits[42];
  std::size_t nd = 0;
  for (const char* q = p; *q && *q != 'e'; ++q) {
    if (*q != '.') digits[nd++] = *q;
  }
  digits[nd] = '\0';
  const int exp10 = std::atoi(std::strchr(p, 'e') + 1);
  bool round_up = digits[15] >= '5';
  if (digits[15] == '5' && std::strspn(digits + 16, "0") >= nd - 16) {
    // Looks like an exact half; the 41-digit text may have rounded up to it.
    std::snprintf(buf, sizeof buf, "%.760e", value);
    const char* full = buf + (negative ? 1 : 0);
    round_up = full[16] >= '5';  // "d.ddd": the 16th significant digit sits at index 16
  }
  u128 coeff = 0;
  for (int k = 0; k < 15; ++k) coeff = coeff * 10 + static_cast<unsigned>(digits[k] - '0');
  if (round_up) ++coeff;
  int scale = 14 - exp10;
  while (coeff % 10 == 0 && scale > 0) {
    coeff /= 10;
    --scale;
  }
  return DecimalAccess::normalize(negative, U256::of(coeff), scale);
}

Decimal Decimal::from_double(double value, int places) {
  if (!std::isfinite(value)) throw ScriptError("Cannot convert a non-finite number to decimal");
  if (value == 0) return Decimal(0, places);
  // value = mantissa * 2^exponent exactly, the mantissa a whole number below 2^53.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  const bool negative = value < 0;
  if (exponent >= 0) {
    // A whole number: from 2^100 on it is past any decimal's range anyway.
    if (exponent > 46) overflow();
    const U256 whole = U256::of(static_cast<u128>(mantissa) << exponent);
    return DecimalAccess::normalize(negative, mul_pow10(whole, places), places);
  }
  // mantissa * 10^places / 2^-exponent, rounded half away from zero: the
  // quotient plus one when the highest bit shifted out is set.
  const int shift = -exponent;
  const U256 scaled = mul_pow10(U256::of(mantissa), places);  // below 2^53 * 10^28 < 2^147
  if (shift > 148) return Decimal(0, places);                 // below 1/2: rounds to zero
  U256 quotient;
  const int words = shift / 64, bits = shift % 64;
  for (int i = 0; i + words < 4; ++i) {
    quotient.w[i] = scaled.w[i + words] >> bits;
    if (bits != 0 && i + words + 1 < 4) quotient.w[i] |= scaled.w[i + words + 1] << (64 - bits);
  }
  const int last = shift - 1;  // the highest bit shifted out
  if ((scaled.w[last / 64] >> (last % 64)) & 1) quotient = add(quotient, U256::of(1));
  return DecimalAccess::normalize(negative, quotient, places);
}

bool Decimal::from_short_double(double value, Decimal& out) {
  // Below 10^6 one product tells: a decimal of at most 8 places nearest to
  // which the double is lies within 0.03 of the double times 10^8 (both
  // errors are below 10^14 * 2^-53), and it is the only one, since such
  // decimals lie 10^-8 apart and doubles there far closer. The rounded
  // product, divided back, gives the double again exactly when there is
  // one; its trailing zeros give the scale.
  if (std::fabs(value) < 1e6) {
    const double scaled = value * 1e8;
    const bool negative = scaled < 0;
    std::uint64_t m = static_cast<std::uint64_t>(std::fabs(scaled) + 0.5);
    const auto signed_m = static_cast<std::int64_t>(m);
    if (static_cast<double>(negative ? -signed_m : signed_m) / 1e8 != value) return false;
    // Up to 8 trailing zeros dropped as 8, else 4, 2 and 1.
    int scale = 8;
    if (m % 100'000'000 == 0) {
      m /= 100'000'000;
      scale = 0;
    } else {
      const auto drop = [&m, &scale](std::uint64_t power, int places) {
        if (m % power == 0) {
          m /= power;
          scale -= places;
        }
      };
      drop(10'000, 4);
      drop(100, 2);
      drop(10, 1);
    }
    const auto c = static_cast<i128>(m);
    out = Decimal(negative ? -c : c, scale);
    return true;
  }
  // Beyond, the fewest places that give the double back, tried in turn.
  if (!std::isfinite(value) || std::fabs(value) >= 1e14) return false;
  double scale = 1;
  for (int s = 0; s <= 8; ++s, scale *= 10) {
    const double m = std::nearbyint(value * scale);
    if (std::fabs(m) >= 1e15) return false;
    if (m / scale == value) {
      out = Decimal(static_cast<std::int64_t>(m), s);
      return true;
    }
  }
  return false;
}

double Decimal::to_double() const {
  const std::string s = to_string();
  double out = 0;
  std::from_chars(s.data(), s.data() + s.size(), out);
  return out;
}

std::string Decimal::to_string() const {
  u128 mag = magnitude(m_coeff);
  char buf[64];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + static_cast<int>(mag % 10));
    mag /= 10;
  } while (mag != 0);
  while (n <= m_scale) buf[n++] = '0';
  std::string out;
  out.reserve(static_cast<std::size_t>(n) + 2);
  if (m_coeff < 0) out.push_back('-');
  // Trailing fractional zeros are dropped.
  int last = 0;
  while (last < m_scale && buf[last] == '0') ++last;
  for (int k = n - 1; k >= last; --k) {
    out.push_back(buf[k]);
    if (k == m_scale && k != last) out.push_back('.');
  }
  return out;
}

int Decimal::significant_digits() const {
  u128 mag = magnitude(m_coeff);
  if (mag == 0) return 0;
  while (mag % 10 == 0) mag /= 10;
  return digits128(mag);
}

std::ostream& operator<<(std::ostream& out, const Decimal& d) { return out << d.to_string(); }

Decimal Decimal::operator-() const { return Decimal(-m_coeff, m_scale); }

Decimal Decimal::abs() const { return m_coeff < 0 ? -*this : *this; }

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (a.m_scale == b.m_scale) {
    const i128 sum = a.m_coeff + b.m_coeff;
    if (small_enough(sum)) return Decimal(sum, a.m_scale);
    return DecimalAccess::normalize(sum < 0, U256::of(magnitude(sum)), a.m_scale);
  }
  const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
  const bool na = a.m_coeff < 0, nb = b.m_coeff < 0;
  if (scale - a.m_scale <= 10 && scale - b.m_scale <= 10) {
    // Both aligned magnitudes stay below 10^38, so their sum fits 128 bits.
    const u128 xa = magnitude(a.m_coeff) * pow10_128()[scale - a.m_scale];
    const u128 xb = magnitude(b.m_coeff) * pow10_128()[scale - b.m_scale];
    if (na == nb) return DecimalAccess::normalize(na, U256::of(xa + xb), scale);
    if (xa >= xb) return DecimalAccess::normalize(na, U256::of(xa - xb), scale);
    return DecimalAccess::normalize(nb, U256::of(xb - xa), scale);
  }
  const U256 ma = mul_pow10(U256::of(magnitude(a.m_coeff)), scale - a.m_scale);
  const U256 mb = mul_pow10(U256::of(magnitude(b.m_coeff)), scale - b.m_scale);
  if (na == nb) return DecimalAccess::normalize(na, add(ma, mb), scale);
  if (compare(ma, mb) >= 0) return DecimalAccess::normalize(na, sub(ma, mb), scale);
  return DecimalAccess::normalize(nb, sub(mb, ma), scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  const bool negative = (a.m_coeff < 0) != (b.m_coeff < 0);
  const u128 ma = magnitude(a.m_coeff), mb = magnitude(b.m_coeff);
  const int scale = a.m_scale + b.m_scale;
  constexpr u128 k64 = static_cast<u128>(1) << 64;
  if (ma < k64 && mb < k64) {
    const u128 p = ma * mb;
    if (p < pow10_128()[Decimal::kMaxDigits] && scale <= Decimal::kMaxScale) {
      const i128 c = static_cast<i128>(p);
      return Decimal(negative ? -c : c, scale);
    }
    return DecimalAccess::normalize(negative, U256::of(p), scale);
  }
  return DecimalAccess::normalize(negative, mul128(ma, mb), scale);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.m_coeff == 0) throw ScriptError("Division by zero");
  const bool negative = (a.m_coeff < 0) != (b.m_coeff < 0);
  const u128 divisor = magnitude(b.m_coeff);
  u128 q = magnitude(a.m_coeff) / divisor;
  u128 r = magnitude(a.m_coeff) % divisor;
  int scale = a.m_scale - b.m_scale;
  // Long division, up to ten digits a step (r < divisor < 10^28, so r * 10^10
  // fits), until there is one digit beyond the 28 kept or nothing is left.
  constexpr int kWanted = Decimal::kMaxDigits + 1;
  while (r != 0 || scale < 0) {
    const int qd = q == 0 ? 0 : digits128(q);
    if (qd >= kWanted || scale >= kWanted) break;
    int k = kWanted - qd;
    if (k > 10) k = 10;
    if (scale >= 0 && k > kWanted - scale) k = kWanted - scale;
    const u128 p = pow10_128()[k];
    r *= p;
    q = q * p + r / divisor;
    r %= divisor;
    scale += k;
  }
  return DecimalAccess::normalize(negative, U256::of(q), scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.sign() != b.sign()) return a.sign() <=> b.sign();
  if (a.m_scale == b.m_scale) return a.m_coeff <=> b.m_coeff;
  const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
  const U256 ma = mul_pow10(U256::of(magnitude(a.m_coeff)), scale - a.m_scale);
  const U256 mb = mul_pow10(U256::of(magnitude(b.m_coeff)), scale - b.m_scale);
  int c = compare(ma, mb);
  if (a.sign() < 0) c = -c;
  return c <=> 0;
}

Decimal Decimal::round(int places) const {
  if (places >= m_scale) return *this;
  if (places < -Decimal::kMaxDigits) return Decimal();
  const U256 mag = div_pow10_round(U256::of(magnitude(m_coeff)), m_scale - places);
  return DecimalAccess::normalize(m_coeff < 0, mag, places);
}

Decimal Decimal::trunc() const {
  if (m_scale == 0) return *this;
  const u128 mag = magnitude(m_coeff) / pow10_128()[m_scale];
  const i128 c = static_cast<i128>(mag);
  return Decimal(m_coeff < 0 ? -c : c, 0);
}

std::int64_t Decimal::to_int64() const {
  const i128 c = trunc().m_coeff;
  if (c > INT64_MAX || c < INT64_MIN) throw ScriptError("Value out of range: " + to_string());
  return static_cast<std::int64_t>(c);
}

std::int32_t Decimal::to_long() const {
  const std::int64_t v = to_int64();
  if (v > INT32_MAX || v < INT32_MIN)
    throw ScriptError("Value out of range for long: " + to_string());
  return static_cast<std::int32_t>(v);
}

std::int16_t Decimal::to_integer() const {
  const std::int64_t v = to_int64();
  if (v > INT16_MAX || v < INT16_MIN) {
    throw ScriptError("Value out of range for integer: " + to_string());
  }
  return static_cast<std::int16_t>(v);
}

std::uint32_t Decimal::to_unsignedlong() const {
  const std::int64_t v = to_int64();
  if (v > UINT32_MAX || v < 0) {
    throw ScriptError("Value out of range for unsignedlong: " + to_string());
  }
  return static_cast<std::uint32_t>(v);
}

}  // namespace fin::host
